/*
 * Runs statements, queries and cached inserts against a PostgreSQL server, and checks what happens
 * when the connection breaks or cannot be made. Each test creates its own database on the test
 * cluster and points a connection at it with connectTo(). Values are bound as named parameters,
 * stored by the server and read back as typed fields, so a mistake in either direction shows up.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "support/PgCluster.h"

#include <gtest/gtest.h>

using namespace pramix;

namespace {

// Only fills in the settings. The connection is made later, by the first statement or by open(),
// so a wrong database name is not noticed here.
void connectTo(SqlConnection &db, test::PgCluster *cluster, const QString &database)
{
    db.setDriverName(QStringLiteral("pg"));
    db.setParam(QStringLiteral("SERVER"), cluster->host());
    db.setParam(QStringLiteral("PORT"), QString::number(cluster->port()));
    db.setParam(QStringLiteral("DATABASE"), database);
    db.setParam(QStringLiteral("USER_NAME"), cluster->user());
}

TEST(PgQuery, StatementsQueriesAndCachedInserts)
{
    PRAMIX_REQUIRE_PG(cluster);
    SDatabase db;
    connectTo(db, cluster, cluster->createDatabase(QStringLiteral("data")));
    db.execDirect(QStringLiteral("create table gn_dloge (rmt_erro serial primary key, cod_empr smallint not null, "
                                 "cod_usua char(8) not null, fec_proc timestamp not null, val numeric(14,2), "
                                 "txt_erro text)"));
    EXPECT_EQ(db.dialect(), SqlRows::Dialect::PostgreSQL);

    const DateTime when = EncodeDate(2024, 3, 31) + EncodeTime(8, 30, 0, 0);
    SQuery ins;
    ins.setConnection(&db);
    ins.sql().append(QStringLiteral("insert into gn_dloge (cod_empr, cod_usua, fec_proc, val, txt_erro)"));
    // The server evaluates CHR() and the concatenation, so the text read back below must hold a
    // real line break between the literal and the bound value.
    ins.sql().append(QStringLiteral("values (:e, :u, :f, :v, 'a' || CHR(13)||CHR(10) || :t)"));
    ins.paramByName(QStringLiteral("e")).setAsSmallInt(7);
    ins.paramByName(QStringLiteral("u")).setAsString(QStringLiteral("ADMIN"));
    ins.paramByName(QStringLiteral("f")).setAsDateTime(when);
    ins.paramByName(QStringLiteral("v")).setAsFloat(1234.5);
    ins.paramByName(QStringLiteral("t")).setAsString(QStringLiteral("línea"));
    EXPECT_EQ(ins.execSQL(), 1);

    SQuery q;
    q.setObjectName(QStringLiteral("QryGnDloge"));
    q.setConnection(&db);
    q.sql().append(QStringLiteral("select cod_empr, cod_usua, fec_proc, val, txt_erro, count(*) over () as conteo,"));
    q.sql().append(QStringLiteral("       fec_proc::date as dia"));
    q.sql().append(QStringLiteral("from gn_dloge where fec_proc >= :desde and cod_empr = :e"));
    // A date bound without a time stands for midnight, so the row stored at 08:30 on the same day
    // satisfies the >= condition.
    q.paramByName(QStringLiteral("desde")).setAsDate(EncodeDate(2024, 3, 31));
    q.paramByName(QStringLiteral("e")).setAsInteger(7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("fec_proc")).asDateTime(), when);
    EXPECT_EQ(q.fieldByName(QStringLiteral("fec_proc")).value().basicType(), varDate);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).asDateTime(), EncodeDate(2024, 3, 31));
    // 1234.5 has an exact binary form and fits two decimals, so the trip through numeric(14,2)
    // allows an exact comparison.
    EXPECT_EQ(q.fieldByName(QStringLiteral("val")).asFloat(), 1234.5);
    // The server pads char(8) with blanks: ADMIN comes back with three of them, and the field does
    // not trim.
    EXPECT_EQ(q.fieldByName(QStringLiteral("cod_usua")).asString(), QStringLiteral("ADMIN   "));
    EXPECT_EQ(q.fieldByName(QStringLiteral("txt_erro")).asString(), QStringLiteral("a\r\nlínea"));
    // The window count covers the rows of the result, which is one here.
    EXPECT_EQ(q.fieldByName(QStringLiteral("conteo")).asInteger(), 1);
    q.close();

    // A failing row does not stop the others, and leaves the transaction usable.
    SqlQuery cache;
    cache.setConnection(&db);
    // The condition is never true, so the query supplies the columns for the new rows without
    // fetching existing ones.
    cache.sql().append(QStringLiteral("select rmt_erro, cod_empr, cod_usua, fec_proc from gn_dloge where 1 = 0"));
    cache.open();
    // No row below assigns rmt_erro. The flag marks it as a value that the database supplies.
    cache.fieldByName(QStringLiteral("rmt_erro")).setAutoIncrement(true);
    cache.setCachedUpdates(true);
    for (int i = 1; i <= 3; ++i) {
        cache.append();
        cache.fieldByName(QStringLiteral("cod_empr")).setAsInteger(i);
        // Row 2 leaves out cod_usua, which is not null, so the server refuses that row alone.
        if (i != 2)
            cache.fieldByName(QStringLiteral("cod_usua")).setAsString(QStringLiteral("U%1").arg(i));
        cache.fieldByName(QStringLiteral("fec_proc")).setAsDateTime(when);
        cache.post();
    }
    // The result is the number of rows that failed. With -1 the run goes on after row 2 and still
    // sends row 3, and the failed row stays pending.
    EXPECT_EQ(cache.applyUpdates(-1), 1);
    EXPECT_EQ(cache.changeCount(), 1);
    // One row from the first insert plus rows 1 and 3. PostgreSQL refuses further statements in a
    // failed transaction, so this select also proves that the error was undone.
    EXPECT_EQ(db.select(QStringLiteral("select count(*) from gn_dloge")).value(0, 0).toInt(), 3);
}

TEST(PgQuery, LostConnectionIsAClearErrorAndClosesNothingHalf)
{
    PRAMIX_REQUIRE_PG(cluster);
    const QString name = cluster->createDatabase(QStringLiteral("lost"));
    SqlConnection db;
    connectTo(db, cluster, name);
    db.execDirect(QStringLiteral("create table t (a integer)"));
    SqlQuery q;
    q.setConnection(&db);
    q.sql().append(QStringLiteral("select a from t where a > :m"));
    q.paramByName(QStringLiteral("m")).setAsInteger(0);
    // A first successful run makes sure that the connection and the statement exist before the
    // server cuts them off.
    q.open();
    q.close();
    cluster->terminateConnections(name);
    EXPECT_THROW(q.open(), DatabaseError);
    // After the failed open() the query must count as closed, not as open without rows.
    EXPECT_FALSE(q.active());

    SqlConnection wrong;
    connectTo(wrong, cluster, QStringLiteral("no_such_database"));
    // A distinctive password, so that the check on the message below can tell whether it leaks
    // into the error text.
    wrong.setParam(QStringLiteral("PASSWORD"), QStringLiteral("pw-not-shown"));
    try {
        wrong.open();
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot connect to the database")));
        EXPECT_FALSE(e.message().contains(QStringLiteral("pw-not-shown")));
    }
}

} // namespace
