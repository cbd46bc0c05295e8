/*
 * Gives each test a fresh log database, on SQLite or PostgreSQL, with the schema and two programs
 * in it. configure points a SqlConnection at that same database, so a test can let the code write
 * through one connection and read the result through the fixture's own. SQL that fails in the
 * helpers is reported as a test failure together with its text.
 */
#include "ProcLogFixture.h"

#include "db/Schema.h"
#include "platform/core/Exception.h"
#include "support/PgCluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace pramix;

namespace proclogtest {

namespace {
// Makes each connection name unique, since Qt replaces an existing connection when its name is
// used again.
int g_serial = 0;
}

// Returns null after reporting a failure, so the caller has to check the pointer.
std::unique_ptr<LogDb> LogDb::make(db::Engine engine)
{
    std::unique_ptr<LogDb> d(new LogDb);
    d->m_connection = QStringLiteral("proclog-%1").arg(++g_serial);
    try {
        if (engine == db::Engine::SQLite) {
            d->m_url = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + d->m_dir.filePath(QStringLiteral("log.sqlite")));
        } else {
            test::PgCluster *cluster = test::PgCluster::shared();
            if (!cluster) {
                ADD_FAILURE() << "no PostgreSQL cluster";
                return nullptr;
            }
            d->m_url = db::DatabaseUrl::parse(cluster->url(cluster->createDatabase(QStringLiteral("log"))));
        }
        d->m_db = d->m_url.open(d->m_connection);
        db::Schema::create(d->m_db);
    } catch (const Exception &e) {
        ADD_FAILURE() << "cannot make the database: " << e.what();
        return nullptr;
    }
    d->exec(QStringLiteral("insert into gn_progr (cod_prog, nom_prog) values ('ZNmTalqo', 'Desprendibles')"));
    d->exec(QStringLiteral("insert into gn_progr (cod_prog, nom_prog) values ('NOMINA', 'Nómina')"));
    return d;
}

LogDb::~LogDb()
{
    m_db.close();
    // Drops the last handle first: removeDatabase must not run while one still refers to the
    // connection.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

void LogDb::configure(SqlConnection &connection) const
{
    if (m_url.engine() == db::Engine::SQLite) {
        connection.setDriverName(QStringLiteral("SQLite"));
        connection.setParam(QStringLiteral("DATABASE"), m_url.path());
    } else {
        connection.setDriverName(QStringLiteral("PG"));
        connection.setParam(QStringLiteral("SERVER"), m_url.host());
        connection.setParam(QStringLiteral("PORT"), QString::number(m_url.port()));
        connection.setParam(QStringLiteral("DATABASE"), m_url.database());
        connection.setParam(QStringLiteral("USER_NAME"), m_url.user());
    }
}

void LogDb::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
}

void LogDb::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
}

// Gives -1 when the query fails or has no row, a number no real count can equal.
qint64 LogDb::count(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        return -1;
    }
    return q.value(0).toLongLong();
}

// One string per row, its cells joined by a bar. A null is written as <null> to tell it from an
// empty text: a name and a null give "NOMINA|<null>".
QStringList LogDb::rows(const QString &sql)
{
    QStringList out;
    QSqlQuery q(m_db);
    if (!q.exec(sql)) {
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        return out;
    }
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        out << cells.join(u'|');
    }
    return out;
}

void OnBothEngines::SetUp()
{
    // The cluster is asked for before make, which would count its absence as a failure.
    if (GetParam() == db::Engine::PostgreSQL) {
        PRAMIX_REQUIRE_PG(cluster);
    }
    db = LogDb::make(GetParam());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use db without
    // checking it.
    ASSERT_TRUE(db);
}

} // namespace proclogtest
