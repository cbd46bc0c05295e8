#pragma once

#include "platform/data/DataTable.h"
#include "platform/data/RemoteServer.h"
#include "platform/data/SqlRows.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

namespace pramix {

class SqlConnection;
using SqlConnectionEvent = std::function<void(SqlConnection *)>;

// A direct database connection over Qt Sql. The driver name says which engine: "SQLite" (the
// default) and "PG" run here; "MSSQL" and "ORA" are known names whose statements the library
// builds as text, but connecting with them fails. Connection parameters are settings:
// SERVER, PORT, DATABASE (for SQLite the file, which must exist), USER_NAME, PASSWORD. The
// password is only passed to the driver: it is never answered by param(), logged or put in a
// message. Opening a query or executing a statement connects when needed; AfterConnect then runs
// and, if it raises, the connection is closed again and the error reaches the caller.
// Statements are prepared once per text and reused.
class SqlConnection : public QObject
{
    Q_OBJECT
public:
    explicit SqlConnection(QObject *parent = nullptr);
    ~SqlConnection() override;

    const QString &driverName() const { return m_driverName; }
    void setDriverName(const QString &name);

    // Names compared without regard to case.
    QString param(const QString &name) const;
    void setParam(const QString &name, const QString &value);
    bool hasPassword() const { return !m_password.isEmpty(); }

    bool connected() const { return m_connected; }
    void setConnected(bool connected);
    void open() { setConnected(true); }
    void close() { setConnected(false); }
    void setAfterConnect(SqlConnectionEvent handler) { m_afterConnect = std::move(handler); }

    // Runs a statement; values bound by name. Answers the number of rows it changed.
    int execSQL(const QString &sql, const QList<ProviderParam> &params = {});
    // Values given in the order of the distinct parameter names of the text, untyped.
    int execSQL(const QString &sql, const QList<Variant> &values);
    // Runs a query and answers all its rows.
    DataTable select(const QString &sql, const QList<ProviderParam> &params = {});

    // Runs a statement that is not prepared (transaction control, session settings).
    void execDirect(const QString &statement);

    // Transactions of our own; inside one, apply of cached updates uses savepoints.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Statements prepared and kept for reuse, one per distinct text.
    int preparedStatements() const { return int(m_statements.size()); }

    SqlRows::Dialect dialect();
    QSqlDatabase database();

private:
    QSqlQuery &prepared(const QString &sql, QStringList &names);
    QSqlQuery &run(const QString &sql, const QList<ProviderParam> &params);
    [[noreturn]] void fail(const QString &what, const QString &detail) const;

    QString m_connectionName;
    QString m_driverName = QStringLiteral("SQLite");
    QHash<QString, QString> m_params; // upper-case names
    QString m_password;
    bool m_connected = false;
    bool m_inTransaction = false;
    SqlConnectionEvent m_afterConnect;
    struct Statement
    {
        std::unique_ptr<QSqlQuery> query;
        QStringList names;
    };
    std::unordered_map<QString, Statement> m_statements;
};

} // namespace pramix
