/*
 * Exercises queries and connections against SQLite files in temporary directories, plus one
 * in-memory database. The fixture creates an empty file, opens it through a connection by running
 * the create statement, and attaches a query to it. Tests then follow a row through bound
 * parameters, typed fields and cached or immediate inserts, and read the table over the connection
 * itself to see what really arrived. Others cover statement reuse, error states and the
 * connection's life cycle.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;

namespace {

class SqliteFixture : public ::testing::Test
{
protected:
    SqliteFixture()
    {
        file = dir.filePath(QStringLiteral("pramix.sqlite"));
        // The connection refuses a file that does not exist, so an empty one has to be there
        // before the first statement.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.close();
        db.setObjectName(QStringLiteral("DBGnLibre"));
        db.setParam(QStringLiteral("DATABASE"), file);
        // No open() is needed before this: the first statement makes the connection. Three columns
        // besides the key are not null, and the tests use cod_usua to provoke failures.
        db.execDirect(QStringLiteral("CREATE TABLE gn_dloge (rmt_erro integer primary key autoincrement, "
                                     "cod_empr smallint not null, cod_usua char(8) not null, "
                                     "fec_proc timestamp not null, val real, bmp blob, txt_erro text)"));
        q.setObjectName(QStringLiteral("QryPrueba"));
        q.setConnection(&db);
    }

    // Asks the database over the connection and not through q, so rows that q still holds back are
    // not counted. The condition is pasted into the statement as it stands.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        return db.select(QStringLiteral("select count(*) as n from gn_dloge where ") + where).value(0, 0).toInt();
    }

    // The order matters on destruction: q goes first, then the connection it points to, then the
    // directory with the file.
    QTemporaryDir dir;
    QString file;
    SDatabase db;
    SQuery q;
};

TEST_F(SqliteFixture, StatementsWithNamedParametersAndTypedReads)
{
    const DateTime when = EncodeDate(2024, 3, 31) + EncodeTime(23, 59, 58, 0);
    q.sql().append(QStringLiteral("insert into gn_dloge (cod_empr, cod_usua, fec_proc, val, bmp, txt_erro)"));
    q.sql().append(QStringLiteral("values (:PSM_COD_EMPR, :PST_COD_USUA, :PDT_FEC_PROC, :val, :bmp, :txt)"));
    // Looked up in lower case although the marker is written in capitals.
    q.paramByName(QStringLiteral("psm_cod_empr")).setAsSmallInt(7);
    q.paramByName(QStringLiteral("PST_COD_USUA")).setAsString(QStringLiteral("ADMIN"));
    q.paramByName(QStringLiteral("PDT_FEC_PROC")).setAsDateTime(when);
    q.paramByName(QStringLiteral("val")).setAsFloat(1234.5);
    q.paramByName(QStringLiteral("bmp")).setDataType(ftBlob);
    // Binary data travels as a string with one character per byte, which Latin-1 maps one to one.
    // The explicit length of 6 keeps the zero byte and what follows it.
    q.paramByName(QStringLiteral("bmp")).setValue(Variant(QString::fromLatin1(QByteArray("\x89PNG\0\x01", 6))));
    q.paramByName(QStringLiteral("txt")).setValue(Variant::null());
    EXPECT_EQ(q.execSQL(), 1);
    // Running a statement without a result leaves the query closed.
    EXPECT_FALSE(q.active());

    q.setFieldDefs({});
    q.sql().clear();
    // The last two columns are expressions, so they have no declared column type to go by.
    q.sql().append(QStringLiteral("select rmt_erro, cod_empr, cod_usua, fec_proc, val, bmp, txt_erro, "
                                  "count(*) over () as conteo, 'a' || CHR(13) || CHR(10) || 'b' as crlf"));
    q.sql().append(QStringLiteral("from gn_dloge where fec_proc >= :desde and cod_empr = :empr"));
    q.paramByName(QStringLiteral("desde")).setAsDate(EncodeDate(2024, 3, 31));
    q.paramByName(QStringLiteral("empr")).setAsInteger(7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    struct Expect
    {
        const char *field;
        FieldType type;
        VarType kind;
    };
    // A column's declared type decides the field type, for example char(8) gives ftFixedChar. The
    // expressions conteo and crlf have none and become ftVariant, yet their values keep the kind
    // that SQLite returned. Blob content arrives as a string.
    const Expect expected[] = {
        {"rmt_erro", ftInteger, varInteger}, {"cod_empr", ftSmallint, varSmallint},
        {"cod_usua", ftFixedChar, varUString}, {"fec_proc", ftDateTime, varDate},
        {"val", ftFloat, varDouble},          {"bmp", ftBlob, varUString},
        {"conteo", ftVariant, varInteger},    {"crlf", ftVariant, varUString},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.field);
        Field &f = q.fieldByName(QString::fromLatin1(e.field));
        EXPECT_EQ(f.dataType(), e.type);
        EXPECT_EQ(f.value().basicType(), e.kind);
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("fec_proc")).asDateTime(), when);
    // Reading as bytes undoes the one-character-per-byte form, zero byte included.
    EXPECT_EQ(q.fieldByName(QStringLiteral("bmp")).asBytes(), QByteArray("\x89PNG\0\x01", 6));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("txt_erro")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("crlf")).asString(), QStringLiteral("a\r\nb"));

    // The date bound by its declared type compares with the stored one: a later bound finds nothing.
    q.close();
    // Dates count in days, so 1/86400 is one second: the bound becomes 23:59:59 against a stored
    // 23:59:58. The day is the same, so the time must take part in the comparison.
    q.paramByName(QStringLiteral("desde")).setAsDateTime(when + 1.0 / 86400);
    q.open();
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(SqliteFixture, StatementsArePreparedOncePerText)
{
    q.sql().append(QStringLiteral("select count(*) from gn_dloge where cod_empr = :e"));
    // Only the bound value changes between the runs, so the three of them should share one
    // prepared statement.
    for (int e = 1; e <= 3; ++e) {
        q.close();
        q.paramByName(QStringLiteral("e")).setAsInteger(e);
        q.open();
    }
    // Taken as a starting point and not compared with a fixed number, because the count belongs to
    // the connection and may include other statements.
    const int afterOneText = db.preparedStatements();
    q.close();
    // A changed text needs a statement of its own. The parameter e is still in the text and keeps
    // its last value, 3.
    q.sql().append(QStringLiteral("  and cod_usua = :u"));
    q.paramByName(QStringLiteral("u")).setAsString(QStringLiteral("X"));
    q.open();
    EXPECT_EQ(db.preparedStatements(), afterOneText + 1);
    q.close();
    db.close();
    // Closing the connection also drops its prepared statements.
    EXPECT_EQ(db.preparedStatements(), 0);
}

TEST_F(SqliteFixture, ChrCoversControlAndAccentedCharacters)
{
    // 241 is ñ in Latin-1 and in Unicode, and 9731 is 0x2603, beyond one byte. Null gives null and
    // not an error, while a negative code makes the statement fail.
    const DataTable t = db.select(QStringLiteral("select CHR(65) as a, chr(241) as b, chr(null) as c, chr(9731) as d"));
    EXPECT_EQ(t.text(0, 0), QStringLiteral("A"));
    EXPECT_EQ(t.text(0, 1), QStringLiteral("ñ"));
    EXPECT_TRUE(t.isNull(0, 2));
    EXPECT_EQ(t.text(0, 3), QString(QChar(0x2603)));
    EXPECT_THROW(db.select(QStringLiteral("select chr(-1)")), DatabaseError);
}

TEST_F(SqliteFixture, ErrorsLeaveTheQueryClosed)
{
    q.sql().append(QStringLiteral("select * from no_table"));
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
    q.sql().clear();
    q.sql().append(QStringLiteral("select * from gn_dloge where cod_empr = :a"));
    // The statement names a marker that the query no longer has as a parameter.
    EXPECT_THROW(db.select(q.sqlText(), {}), DatabaseError);
    // A query without a connection must report an error on open().
    SQuery unbound;
    unbound.sql().append(QStringLiteral("select 1"));
    EXPECT_THROW(unbound.open(), DatabaseError);
}

TEST(SqlConnection, ConnectsOnFirstUseAndRunsAfterConnect)
{
    QTemporaryDir dir;
    SqlConnection c;
    // Nothing creates this file, so the first statement has to fail while connecting.
    c.setParam(QStringLiteral("DATABASE"), dir.filePath(QStringLiteral("missing.sqlite")));
    c.setParam(QStringLiteral("PASSWORD"), QStringLiteral("s3cr3t-value"));
    try {
        c.select(QStringLiteral("select 1"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("s3cr3t")));
    }
    EXPECT_FALSE(c.connected());
    // The password can be set but not read back: param() answers with an empty string, and
    // hasPassword() tells that there is one.
    EXPECT_EQ(c.param(QStringLiteral("password")), QString());
    EXPECT_TRUE(c.hasPassword());

    c.setParam(QStringLiteral("DATABASE"), QStringLiteral(":memory:"));
    int connects = 0;
    bool refuse = true;
    // The handler runs a statement on the connection that is just being made. That must work
    // without starting a second connect, or the count below would be higher.
    c.setAfterConnect([&](SqlConnection *conn) {
        ++connects;
        conn->execSQL(QStringLiteral("select 1"));
        if (refuse)
            throw DatabaseError(QStringLiteral("SET DATEFORMAT failed"));
    });
    // An error in the handler fails the statement that caused the connect and leaves the
    // connection closed, so the next statement starts over.
    EXPECT_THROW(c.execSQL(QStringLiteral("select 2")), DatabaseError);
    EXPECT_FALSE(c.connected());
    refuse = false;
    c.execSQL(QStringLiteral("select 2"));
    c.execSQL(QStringLiteral("select 3"));
    EXPECT_TRUE(c.connected());
    // One refused attempt and one good one. The statement "select 3" uses the open connection and
    // does not run the handler again.
    EXPECT_EQ(connects, 2);

    struct DriverCase
    {
        const char *driver;
        const char *message;
    };
    // The first two names are known but expected to have no driver installed, so these cases
    // depend on the machine. The third is not known at all and gets a different message.
    const DriverCase drivers[] = {
        {"MSSQL", "Cannot connect: the MSSQL driver is not available on this machine"},
        {"ORA", "Cannot connect: the ORA driver is not available on this machine"},
        {"DB2", "Cannot connect: unknown driver \"DB2\""},
    };
    for (const DriverCase &d : drivers) {
        SCOPED_TRACE(d.driver);
        SqlConnection other;
        other.setDriverName(QString::fromLatin1(d.driver));
        try {
            other.open();
            // ADD_FAILURE() records the error and lets the loop go on to the next driver, where
            // FAIL() would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(d.message));
        }
    }
}

TEST_F(SqliteFixture, CachedInsertsWaitAndApplyRowByRow)
{
    q.sql().append(QStringLiteral("SELECT RMT_ERRO, COD_EMPR, COD_USUA, FEC_PROC, TXT_ERRO"));
    q.sql().append(QStringLiteral("FROM GN_DLOGE"));
    q.sql().append(QStringLiteral("WHERE 1 = 0"));
    // The key is marked as filled in by the database, and add() below never sets it.
    FieldDef id(QStringLiteral("RMT_ERRO"), ftInteger);
    id.autoIncrement = true;
    id.readOnly = true;
    // The definitions are given before open(), in the capitals of the select, although the table
    // was created with lower-case names.
    q.setFieldDefs({id, FieldDef(QStringLiteral("COD_EMPR"), ftSmallint), FieldDef(QStringLiteral("COD_USUA"), ftFixedChar, 8),
                    FieldDef(QStringLiteral("FEC_PROC"), ftDateTime), FieldDef(QStringLiteral("TXT_ERRO"), ftMemo)});
    q.setCachedUpdates(true);
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // Adds one complete row, or one without the mandatory user that the table will refuse.
    auto add = [&](int empresa, bool withUser) {
        q.append();
        q.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(empresa);
        if (withUser)
            q.fieldByName(QStringLiteral("COD_USUA")).setAsString(QStringLiteral("ADMIN"));
        q.fieldByName(QStringLiteral("FEC_PROC")).setAsDateTime(EncodeDate(2024, 1, 2));
        q.fieldByName(QStringLiteral("TXT_ERRO")).setAsString(QStringLiteral("mensaje %1").arg(empresa));
        q.post();
    };
    add(1, true);
    add(2, false); // COD_USUA is NOT NULL: this row fails
    add(3, true);
    EXPECT_EQ(q.changeCount(), 3);
    // Posting with cached updates on changes only the dataset; the table is still empty.
    EXPECT_EQ(count(), 0);

    // The result counts failures. Row 2 fails, rows 1 and 3 are stored, and only row 2 remains as
    // a change.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(q.changeCount(), 1);
    // Applying again sends only the row that failed, never the others twice.
    EXPECT_EQ(q.applyUpdates(-1), 1);
    EXPECT_EQ(count(), 2);
    // Forgets the pending change without sending it. The dataset keeps its three rows although the
    // table has two.
    q.commitUpdates();
    EXPECT_EQ(q.changeCount(), 0);
    EXPECT_EQ(q.recordCount(), 3);
    add(4, true);
    // Takes back only what was added since commitUpdates(), which is row 4, so three rows remain
    // and nothing is left to apply.
    q.cancelUpdates();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.applyUpdates(-1), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("txt_erro = 'mensaje 3' and cod_empr = 3")), 1);
}

TEST_F(SqliteFixture, PostingWithoutCacheInsertsAtOnce)
{
    q.sql().append(QStringLiteral("select cod_empr, cod_usua, fec_proc from gn_dloge where 1 = 0"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("cod_empr")).setAsInteger(9);
    q.fieldByName(QStringLiteral("fec_proc")).setAsDateTime(EncodeDate(2024, 1, 2));
    EXPECT_THROW(q.post(), DatabaseError); // cod_usua NOT NULL
    // A refused post() leaves the dataset inserting with its values intact, so filling in the
    // missing field and posting again is enough.
    EXPECT_EQ(q.state(), DataSet::dsInsert);
    q.fieldByName(QStringLiteral("cod_usua")).setAsString(QStringLiteral("PEDRO"));
    q.post();
    EXPECT_EQ(count(QStringLiteral("cod_usua = 'PEDRO'")), 1);
}

} // namespace
