// Dates through the direct connection on both engines, whatever the local time zone.

#include "platform/core/DateTime.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "support/PgCluster.h"
#include "support/SuiteHomeGuard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

using namespace pramix;

namespace {

// A local time zone for one scope; tzset() makes the C library (and Qt's local time) see it.
class TimeZoneGuard
{
public:
    // The member is built before this body runs, so TZ already holds the new zone when tzset()
    // reads it.
    explicit TimeZoneGuard(const char *zone) : m_env("TZ", zone) { tzset(); }
    ~TimeZoneGuard() { tzset(); }

private:
    test::EnvironmentGuard m_env;
};

// The parameter is the engine's name. Each run gets its own fixture, and with it a new directory
// and connection.
class SqlDates : public ::testing::TestWithParam<const char *>
{
protected:
    // Compares the characters, since two equal literals need not share an address.
    bool onPostgreSQL() const { return qstrcmp(GetParam(), "PostgreSQL") == 0; }

    // Members are destroyed in reverse order, so db goes before the directory that holds its
    // SQLite file.
    QTemporaryDir dir;
    SDatabase db;
};

TEST_P(SqlDates, AMidnightThatDaylightSavingSkipsIsStoredFoundAndReadAsItself)
{
    if (onPostgreSQL()) {
        PRAMIX_REQUIRE_PG(cluster);
        db.setDriverName(QStringLiteral("pg"));
        db.setParam(QStringLiteral("SERVER"), cluster->host());
        db.setParam(QStringLiteral("PORT"), QString::number(cluster->port()));
        db.setParam(QStringLiteral("DATABASE"), cluster->createDatabase(QStringLiteral("dates")));
        db.setParam(QStringLiteral("USER_NAME"), cluster->user());
    } else {
        const QString file = dir.filePath(QStringLiteral("dates.sqlite"));
        // The connection does not create a missing file, so an empty one is made first; SQLite
        // accepts that as an empty database.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.setParam(QStringLiteral("DATABASE"), file);
    }
    db.execDirect(QStringLiteral("create table nm_contr (cod_empl integer not null, fec_ingr timestamp)"));

    // Bogotá went from 00:00 straight to 01:00 on 3 May 1992.
    const TimeZoneGuard bogota("America/Bogota");
    // This midnight has no local equivalent in Bogotá. A conversion through local time would have
    // to move it, for example to 01:00, and the checks below would see that.
    const DateTime skipped = EncodeDate(1992, 5, 3);
    SQuery ins;
    ins.setConnection(&db);
    ins.sql().append(QStringLiteral("insert into nm_contr (cod_empl, fec_ingr) values (1, :f)"));
    ins.paramByName(QStringLiteral("f")).setAsDateTime(skipped);
    ASSERT_EQ(ins.execSQL(), 1);

    // The cast lets the engine write the value as text, so the stored value is seen without the
    // conversion that date fields go through.
    const DataTable text = db.select(QStringLiteral("select cast(fec_ingr as varchar(30)) as t from nm_contr"));
    ASSERT_EQ(text.rowCount(), 1);
    // Only the start is compared, which leaves room for a fraction of a second after it.
    EXPECT_TRUE(text.text(0, 0).startsWith(QStringLiteral("1992-05-03 00:00:00"))) << qPrintable(text.text(0, 0));

    SQuery q;
    q.setConnection(&db);
    q.sql().append(QStringLiteral("select cod_empl, fec_ingr from nm_contr where fec_ingr >= :desde"));
    // Written as a date and time but searched as a date: both forms must mean the same instant,
    // because the row lies exactly on the bound.
    q.paramByName(QStringLiteral("desde")).setAsDate(skipped);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("fec_ingr")).asDateTime(), skipped);
}

// The engine's name becomes part of the test name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, SqlDates, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<const char *> &engine) { return std::string(engine.param); });

} // namespace
