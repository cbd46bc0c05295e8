/*
 * Checks how ReConsultar takes parameter values by position, finds out whether anything changed,
 * and then re-opens the dataset or only goes back to its first record. The fixture ties a client
 * dataset to a fake server that hands out prepared rows and keeps the requests it got, so the
 * request count shows whether a call really opened the dataset. The failure tests look at the
 * exception and at the state left behind. A table of cases covers the conversion of a single
 * value, and the last test repeats the main rules on a direct SQLite query, counting openings
 * instead of requests.
 */
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "support/FakeServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;

namespace {

// The shape of the fake answer. It does not depend on the select text, which names other columns.
const FieldDefs kEmpreFields = {{QStringLiteral("cod_empr"), ftSmallint}, {QStringLiteral("nom_empr"), ftString, 80}};

class ReConsultarFixture : public ::testing::Test
{
protected:
    // The text is put in before the parameters are looked up by name, and its order gives their
    // positions: codempr is 0, tipo 1 and codigo 2. The declared types matter later, because they
    // decide how a value is converted on assignment.
    ReConsultarFixture()
    {
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        ds.setObjectName(QStringLiteral("QryGnEmpre"));
        ds.setRemoteServer(&connection);
        ds.setProviderName(QStringLiteral("DtsPGnEmpre"));
        ds.sql().append(QStringLiteral("select nom_empr, nit_empr, bmp_repo"));
        ds.sql().append(QStringLiteral("from gn_empre"));
        ds.sql().append(QStringLiteral("where cod_empr = :codempr and tip = :tipo and cod = :codigo"));
        ds.paramByName(QStringLiteral("codempr")).setDataType(ftSmallint);
        ds.paramByName(QStringLiteral("tipo")).setDataType(ftString);
        ds.paramByName(QStringLiteral("codigo")).setDataType(ftFloat);
        setRows(2);
        // Counts moves between records, so a test can tell a plain return to the first record from
        // no move.
        ds.setAfterScroll([this](DataSet *) { ++scrolls; });
    }

    // Replaces the provider's answer for later openings. Rows count from 1, so setRows(2) gives
    // (1, "Empresa 1") and (2, "Empresa 2"), and setRows(0) gives a table with fields but no rows.
    void setRows(int count)
    {
        QList<QList<Variant>> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({Variant(short(i)), Variant(QStringLiteral("Empresa %1").arg(i))});
        fake.server().setRows(QStringLiteral("DtsPGnEmpre"), test::makeTable(kEmpreFields, rows));
    }

    // Requests since the fixture was made. The count is not reset between steps, so the expected
    // numbers in a test add up from call to call.
    int requests() { return int(fake.server().requests().size()); }
    // The index counts from 0, while the position in ReConsultar's error message counts from 1.
    Variant param(int i) { return ds.params()[i].value(); }

    // Members are destroyed in reverse order: the dataset goes before the connection it uses, and
    // the connection before the fake server's registration.
    test::FakeServerRegistration fake;
    SDCOMConnection connection;
    SClientDataSet ds;
    TDtmGnLibre dtm;
    int scrolls = 0;
};

TEST_F(ReConsultarFixture, OpenWithSameValuesOnlyReturnsToTheFirstRecord)
{
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    EXPECT_EQ(requests(), 1);
    // Leaves the first record, so that the next call has a move to make; the counter is then
    // cleared to count that move alone.
    ds.next();
    scrolls = 0;
    bool closed = false;
    // The handler refers to a local variable, while ds belongs to the fixture and outlives the
    // test body, so it is taken off again further down.
    ds.setBeforeClose([&](DataSet *) { closed = true; });
    // 7.0 equals the small integer 7, 3 the float 3.0.
    dtm.ReConsultar(&ds, {Variant(7.0), Variant(QStringLiteral("BAN")), Variant(3)});
    EXPECT_EQ(requests(), 1);
    EXPECT_FALSE(closed);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(scrolls, 1);

    // A closed dataset is opened even with the same values.
    ds.setBeforeClose({});
    ds.close();
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    EXPECT_EQ(requests(), 2);
    EXPECT_TRUE(ds.active());

    // Forced: closed and opened although nothing changed.
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)}, true);
    EXPECT_EQ(requests(), 3);

    // Texts compare with letter case.
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("ban")), Variant(3)});
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(param(1), Variant(QStringLiteral("ban")));
}

TEST_F(ReConsultarFixture, FewerValuesEmptyAndNullKeepTheParameters)
{
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    // Only the first value is tested and assigned: the trailing parameters keep theirs.
    dtm.ReConsultar(&ds, {Variant(7)});
    EXPECT_EQ(requests(), 1);
    // 8 differs from the 7 held, which is enough to re-open; the two parameters without a new
    // value are sent as they were.
    dtm.ReConsultar(&ds, {Variant(8)});
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(param(0), Variant(8));
    // The integer 3 was assigned to a parameter declared ftFloat and compares equal to 3.0.
    EXPECT_EQ(param(2), Variant(3.0));

    // A null or empty value re-opens and leaves its parameter as it is.
    dtm.ReConsultar(&ds, {Variant::null(), Variant(QStringLiteral("COR"))});
    EXPECT_EQ(requests(), 3);
    EXPECT_EQ(param(0), Variant(8));
    EXPECT_EQ(param(1), Variant(QStringLiteral("COR")));
    // The first value equals the one held, so it is the empty second value alone that causes the
    // new request.
    dtm.ReConsultar(&ds, {Variant(8), Variant()});
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(param(1), Variant(QStringLiteral("COR")));

    // An empty list always re-opens, with the values the parameters hold.
    dtm.ReConsultar(&ds, {});
    EXPECT_EQ(requests(), 5);
    // Looks at what reached the server, not just at what the dataset holds.
    const auto &sent = fake.server().requests().last().params;
    EXPECT_EQ(sent[0].value, Variant(8));
    EXPECT_EQ(sent[1].value, Variant(QStringLiteral("COR")));
    EXPECT_EQ(sent[2].value, Variant(3));
}

TEST_F(ReConsultarFixture, MissingInputValueIsRefused)
{
    struct Case
    {
        const char *name;
        QList<Variant> values;
        // Counted from 1: the first input parameter still without a value after the assignments.
        // In NullSecond the null assigns nothing, so position 2 is reported although the third
        // value was given.
        int position;
    };
    const Case cases[] = {
        {"EmptyList", {}, 1},
        {"OnlyFirst", {Variant(7)}, 2},
        {"NullSecond", {Variant(7), Variant::null(), Variant(1)}, 2},
        {"LastMissing", {Variant(7), Variant(QStringLiteral("BAN"))}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one dataset, so values assigned by the case before would otherwise hide
        // a missing one.
        for (int i = 0; i < ds.params().count(); ++i)
            ds.params()[i].setValue(Variant());
        try {
            dtm.ReConsultar(&ds, c.values);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("No se ha asignado el parámetro %1 de la consulta QryGnEmpre").arg(c.position));
        }
        EXPECT_FALSE(ds.active());
        // The check comes before the opening: a refused call sends no request.
        EXPECT_EQ(requests(), 0);
        // What the call assigned stays assigned.
        if (!c.values.isEmpty()) {
            EXPECT_EQ(param(0), Variant(7));
        }
    }
    // Parameters that are not inputs may stay without a value.
    ds.params()[2].setParamType(ptOutput);
    // The third parameter is still empty from the last case, but as an output it no longer stops
    // the opening.
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN"))});
    EXPECT_TRUE(ds.active());
    for (ParamType kind : {ptInputOutput, ptResult, ptUnknown}) {
        ds.params()[2].setParamType(kind);
        dtm.ReConsultar(&ds, {Variant(8)});
        EXPECT_TRUE(ds.active());
    }
}

TEST_F(ReConsultarFixture, MoreValuesThanParameters)
{
    // Closed: the extra value fails at its assignment, after the others were assigned.
    EXPECT_THROW(dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3), Variant(9)}),
                 ListIndexError);
    EXPECT_FALSE(ds.active());
    // The extra value is met only after the first three were stored, and they are not rolled back.
    EXPECT_EQ(param(0), Variant(7));
    // Empty and null values beyond the last parameter are ignored.
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3), Variant::null(), Variant()});
    EXPECT_TRUE(ds.active());
    // The refused call above sent nothing, so this is the first request of the test.
    EXPECT_EQ(requests(), 1);
    // Open with the same values: the change test itself meets the extra value; nothing re-opens.
    EXPECT_THROW(dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3), Variant(9)}),
                 ListIndexError);
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(requests(), 1);
}

TEST_F(ReConsultarFixture, FailuresPropagate)
{
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    // A numeric value against a parameter holding a text that is no number: the comparison's
    // error, and the dataset as it was.
    EXPECT_THROW(dtm.ReConsultar(&ds, {Variant(7), Variant(5)}), VariantConversionError);
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(requests(), 1);

    // A value that the declared type cannot take: conversion error, dataset closed. (While open,
    // the change test meets it first and leaves the dataset as it was.)
    EXPECT_THROW(dtm.ReConsultar(&ds, {Variant(QStringLiteral("siete"))}), VariantConversionError);
    EXPECT_TRUE(ds.active());
    // The change test ends at the first difference, 8 against 7, so "x" is not compared with the
    // third parameter. The dataset is closed, 8 and "BAN" are assigned, and only then does the
    // conversion of "x" to a float fail.
    EXPECT_THROW(dtm.ReConsultar(&ds, {Variant(8), Variant(QStringLiteral("BAN")), Variant(QStringLiteral("x"))}),
                 VariantConversionError);
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(param(0), Variant(8));

    // An error of the provider reaches the caller unchanged; the dataset stays closed.
    fake.server().setProvider(QStringLiteral("DtsPGnEmpre"), [](const QString &, const auto &) -> DataTable {
        throw DatabaseError(QStringLiteral("connection lost"));
    });
    try {
        // The other two parameters still hold values from earlier calls, so the missing-value
        // check passes and the call gets as far as the provider.
        dtm.ReConsultar(&ds, {Variant(9)});
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("connection lost"));
    }
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(param(0), Variant(9));
}

TEST_F(ReConsultarFixture, AnEmptyAnswerStaysOpenWithoutAMove)
{
    setRows(0);
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(scrolls, 1); // the open's own move, no other
    // Same values on an open dataset would normally return to the first record; without records
    // there is no move and no scroll event.
    dtm.ReConsultar(&ds, {Variant(7), Variant(QStringLiteral("BAN")), Variant(3)});
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(requests(), 1);
}

// One assignment to a single parameter: the type it is declared with, the value given, and what
// the parameter holds afterwards.
struct AssignCase
{
    const char *name;
    FieldType declared;
    Variant value;
    FieldType type;  // afterwards
    // Checked apart from the value, because variants of different kinds can be equal, as 7.0 and 7
    // are; equality alone would not show a wrong kind.
    VarType kind;    // of the value afterwards
    Variant expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AssignCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds GetParam to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class AssignCases : public ReConsultarFixture, public ::testing::WithParamInterface<AssignCase>
{
};

TEST_P(AssignCases, ByDeclaredTypeOrValueKind)
{
    const AssignCase &c = GetParam();
    // Replaces the fixture's three-parameter text, so the case's value goes to the only parameter,
    // :p.
    ds.setCommandText(QStringLiteral("select * from gn_empre where x = :p"));
    ds.params()[0].setDataType(c.declared);
    dtm.ReConsultar(&ds, {c.value});
    const Param &p = ds.params()[0];
    // The type can change on assignment: a parameter declared ftWord ends as ftInteger.
    EXPECT_EQ(p.dataType(), c.type);
    EXPECT_EQ(p.value().basicType(), c.kind);
    // For an array only the fact that it stayed one is checked, not its elements.
    if (c.expected.isArray())
        EXPECT_TRUE(p.value().isArray());
    else
        EXPECT_EQ(p.value(), c.expected);
}

// The first group converts to the declared type. A smallint keeps the low 16 bits: 70000 - 65536 =
// 4464, and 65535 has all 16 bits set, which reads as -1. In the second group the declared type,
// such as ftUnknown, ftBoolean or ftTime, does not decide, and the value's own kind sets the type.
// A 64-bit integer is stored as it is and replaces only an unknown type: ftUnknown becomes
// ftLargeint, ftBCD stays.
const AssignCase kAssignCases[] = {
    // By the declared type.
    {"StringFromInteger", ftString, Variant(5), ftString, varUString, Variant(QStringLiteral("5"))},
    {"SmallintLow16Bits", ftSmallint, Variant(70000), ftSmallint, varSmallint, Variant(short(4464))},
    {"SmallintWrapsToNegative", ftSmallint, Variant(65535), ftSmallint, varSmallint, Variant(short(-1))},
    {"SmallintFromText", ftSmallint, Variant(QStringLiteral("12")), ftSmallint, varSmallint, Variant(short(12))},
    {"IntegerFromFloat", ftInteger, Variant(5.0), ftInteger, varInteger, Variant(5)},
    {"WordAsInteger", ftWord, Variant(short(7)), ftInteger, varInteger, Variant(7)},
    {"LongWordAsInteger", ftLongWord, Variant(7), ftInteger, varInteger, Variant(7)},
    {"ShortintAsInteger", ftShortint, Variant(7), ftInteger, varInteger, Variant(7)},
    {"ByteAsInteger", ftByte, Variant(7), ftInteger, varInteger, Variant(7)},
    {"FloatFromInteger", ftFloat, Variant(5), ftFloat, varDouble, Variant(5.0)},
    {"CurrencyAsFloat", ftCurrency, Variant(5), ftFloat, varDouble, Variant(5.0)},
    {"SingleAsFloat", ftSingle, Variant(2.5), ftFloat, varDouble, Variant(2.5)},
    {"DateKeepsTheTime", ftDate, Variant::fromDateTime(45000.75), ftDate, varDate, Variant::fromDateTime(45000.75)},
    {"DateTimeFromNumber", ftDateTime, Variant(45000), ftDateTime, varDate, Variant::fromDateTime(45000)},
    // By the kind of the value.
    {"KindSmallint", ftUnknown, Variant(short(3)), ftSmallint, varSmallint, Variant(short(3))},
    {"KindInteger", ftUnknown, Variant(3), ftInteger, varInteger, Variant(3)},
    {"KindShortInt", ftUnknown, Variant((signed char)(-3)), ftInteger, varInteger, Variant(-3)},
    {"KindByte", ftUnknown, Variant((unsigned char)(3)), ftInteger, varInteger, Variant(3)},
    {"KindWord", ftBoolean, Variant((unsigned short)(3)), ftInteger, varInteger, Variant(3)},
    {"KindLongWord", ftUnknown, Variant(3u), ftInteger, varInteger, Variant(3)},
    {"KindUInt64To32Bits", ftUnknown, Variant(3ull), ftInteger, varInteger, Variant(3)},
    {"KindSingle", ftUnknown, Variant(1.5f), ftFloat, varDouble, Variant(1.5)},
    {"KindCurrency", ftBCD, Variant(Currency::fromDouble(2.25)), ftFloat, varDouble, Variant(2.25)},
    {"KindDate", ftTime, Variant::fromDateTime(45000.5), ftDateTime, varDate, Variant::fromDateTime(45000.5)},
    {"KindText", ftFixedChar, Variant(QStringLiteral("COR")), ftString, varUString, Variant(QStringLiteral("COR"))},
    {"Int64KeepsItsType", ftUnknown, Variant(5ll), ftLargeint, varInt64, Variant(5ll)},
    {"Int64KeepsDeclaredType", ftBCD, Variant(5ll), ftBCD, varInt64, Variant(5ll)},
    {"BooleanAsItIs", ftUnknown, Variant(true), ftBoolean, varBoolean, Variant(true)},
    {"ArrayAsItIs", ftUnknown, Variant::arrayOf({Variant(1)}), ftUnknown, varVariant, Variant::arrayOf({Variant(1)})},
};

// The empty prefix leaves the case name as the last part of the test name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, AssignCases, ::testing::ValuesIn(kAssignCases),
                         [](const ::testing::TestParamInfo<AssignCase> &i) { return std::string(i.param.name); });

// The forms on a direct-connection query follow the same rules, on a real SQLite file.
TEST(ReConsultarQuery, DirectQueryForms)
{
    // Declared before the connection, so the folder is removed after the connection is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gn.sqlite"));
    // Creates an empty file, which SQLite accepts as a database without tables.
    QFile(file).open(QIODevice::WriteOnly);
    SDatabase db;
    db.setParam(QStringLiteral("DATABASE"), file);
    db.execDirect(QStringLiteral("create table gn_progr (cod_prog char(8))"));
    db.execSQL(QStringLiteral("insert into gn_progr values ('ZNMTALQO'), ('OTRO')"));
    SQuery q;
    q.setObjectName(QStringLiteral("QryGnProgr"));
    q.setConnection(&db);
    q.sql().append(QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"));
    q.paramByName(QStringLiteral("PSTCODPROG")).setDataType(ftString);
    TDtmGnLibre dtm;
    int opens = 0;
    // Stands in for the request count of the other tests, as no server takes part here.
    q.setAfterOpen([&](DataSet *) { ++opens; });

    try {
        // Calls through an SqlQuery pointer; the calls below pass the SQuery itself.
        dtm.ReConsultar(static_cast<SqlQuery *>(&q), {});
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No se ha asignado el parámetro 1 de la consulta QryGnProgr"));
    }
    dtm.ReConsultar(&q, {Variant(QStringLiteral("znmtalqo"))});
    EXPECT_EQ(q.fieldByName(QStringLiteral("COD_PROG")).asString(), QStringLiteral("ZNMTALQO"));
    dtm.ReConsultar(&q, {Variant(QStringLiteral("znmtalqo"))});
    // One opening after three calls: the first was refused before it opened, and the third had the
    // same value.
    EXPECT_EQ(opens, 1);
    dtm.ReConsultar(&q, {Variant(QStringLiteral("znmtalqo"))}, true);
    EXPECT_EQ(opens, 2);
    dtm.ReConsultar(&q, {Variant(QStringLiteral("nada"))});
    // A value without a match is not an error: the query stays open and empty.
    EXPECT_TRUE(q.active());
    EXPECT_TRUE(q.isEmpty());
}

} // namespace
