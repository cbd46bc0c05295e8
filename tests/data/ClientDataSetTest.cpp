/*
 * Drives client datasets through opening, moving, locating, filtering, editing and closing, and
 * checks the rows, events, signals and error texts that result. Most tests share a fixture where a
 * dataset asks a connection for its server by name, and a fake server in the same process answers
 * with a fixed four-row table. Handlers, filters and server rows stay on the fixture's objects, so
 * tests that loop over cases must put them back between rounds. The remaining tests build a
 * dataset purely in memory, or run real SQL against a temporary SQLite file behind the same fake
 * server.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "support/FakeServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;
using pramix::test::FakeServerRegistration;
using pramix::test::makeTable;

namespace {

// The column order matters: rows are built by position, and calls such as valueAt(3, 1) count
// columns from 0 in this order.
const FieldDefs kPaisFields = {
    {QStringLiteral("cod_pais"), ftSmallint},
    {QStringLiteral("nom_pais"), ftString, 40},
    {QStringLiteral("ind_pais"), ftInteger},
};

// Row order gives the record numbers the tests expect: code 0 is record 1, 57 is 2, 58 is 3 and
// 593 is 4. Code 0 is the row that "cod_pais > 0" hides, and the null in Venezuela's ind_pais is
// what the null tests look for, so changing a row breaks expectations in many tests.
DataTable paises()
{
    return makeTable(kPaisFields, {
                                      {Variant(short(0)), Variant(QStringLiteral("SIN PAIS")), Variant(0)},
                                      {Variant(short(57)), Variant(QStringLiteral("Colombia")), Variant(1)},
                                      {Variant(short(58)), Variant(QStringLiteral("Venezuela")), Variant::null()},
                                      {Variant(short(593)), Variant(QStringLiteral("Ecuador")), Variant(3)},
                                  });
}

class ClientDataSetFixture : public ::testing::Test
{
protected:
    // Leaves the dataset closed but ready to open. The server name must match the one the fake
    // server answers to, and the provider name must be the same on the dataset and in setRows,
    // since both links are made by text alone.
    ClientDataSetFixture()
    {
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        ds.setObjectName(QStringLiteral("QryPais"));
        ds.setRemoteServer(&connection);
        ds.setProviderName(QStringLiteral("DtsPTemporal"));
        ds.setCommandText(QStringLiteral("select * from gn_paise"));
        fake.server().setRows(QStringLiteral("DtsPTemporal"), paises());
    }

    // Collects the names of the visible rows from first to last. It moves the cursor: afterwards
    // eof() is true and the last visible row is current. With no visible rows the loop body is
    // skipped and the list is empty.
    QStringList walk()
    {
        QStringList names;
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.fieldByName(QStringLiteral("NOM_PAIS")).asString();
        return names;
    }

    // Members are destroyed in reverse order, so the dataset goes before the connection it points
    // to, and the connection before the fake server. Keep this order when adding members.
    FakeServerRegistration fake;
    SDCOMConnection connection;
    SClientDataSet ds;
};

TEST_F(ClientDataSetFixture, OpensWithTextAndParametersSentToTheProvider)
{
    ds.setCommandText(QStringLiteral("select * from gn_paise where cod_pais > :minimo"));
    // The parameter comes from the :minimo marker in the text, so the text has to be set first.
    // The lookup ignores case, while the request checked below carries the name as the text spells
    // it.
    ds.paramByName(QStringLiteral("MINIMO")).setAsSmallInt(5);
    ds.open();
    // A fatal check, because the next line takes the first request and there must be one.
    ASSERT_EQ(fake.server().requests().size(), 1);
    const auto &req = fake.server().requests().first();
    EXPECT_EQ(req.provider, QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(req.commandText, QStringLiteral("select * from gn_paise where cod_pais > :minimo"));
    ASSERT_EQ(req.params.size(), 1);
    EXPECT_EQ(req.params[0].name, QStringLiteral("minimo"));
    EXPECT_EQ(req.params[0].dataType, ftSmallint);
    EXPECT_EQ(req.params[0].value, Variant(5));
    EXPECT_TRUE(ds.active());
    // Four rows come back although the text asks for a range: rows given through setRows are
    // returned without running the SQL. The test is about what was sent, not about what was
    // selected.
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.fieldCount(), 3);
    EXPECT_EQ(ds.SQL().count(), 1);
    EXPECT_EQ(ds.Company(), 0);
    EXPECT_FALSE(ds.SAuditFields());
}

TEST_F(ClientDataSetFixture, CursorMovesAndBounds)
{
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(walk(), (QStringList{"SIN PAIS", "Colombia", "Venezuela", "Ecuador"}));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 4);
    // The end is a state of the cursor and not a position after the last row. The walk stopped on
    // record 4 with eof() true, so one step back lands on record 3, Venezuela.
    ds.prior();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("nom_pais")).asString(), QStringLiteral("Venezuela"));
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 4);
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    // Record numbers start at 1, so with four rows 3 is the row with code 58, and 5 is refused
    // instead of being cut to the last row.
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("cod_pais")).asInteger(), 58);
    EXPECT_THROW(ds.setRecNo(5), DatabaseError);
}

TEST_F(ClientDataSetFixture, FieldAccessors)
{
    ds.open();
    ds.next();
    Field &cod = ds.fieldByName(QStringLiteral("Cod_Pais"));
    // The field keeps the type the server declared, and the other accessors convert from it: 57
    // reads as 57, 57.0 or "57".
    EXPECT_EQ(cod.value().basicType(), varSmallint);
    EXPECT_EQ(cod.asInteger(), 57);
    EXPECT_EQ(cod.asFloat(), 57.0);
    EXPECT_EQ(cod.asString(), QStringLiteral("57"));
    EXPECT_FALSE(cod.isNull());
    ds.next();
    Field &ind = ds.fieldByName(QStringLiteral("ind_pais"));
    // Record 3 holds the null. Reading it through a typed accessor does not throw but gives 0, an
    // empty text or false, so only isNull() tells a null from a real zero.
    EXPECT_TRUE(ind.isNull());
    EXPECT_EQ(ind.asInteger(), 0);
    EXPECT_EQ(ind.asString(), QString());
    EXPECT_FALSE(ind.asBoolean());
    // The two lookups differ on a missing name: fieldByName throws, with the dataset's object name
    // at the front of the message, while findField returns a null pointer.
    try {
        ds.fieldByName(QStringLiteral("cod_dpto"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("QryPais: Field 'cod_dpto' not found"));
    }
    EXPECT_EQ(ds.findField(QStringLiteral("cod_dpto")), nullptr);
    ds.close();
    // These fields were created by the open from the server's answer, so they go away with the
    // close. Fields added with addField stay, as the next test shows.
    EXPECT_EQ(ds.fieldCount(), 0);
}

TEST_F(ClientDataSetFixture, PersistentFieldsMapTheAnswerByName)
{
    FieldDef label(QStringLiteral("NOM_PAIS"), ftString, 5);
    label.displayLabel = QStringLiteral("Nombre Pais");
    // Once fields are added by hand, they decide the number, order and types of the columns. The
    // answer is matched to them by name without regard to case, so the server's smallint code
    // arrives as a double.
    ds.addField(FieldDef(QStringLiteral("COD_PAIS"), ftFloat));
    ds.addField(label);
    ds.open();
    ASSERT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.field(0).value().basicType(), varDouble);
    EXPECT_EQ(ds.field(1).displayLabel(), QStringLiteral("Nombre Pais"));
    ds.next();
    // A text longer than its field keeps the field's size.
    EXPECT_EQ(ds.field(1).asString(), QStringLiteral("Colom"));
    // A column the server sends but no added field names is left out, without an error.
    EXPECT_EQ(ds.findField(QStringLiteral("ind_pais")), nullptr);
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 2);
    // The field object outlives the close but has no row behind it, so reading its value throws.
    EXPECT_THROW(ds.field(0).value(), DatabaseError);

    // The opposite mismatch is an error: an added field that the answer lacks makes the open fail,
    // and the dataset stays closed.
    ds.addField(FieldDef(QStringLiteral("abr_pais"), ftString, 8));
    try {
        ds.open();
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("QryPais: Field 'abr_pais' not found"));
    }
    EXPECT_FALSE(ds.active());
}

// Whatever stage the open fails at, the caller must see the original message, AfterOpen must not
// run, and the dataset must be inactive with no rows.
TEST_F(ClientDataSetFixture, FailedOpensLeaveTheDatasetClosed)
{
    // One way to make an open fail: arrange sets the fault on the fixture, and message is the
    // exact text expected from the exception.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *message;
    };
    const Case cases[] = {
        {"ProviderError",
         [&] {
             // This replaces the provider's rows with a function that throws, so setRows has to be
             // called again before a later case can get an answer.
             fake.server().setProvider(QStringLiteral("DtsPTemporal"), [](const QString &, const auto &) -> DataTable {
                 throw DatabaseError(QStringLiteral("no such table: gn_paise"));
             });
         },
         "no such table: gn_paise"},
        {"UnknownProvider", [&] { ds.setProviderName(QStringLiteral("DtsPNoExiste")); },
         "The application server has no provider DtsPNoExiste"},
        {"NoProvider", [&] { ds.setProviderName(QString()); }, "QryPais: Missing data provider or data packet"},
        {"NoServerForIdentity", [&] { connection.SetServerName(QStringLiteral("Otro.Servidor")); },
         "No application server is available for \"Otro.Servidor\""},
        {"FilterOnMissingField",
         [&] {
             // The dataset is closed here, so its fields are not known yet. The filter text is
             // well formed and is accepted, and the unknown name is reported by the open.
             ds.setFilter(QStringLiteral("cod_dpto > 0"));
             ds.setFiltered(true);
         },
         "QryPais: Field 'cod_dpto' not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        bool opened = false;
        // The flag is new in each round, so the handler is set again to refer to the current one.
        ds.setAfterOpen([&](DataSet *) { opened = true; });
        try {
            ds.open();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(ds.active());
        EXPECT_FALSE(opened);
        EXPECT_EQ(ds.recordCount(), 0);
        // Put the fixture back for the next case.
        ds.setFiltered(false);
        ds.setFilter(QString());
        // Faults must not add up. If the empty provider name were left in place, for example,
        // NoServerForIdentity would start with two faults and could stop at the wrong one.
        ds.setProviderName(QStringLiteral("DtsPTemporal"));
        connection.close();
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        // Puts ordinary rows back in place of the throwing provider from the first case.
        fake.server().setRows(QStringLiteral("DtsPTemporal"), paises());
    }
}

// One move or series of moves with the events it must cause. Each event is logged with the record
// number seen inside the handler, which shows whether the cursor had already moved.
struct EventCase
{
    const char *name;
    // How many rows of the sample table the server returns, counted from the top; 0 gives an empty
    // result.
    int rows;
    std::function<void(SClientDataSet &)> act; // after the open, whose own events are not listed
    QStringList events;
};

TEST_F(ClientDataSetFixture, EventsFollowEveryMove)
{
    // A move that changes nothing stays silent: last() then next() logs only "AfterScroll 4".
    // Calls to first() and last() report even when the row is the same, or when there is none. In
    // the filter case next() logs 2, setting the text while filtering is off logs nothing, and
    // turning it on goes to the first visible row and logs 1. BeforeClose still sees the current
    // record, so closing from record 2 logs 2.
    const EventCase cases[] = {
        {"Next", 4, [](auto &d) { d.next(); }, {"AfterScroll 2"}},
        {"NextAtTheEndDoesNotMove", 4, [](auto &d) { d.last(); d.next(); }, {"AfterScroll 4"}},
        {"PriorAtTheStartDoesNotMove", 4, [](auto &d) { d.prior(); }, {}},
        {"Prior", 4, [](auto &d) { d.last(); d.prior(); }, {"AfterScroll 4", "AfterScroll 3"}},
        {"FirstWhenAlreadyThere", 4, [](auto &d) { d.first(); }, {"AfterScroll 1"}},
        {"LastOnEmpty", 0, [](auto &d) { d.last(); }, {"AfterScroll 0"}},
        {"NextOnEmpty", 0, [](auto &d) { d.next(); }, {}},
        {"SetRecNo", 4, [](auto &d) { d.setRecNo(3); }, {"AfterScroll 3"}},
        {"LocateFound", 4, [](auto &d) { d.locate(QStringLiteral("cod_pais"), Variant(593)); }, {"AfterScroll 4"}},
        {"LocateNotFound", 4, [](auto &d) { d.locate(QStringLiteral("cod_pais"), Variant(1)); }, {}},
        {"FilterGoesToTheFirstRow", 4, [](auto &d) { d.next(); d.setFilter(QStringLiteral("cod_pais > 57")); d.setFiltered(true); },
         {"AfterScroll 2", "AfterScroll 1"}},
        {"Close", 4, [](auto &d) { d.next(); d.close(); }, {"AfterScroll 2", "BeforeClose 2"}},
        {"CloseWhenClosedRunsNothing", 4, [](auto &d) { d.close(); d.close(); }, {"BeforeClose 1"}},
        {"Reopen", 0, [](auto &d) { d.close(); d.open(); }, {"BeforeClose 0", "AfterOpen 0", "AfterScroll 0"}},
        {"AppendAndPostDoNotScroll", 4, [](auto &d) { d.append(); d.post(); }, {}},
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QList<Variant>> rows;
        const DataTable all = paises();
        for (int r = 0; r < c.rows; ++r)
            rows.append({all.value(r, 0), all.value(r, 1), all.value(r, 2)});
        // The server's rows are set before the open further down, because the dataset takes its
        // data when it opens.
        fake.server().setRows(QStringLiteral("DtsPTemporal"), test::makeTable(kPaisFields, rows));
        // The previous case may have left the dataset open. Its handlers are already removed, so
        // this close logs nothing.
        ds.close();
        ds.setFilter(QString());
        ds.setFiltered(false);
        QStringList log;
        ds.setAfterOpen([&](DataSet *d) { log << QStringLiteral("AfterOpen %1").arg(d->recNo()); });
        ds.setAfterScroll([&](DataSet *d) { log << QStringLiteral("AfterScroll %1").arg(d->recNo()); });
        ds.setBeforeClose([&](DataSet *d) { log << QStringLiteral("BeforeClose %1").arg(d->recNo()); });
        ds.open();
        // An open runs AfterOpen and then AfterScroll, both on record 1, or on 0 when there are no
        // rows. The log is then cleared so that only the case's own events are compared.
        EXPECT_EQ(log, (QStringList{QStringLiteral("AfterOpen %1").arg(c.rows ? 1 : 0),
                                    QStringLiteral("AfterScroll %1").arg(c.rows ? 1 : 0)}));
        log.clear();
        c.act(ds);
        EXPECT_EQ(log, c.events);
        // The handlers hold a reference to this round's log, which is destroyed at the end of the
        // round. Left in place, they would write to it when the next round closes the dataset.
        ds.setAfterOpen({});
        ds.setAfterScroll({});
        ds.setBeforeClose({});
    }
}

TEST_F(ClientDataSetFixture, SignalsComeAfterTheEvents)
{
    QStringList log;
    ds.setAfterOpen([&](DataSet *) { log << QStringLiteral("AfterOpen"); });
    ds.setAfterScroll([&](DataSet *) { log << QStringLiteral("AfterScroll"); });
    ds.setBeforeClose([&](DataSet *) { log << QStringLiteral("BeforeClose"); });
    QObject::connect(&ds, &DataSet::opened, [&] { log << QStringLiteral("opened"); });
    QObject::connect(&ds, &DataSet::currentRowChanged, [&] { log << QStringLiteral("row"); });
    QObject::connect(&ds, &DataSet::dataChanged, [&] { log << QStringLiteral("data"); });
    QObject::connect(&ds, &DataSet::closed, [&] { log << QStringLiteral("closed"); });
    ds.open();
    ds.next();
    ds.close();
    // Read in three groups. The open gives both handlers, then opened, data and row. The move
    // gives AfterScroll and row, with no data signal. The close gives BeforeClose, then closed and
    // data. Listeners on the signals therefore run after the handlers have done their work.
    EXPECT_EQ(log, (QStringList{"AfterOpen", "AfterScroll", "opened", "data", "row", "AfterScroll", "row",
                                "BeforeClose", "closed", "data"}));
}

TEST_F(ClientDataSetFixture, ScrollRunsOnceOnAnEmptyResult)
{
    // A table with columns but no rows, so the fields exist after the open and can be read.
    fake.server().setRows(QStringLiteral("DtsPTemporal"), DataTable(kPaisFields));
    int scrolls = 0;
    // Handlers have to cope with this call: there is no current record, recNo() is 0, and fields
    // read as null.
    ds.setAfterScroll([&](DataSet *d) {
        ++scrolls;
        EXPECT_TRUE(d->fieldByName(QStringLiteral("cod_pais")).isNull());
    });
    ds.open();
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(ds.isEmpty());
    // With no rows, both ends are true at once.
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 0);
}

TEST_F(ClientDataSetFixture, HandlerExceptionsReachTheCaller)
{
    ds.setAfterScroll([](DataSet *d) {
        if (d->recNo() == 2)
            throw DatabaseError(QStringLiteral("server down"));
    });
    ds.open();
    EXPECT_THROW(ds.next(), DatabaseError);
    // AfterScroll runs once the cursor is already on the new row, and an exception from it does
    // not undo the move.
    EXPECT_EQ(ds.recNo(), 2);
    // BeforeClose runs while the dataset is still open, so throwing from it stops the close and
    // the dataset stays active.
    ds.setBeforeClose([](DataSet *) { throw DatabaseError(QStringLiteral("refused")); });
    EXPECT_THROW(ds.close(), DatabaseError);
    EXPECT_TRUE(ds.active());
}

TEST_F(ClientDataSetFixture, DisabledControlsGetNoSignals)
{
    QSignalSpy rows(&ds, &DataSet::currentRowChanged);
    ds.open();
    ds.disableControls();
    walk();
    // The one signal counted so far came from the open. The whole walk added none, and enabling
    // the controls again sends a single signal in place of all those missed.
    EXPECT_EQ(rows.count(), 1);
    ds.enableControls();
    EXPECT_EQ(rows.count(), 2);
}

// A search by one or more fields. The names are separated by semicolons, and values holds one
// entry per name in the same order.
struct LocateCase
{
    const char *name;
    const char16_t *fields;
    QList<Variant> values;
    int recNo; // 0: not found
};

TEST_F(ClientDataSetFixture, LocateFindsExactMatches)
{
    // Numbers match by value across types, so 58.0 finds the smallint 58 and the text "593" finds
    // record 4. Text must match whole and in the same case. Two fields must both match in one row,
    // and a null matches a null.
    const LocateCase cases[] = {
        {"OneNumber", u"cod_pais", {Variant(58)}, 3},
        {"NumberAcrossKinds", u"cod_pais", {Variant(58.0)}, 3},
        {"NumericText", u"cod_pais", {Variant(QStringLiteral("593"))}, 4},
        {"Text", u"nom_pais", {Variant(QStringLiteral("Ecuador"))}, 4},
        {"TextIsCaseSensitive", u"nom_pais", {Variant(QStringLiteral("ecuador"))}, 0},
        {"TextIsWhole", u"nom_pais", {Variant(QStringLiteral("Ecua"))}, 0},
        {"TwoFields", u"cod_pais;nom_pais", {Variant(57), Variant(QStringLiteral("Colombia"))}, 2},
        {"TwoFieldsOneDiffers", u"cod_pais;nom_pais", {Variant(57), Variant(QStringLiteral("Ecuador"))}, 0},
        {"NullMatchesNull", u"ind_pais", {Variant::null()}, 3},
        {"NamesWithBlanksAndCase", u" COD_PAIS ; Ind_Pais", {Variant(593), Variant(3)}, 4},
    };
    ds.open();
    for (const LocateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the counter is attached, because first() reports a scroll even when already
        // on the first row.
        ds.first();
        int scrolls = 0;
        ds.setAfterScroll([&](DataSet *) { ++scrolls; });
        const bool found = ds.locate(QString::fromUtf16(c.fields), c.values);
        EXPECT_EQ(found, c.recNo != 0);
        // A failed search leaves the cursor where it was, which is record 1 after first(), and
        // runs no scroll event.
        EXPECT_EQ(ds.recNo(), c.recNo ? c.recNo : 1);
        EXPECT_EQ(scrolls, found ? 1 : 0);
        // The handler refers to this round's counter, so it is removed before the next first()
        // could call it.
        ds.setAfterScroll({});
    }
    // These are errors and not failed searches: fewer values than names, an unknown field, and a
    // text that cannot be turned into a number for a numeric field.
    EXPECT_THROW(ds.locate(QStringLiteral("cod_pais;nom_pais"), Variant(57)), DatabaseError);
    EXPECT_THROW(ds.locate(QStringLiteral("cod_xxx"), Variant(57)), DatabaseError);
    EXPECT_THROW(ds.locate(QStringLiteral("cod_pais"), Variant(QStringLiteral("abc"))), VariantConversionError);
}

// A filter text with the names it must leave visible, in row order.
struct FilterCase
{
    const char *name;
    const char16_t *filter;
    QStringList names;
};

TEST_F(ClientDataSetFixture, FilterShowsMatchingRows)
{
    // A comparison with a null value is not true, so "ind_pais >= 0" hides Venezuela, and "= NULL"
    // is the way to ask for it. Numbers compare by value, so 57 passes "< 57.5". Text compares by
    // order: "Colombia" comes before 'D' and is hidden.
    const FilterCase cases[] = {
        {"GreaterThanZero", u"cod_pais > 0", {"Colombia", "Venezuela", "Ecuador"}},
        {"Equal", u"cod_pais = 58", {"Venezuela"}},
        {"NotEqual", u"cod_pais <> 58", {"SIN PAIS", "Colombia", "Ecuador"}},
        {"BangEqual", u"cod_pais != 58", {"SIN PAIS", "Colombia", "Ecuador"}},
        {"LessOrEqual", u"cod_pais<=57", {"SIN PAIS", "Colombia"}},
        {"GreaterOrEqual", u"cod_pais >= 58", {"Venezuela", "Ecuador"}},
        {"Less", u"cod_pais < 57.5", {"SIN PAIS", "Colombia"}},
        {"TextLiteral", u"nom_pais = 'Ecuador'", {"Ecuador"}},
        {"TextOrder", u"nom_pais > 'D'", {"SIN PAIS", "Venezuela", "Ecuador"}},
        {"NullHidesRow", u"ind_pais >= 0", {"SIN PAIS", "Colombia", "Ecuador"}},
        {"IsNull", u"ind_pais = NULL", {"Venezuela"}},
        {"BracketedName", u"[COD_PAIS] > 100", {"Ecuador"}},
        {"NoneMatch", u"cod_pais > 1000", {}},
    };
    ds.open();
    ds.setFiltered(true);
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Filtering is already on and the dataset is open, so a new text takes effect at once,
        // without another open.
        ds.setFilter(QString::fromUtf16(c.filter));
        EXPECT_EQ(walk(), c.names);
        EXPECT_EQ(ds.recordCount(), c.names.size());
    }
    ds.setFilter(QStringLiteral("cod_pais > 0"));
    // Turning filtering off keeps the text. All four rows return, and turning it on again hides
    // code 0 once more without setting the text anew.
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 3);
    // A grid reads the visible rows without moving the cursor.
    ds.first();
    // Rows count from 1 among the visible ones and columns from 0: with code 0 hidden, row 3 is
    // Ecuador and column 1 is nom_pais. Row 4 is then out of range, although the table holds four
    // rows.
    EXPECT_EQ(ds.valueAt(3, 1), Variant(QStringLiteral("Ecuador")));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_THROW(ds.valueAt(4, 1), ListIndexError);
    // Locate sees only the rows that pass the filter.
    EXPECT_FALSE(ds.locate(QStringLiteral("cod_pais"), Variant(0)));
    // The filter holds from the open on.
    ds.close();
    ds.open();
    EXPECT_EQ(walk(), (QStringList{"Colombia", "Venezuela", "Ecuador"}));
}

TEST_F(ClientDataSetFixture, BadFilterTextIsRefused)
{
    // The dataset is never opened here, so the form of the text is checked when it is set. An
    // unquoted word is not accepted as a value, one comparison is the limit, and NULL is refused
    // with ">".
    const char16_t *bad[] = {u"cod_pais", u"cod_pais >", u"> 0", u"cod_pais ~ 0", u"nom_pais = 'open",
                             u"cod_pais > 0 and 1", u"cod_pais > NULL", u"cod_pais = x"};
    for (const char16_t *text : bad) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_THROW(ds.setFilter(QString::fromUtf16(text)), DatabaseError);
    }
    ds.setFilter(QStringLiteral("cod_pais > 0"));
    EXPECT_THROW(ds.setFilter(QStringLiteral("bad")), DatabaseError);
    // A refused text leaves the earlier filter in place.
    EXPECT_EQ(ds.filter(), QStringLiteral("cod_pais > 0"));
}

TEST(ClientDataSetInMemory, AppendPostAndRequiredFields)
{
    ClientDataSet cds;
    cds.setObjectName(QStringLiteral("CdsRptErrores"));
    FieldDef txt(QStringLiteral("TXT_ERRO"), ftString, 1024);
    FieldDef code(QStringLiteral("COD"), ftInteger);
    code.required = true;
    cds.addField(txt);
    cds.addField(code);
    // Adding fields only describes the columns. The dataset has to be created before it can take
    // rows.
    EXPECT_THROW(cds.append(), DatabaseError);
    cds.createDataSet();
    EXPECT_TRUE(cds.active());
    EXPECT_TRUE(cds.isEmpty());

    cds.append();
    // The text is longer than the field's 1024 characters. It is cut to that size without an
    // error, which is checked after the post.
    cds.fieldByName(QStringLiteral("txt_erro")).setAsString(QString(2000, QLatin1Char('x')));
    try {
        // Required fields are checked when the row is posted, not while it is being filled. The
        // failed post keeps the row in editing, so the missing value can be set and the same row
        // posted again.
        cds.post();
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsRptErrores: Field 'COD' must have a value"));
    }
    cds.fieldByName(QStringLiteral("COD")).setAsInteger(1);
    cds.post();
    cds.append();
    cds.fieldByName(QStringLiteral("TXT_ERRO")).setAsString(QStringLiteral("segundo"));
    // A text is converted to the field's type when assigned, so "2" is stored as the integer 2.
    cds.fieldByName(QStringLiteral("COD")).setValue(Variant(QStringLiteral("2")));
    cds.post();
    cds.append();
    // Cancelling drops the row just added, which leaves the two posted ones.
    cds.cancel();
    EXPECT_EQ(cds.recordCount(), 2);
    cds.first();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("TXT_ERRO")).asString().size(), 1024);
    cds.next();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("COD")).asInteger(), 2);
    // Outside append or edit a field cannot be written. After edit() it can, and cancel() brings
    // back the stored value, here 2.
    EXPECT_THROW(cds.fieldByName(QStringLiteral("COD")).setAsInteger(3), DatabaseError);
    cds.edit();
    cds.fieldByName(QStringLiteral("COD")).setAsInteger(3);
    cds.cancel();
    EXPECT_EQ(cds.fieldByName(QStringLiteral("COD")).asInteger(), 2);

    cds.append();
    // A value that cannot be converted is refused at the assignment, before any post.
    EXPECT_THROW(cds.fieldByName(QStringLiteral("COD")).setValue(Variant(QStringLiteral("dos"))),
                 VariantConversionError);
    cds.cancel();
    // Removes the rows but leaves the dataset open.
    cds.emptyDataSet();
    EXPECT_TRUE(cds.active());
    EXPECT_EQ(cds.recordCount(), 0);
}

} // namespace

namespace {

// A selection made with bound values survives the rewrite of its order, on a real database.
TEST(ClientDataSetOnSqlite, SelectionSurvivesTheReorder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nomina.sqlite"));
    // SQLite accepts an empty file as a new database. The temporary file object closes itself at
    // the end of the statement, before the connection uses the path.
    QFile(file).open(QIODevice::WriteOnly);
    // Declared before the fake server and the dataset so that it outlives them, since the server
    // is given a pointer to it. The directory comes earlier still and is removed last.
    SqlConnection db;
    db.setParam(QStringLiteral("DATABASE"), file);
    db.execDirect(QStringLiteral("create table nm_contr (cod_empr smallint, cod_empl real, nro_cont varchar(12), "
                                 "fec_ingr timestamp)"));
    db.execSQL(QStringLiteral("insert into nm_contr values (1, 30, 'C1', '2020-01-15 00:00:00'), "
                              "(1, 10, 'C2', '2021-06-01 00:00:00'), (1, 20, 'C3', '2019-03-01 00:00:00'), "
                              "(2, 40, 'C4', '2022-01-01 00:00:00')"));
    FakeServerRegistration fake;
    // Unlike setRows, this provider runs the received text and its parameters on the database, so
    // the selection and the order are real.
    fake.server().setSqlProvider(QStringLiteral("DtsPNmContr"), &db);
    SDCOMConnection connection;
    connection.SetServerName(QStringLiteral("Test.FakeServer"));
    SClientDataSet ds;
    ds.setObjectName(QStringLiteral("QryNmContr"));
    ds.setRemoteServer(&connection);
    ds.setProviderName(QStringLiteral("DtsPNmContr"));
    ds.SQL().append(QStringLiteral("SELECT A.COD_EMPL, A.NRO_CONT, A.FEC_INGR FROM NM_CONTR A"));
    ds.SQL().append(QStringLiteral("WHERE A.COD_EMPR = 1 AND A.FEC_INGR >= :desde"));
    ds.paramByName(QStringLiteral("desde")).setAsDate(EncodeDate(2019, 12, 31));
    ds.open();
    // C1 and C2 remain: C3 is dated before the last day of 2019, and C4 belongs to company 2.
    EXPECT_EQ(ds.recordCount(), 2);

    // Cut at the order clause, as the report run does, and a new one added.
    ds.close();
    // The text is copied before the clear, because the lines and the command text are the same
    // statement.
    const QString text = ds.commandText();
    ds.SQL().clear();
    ds.SQL().append(text);
    ds.SQL().append(QStringLiteral("order by a.cod_empl"));
    // The date is not bound again. The value set for :desde has to survive clearing and rebuilding
    // the text, or the selection would change.
    ds.open();
    QStringList contracts;
    for (ds.first(); !ds.eof(); ds.next())
        contracts << ds.fieldByName(QStringLiteral("nro_cont")).asString();
    // C2 has employee 10 and C1 has 30, so the new order reverses the order of insertion, and the
    // two rows show that the date still applies.
    EXPECT_EQ(contracts, (QStringList{"C2", "C1"}));
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("fec_ingr")).asDateTime(), EncodeDate(2021, 6, 1));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("cod_empl")).value().basicType(), varDouble);
}

} // namespace
