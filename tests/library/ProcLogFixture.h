#pragma once

#include "db/DatabaseUrl.h"
#include "platform/core/Variant.h"
#include "platform/data/SqlConnection.h"
#include "support/EngineParam.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

namespace proclogtest {

// A payroll database for one test (a SQLite file, or a database of the process's PostgreSQL
// cluster) with the schema and the program master rows "ZNmTalqo" and "NOMINA", and a connection
// of the test's own to set rows up and look at them.
class LogDb
{
public:
    // Null, after ADD_FAILURE, when the database cannot be made; the caller has checked that the
    // PostgreSQL cluster is there.
    static std::unique_ptr<LogDb> make(pramix::db::Engine engine);
    ~LogDb();

    pramix::db::Engine engine() const { return m_url.engine(); }
    const pramix::db::DatabaseUrl &url() const { return m_url; }
    // Points a direct connection at the database, as a process of the suite sets up the one it
    // hands over.
    void configure(pramix::SqlConnection &connection) const;

    void exec(const QString &sql);
    // With values bound by position ("?").
    void exec(const QString &sql, const QVariantList &values);
    qint64 count(const QString &sql);
    // The values of the rows as text, columns joined by "|", in the query's order; null as
    // "<null>".
    QStringList rows(const QString &sql);

private:
    LogDb() = default;
    QTemporaryDir m_dir;
    pramix::db::DatabaseUrl m_url;
    QString m_connection;
    QSqlDatabase m_db;
};

// Every test of the log runs on both engines.
class OnBothEngines : public ::testing::TestWithParam<pramix::db::Engine>
{
protected:
    // Makes the database; skips when the PostgreSQL binaries are absent.
    void SetUp() override;
    std::unique_ptr<LogDb> db;
};

} // namespace proclogtest
