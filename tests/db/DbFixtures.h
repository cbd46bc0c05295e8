#pragma once

#include "db/DatabaseUrl.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace pramix::test {

// A payroll database for one test: a SQLite file in a temporary folder or a database of the
// process's PostgreSQL cluster, with the schema and, optionally, the demo.
class TestDb
{
public:
    static std::unique_ptr<TestDb> sqlite(const QString &connectionName);
    // Null when the cluster is not there (the caller has already checked PRAMIX_REQUIRE_PG).
    static std::unique_ptr<TestDb> postgres(const QString &connectionName);
    ~TestDb();

    void createSchema();
    void generate(int contracts, quint64 seed);

    QSqlDatabase &db() { return m_db; }
    db::Engine engine() const { return m_url.engine(); }
    const db::DatabaseUrl &url() const { return m_url; }

private:
    TestDb() = default;
    QTemporaryDir m_dir;
    db::DatabaseUrl m_url;
    QString m_name;
    QSqlDatabase m_db;
};

// The rows of a query as sorted lines of text, values written the same way on both engines
// (numbers to 15 digits, date columns as date-times, blobs by size and checksum), so that
// results can be compared across engines. Params are bound by name.
QStringList canonicalRows(QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
QStringList canonicalTable(QSqlDatabase &db, const QString &table);
qint64 count(QSqlDatabase &db, const QString &sql);

} // namespace pramix::test
