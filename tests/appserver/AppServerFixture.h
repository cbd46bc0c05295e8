#pragma once

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "support/EngineParam.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pramix::test {

// A demo payroll database (SQLite file or a database of the process's PostgreSQL cluster)
// with a stand-in server on it, and a second connection of the test's own to look at it.
class ServerOnDemo
{
public:
    // Null (after ADD_FAILURE) when the database cannot be made.
    static std::unique_ptr<ServerOnDemo> make(db::Engine engine, int contracts = 40);
    ~ServerOnDemo();

    appserver::StandInServer &server() { return *m_server; }
    QSqlDatabase &db() { return m_db; }
    const QString &databaseName() const { return m_database; }
    const db::DatabaseUrl &url() const { return m_url; }
    // Runs statements on the test's own connection.
    void exec(const QString &sql);
    qint64 count(const QString &sql);

private:
    ServerOnDemo() = default;
    QTemporaryDir m_dir;
    db::DatabaseUrl m_url;
    QString m_database;
    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<appserver::StandInServer> m_server;
};

// The cells of a table as lines of text ("NAME=value|..."), names in upper case, rows sorted:
// the same rows give the same lines on both engines.
QStringList tableLines(const DataTable &table);
// Field descriptions as "NAME:ftType:size".
QStringList fieldLines(const DataTable &table);

} // namespace pramix::test
