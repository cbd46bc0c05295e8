#pragma once

#include "db/DatabaseUrl.h"

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "platform/data/RemoteServer.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

namespace pramix::appserver {

// The stand-in server's connection to the payroll database: statements prepared once per SQL
// text and reused, parameters bound by position after the ":name" markers are found, values
// moved between Qt Sql and the platform's types as SqlRows moves them, and result columns typed
// by the payroll schema's column names. A connection that the database drops is reported and
// opened again on the next call.
class ServerDatabase
{
public:
    explicit ServerDatabase(const db::DatabaseUrl &url);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    const db::DatabaseUrl &url() const { return m_url; }
    db::Engine engine() const { return m_url.engine(); }

    // Runs a query; each ":name" marker takes the value of the parameter of that name
    // (without regard to case), converted by its declared type. Throws DatabaseError.
    DataTable query(const QString &sql, const QList<ProviderParam> &params);
    // Runs one statement in a transaction of its own, so that it writes all or nothing; the
    // values go to the distinct marker names in order of first appearance. Returns the rows
    // it changed. Throws DatabaseError.
    int execute(const QString &sql, const QList<Variant> &values);

private:
    struct Statement
    {
        QStringList names;        // marker names in text order
        QStringList distinctNames; // in order of first appearance
        std::shared_ptr<QSqlQuery> query;
    };
    Statement &prepared(const QString &sql);
    void ensureOpen();
    [[noreturn]] void fail(const QString &what, const QString &driverMessage, const QString &sql);
    void bindAll(QSqlQuery &q, const QStringList &names, const QHash<QString, QVariant> &byName);

    db::DatabaseUrl m_url;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_open = false;
    QHash<QString, Statement> m_statements; // by the client's SQL text
};

} // namespace pramix::appserver
