/*
 * Runs SQL over one named Qt connection, with parameters bound by name. setConnected does the
 * opening and closing, and database() opens on demand. execSQL and select go through run, which
 * takes a statement from the cache in prepared, binds it and executes it; they must then finish it
 * so it can be used again. execDirect bypasses the cache. Cached statements belong to the open
 * connection and are dropped before it closes. Failures found here are raised through fail as
 * DatabaseError.
 */
#include "platform/data/SqlConnection.h"

#include "platform/core/Exception.h"
#include "platform/data/SqlParamParser.h"

#include <QFileInfo>
#include <QSqlError>

#include <atomic>

namespace pramix {

namespace {

// Qt keeps connections in a process-wide table by name, so each object needs a name of its own;
// the atomic counter gives distinct ones across threads.
std::atomic<int> g_connectionCounter{0};
// The limit empties the whole cache at once: with 200 statements held, the next new text clears
// them and is then stored alone.
constexpr int kMaxStatements = 200;

} // namespace

SqlConnection::SqlConnection(QObject *parent)
    : QObject(parent), m_connectionName(QStringLiteral("pramix-direct-%1").arg(++g_connectionCounter))
{
}

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::setDriverName(const QString &name)
{
    // An open connection belongs to the old driver, so a different name closes it; setting the
    // same name again leaves it open.
    if (m_connected && name != m_driverName)
        close();
    m_driverName = name;
}

QString SqlConnection::param(const QString &name) const
{
    // The password can be set but not read back here. setParam keeps it outside m_params.
    if (name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
        return QString();
    return m_params.value(name.toUpper());
}

// Names are stored in upper case, so "Server" and "SERVER" are one parameter. DriverID goes
// through setDriverName and can therefore close an open connection. Other values take effect at
// the next connect.
void SqlConnection::setParam(const QString &name, const QString &value)
{
    if (name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
        m_password = value;
    else if (name.compare(QLatin1String("DriverID"), Qt::CaseInsensitive) == 0)
        setDriverName(value);
    else
        m_params.insert(name.toUpper(), value);
}

void SqlConnection::fail(const QString &what, const QString &detail) const
{
    // This never returns, and callers rely on it: the code after a failed check assumes success.
    throw DatabaseError(detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail));
}

void SqlConnection::setConnected(bool value)
{
    if (value == m_connected)
        return;
    if (!value) {
        // The cached queries hold on to the connection and must be destroyed before it is removed
        // from Qt's table.
        m_statements.clear();
        m_inTransaction = false;
        {
            // The false argument keeps Qt from reopening the connection just to hand it out. The
            // inner block ends the local handle before removeDatabase, which would otherwise find
            // the connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connected = false;
        return;
    }

    // Driver names are matched without regard to case. MSSQL and ORA are recognised only to give a
    // clearer message than an unknown name gets.
    const QString driver = m_driverName.toUpper();
    QString qtDriver;
    if (driver == QLatin1String("SQLITE"))
        qtDriver = QStringLiteral("QSQLITE");
    else if (driver == QLatin1String("PG"))
        qtDriver = QStringLiteral("QPSQL");
    else if (driver == QLatin1String("MSSQL") || driver == QLatin1String("ORA"))
        fail(QStringLiteral("Cannot connect"),
             QStringLiteral("the %1 driver is not available on this machine").arg(m_driverName));
    else
        fail(QStringLiteral("Cannot connect"), QStringLiteral("unknown driver \"%1\"").arg(m_driverName));

    const QString database = m_params.value(QStringLiteral("DATABASE"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, m_connectionName);
        db.setDatabaseName(database);
        if (qtDriver == QLatin1String("QSQLITE")) {
            // Opening a missing file would make an empty database and fail later on every table.
            if (database != QLatin1String(":memory:") && !QFileInfo::exists(database)) {
                // Assigning an empty handle releases the connection, so that it can be removed
                // while db is still in scope. The other failure paths below do the same.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_connectionName);
                fail(QStringLiteral("Cannot connect"),
                     QStringLiteral("the database file \"%1\" does not exist").arg(database));
            }
            // The value is in milliseconds: SQLite waits up to five seconds for another
            // connection's lock before it reports the database as busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(m_params.value(QStringLiteral("SERVER")));
            const QString port = m_params.value(QStringLiteral("PORT"));
            // Without a port the driver uses its default.
            if (!port.isEmpty())
                db.setPort(port.toInt());
            db.setUserName(m_params.value(QStringLiteral("USER_NAME")));
            if (!m_password.isEmpty())
                db.setPassword(m_password);
        }
        if (!db.open()) {
            // The text is read first, because the error goes away with the handle.
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            fail(QStringLiteral("Cannot connect to the database"), why);
        }
        if (qtDriver == QLatin1String("QSQLITE")) {
            try {
                SqlRows::registerSqliteFunctions(db);
            } catch (...) {
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_connectionName);
                throw;
            }
        }
    }
    // Set before the callback, so that a setConnected(true) reached from it returns at once
    // instead of connecting again.
    m_connected = true;
    if (m_afterConnect) {
        try {
            m_afterConnect(this);
        } catch (...) {
            // A failed callback undoes the connection, so the caller doesn't end up with one that
            // is only half set up.
            close();
            throw;
        }
    }
}

QSqlDatabase SqlConnection::database()
{
    open();
    return QSqlDatabase::database(m_connectionName, false);
}

SqlRows::Dialect SqlConnection::dialect()
{
    return SqlRows::dialectOf(database());
}

// The key is the exact SQL text, so a difference in spacing makes a second statement. `names`
// receives the parameter names that go with the positional form. The returned query belongs to the
// cache and is valid until the cache is cleared or the connection closes.
QSqlQuery &SqlConnection::prepared(const QString &sql, QStringList &names)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() >= kMaxStatements)
            m_statements.clear();
        const SqlParamParser::Positional positional = SqlParamParser::toPositional(sql);
        auto query = std::make_unique<QSqlQuery>(database());
        // Qt needs this set before prepare. Rows can then be read only once, front to back, which
        // spares the driver from buffering them.
        query->setForwardOnly(true);
        // A failure throws before the statement is stored, so the cache holds only prepared ones.
        if (!query->prepare(positional.sql))
            fail(QStringLiteral("Cannot prepare the statement"), query->lastError().text());
        it = m_statements.emplace(sql, Statement{std::move(query), positional.names}).first;
    }
    names = it->second.names;
    return *it->second.query;
}

QSqlQuery &SqlConnection::run(const QString &sql, const QList<ProviderParam> &params)
{
    QStringList names;
    QSqlQuery &query = prepared(sql, names);
    SqlRows::bind(query, names, params);
    if (!query.exec()) {
        const QString why = query.lastError().text();
        // The query stays in the cache, so it is reset for its next use, after its error text has
        // been taken.
        query.finish();
        fail(QStringLiteral("The statement failed"), why);
    }
    // Still active here: the caller reads its count or rows and must then call finish.
    return query;
}

int SqlConnection::execSQL(const QString &sql, const QList<ProviderParam> &params)
{
    QSqlQuery &query = run(sql, params);
    // Must be read while the query is active. Qt answers -1 when the number can't be determined.
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

int SqlConnection::execSQL(const QString &sql, const QList<Variant> &values)
{
    const QStringList names = SqlParamParser::names(sql);
    // Values are paired with names by position, so the counts must agree: with names A and B, the
    // values 1 and 2 become A=1 and B=2, while three values fail before anything runs.
    if (values.size() != names.size())
        fail(QStringLiteral("The statement failed"),
             QStringLiteral("%1 value(s) given for %2 parameter(s)").arg(values.size()).arg(names.size()));
    QList<ProviderParam> params;
    for (qsizetype i = 0; i < names.size(); ++i)
        params.append(ProviderParam{names[i], ftUnknown, ptInput, values[i]});
    return execSQL(sql, params);
}

DataTable SqlConnection::select(const QString &sql, const QList<ProviderParam> &params)
{
    const SqlRows::Dialect d = dialect();
    QSqlQuery &query = run(sql, params);
    try {
        // The rows are copied into the table before the query is finished, so the result doesn't
        // depend on the cached statement.
        DataTable rows = SqlRows::read(query, d);
        query.finish();
        return rows;
    } catch (...) {
        // A failed read must release the statement as well, or it would stay active in the cache.
        query.finish();
        throw;
    }
}

void SqlConnection::execDirect(const QString &statement)
{
    // Parameters are neither parsed nor bound, so a colon in the text reaches the driver
    // unchanged. The local query is released on return.
    QSqlQuery query(database());
    if (!query.exec(statement))
        fail(QStringLiteral("The statement failed"), query.lastError().text());
}

void SqlConnection::startTransaction()
{
    // Transactions don't nest: a second start fails and leaves the running one as it is.
    if (m_inTransaction)
        fail(QStringLiteral("Cannot start a transaction"), QStringLiteral("one is already running"));
    if (!database().transaction())
        fail(QStringLiteral("Cannot start a transaction"), database().lastError().text());
    // Set only once the driver has accepted the start, so a failed start leaves commit and
    // rollback with nothing to do.
    m_inTransaction = true;
}

void SqlConnection::commit()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (!database().commit())
        fail(QStringLiteral("Cannot commit"), database().lastError().text());
}

void SqlConnection::rollback()
{
    // With no transaction running this does nothing, so cleanup code can call it without checking
    // first, even after a commit.
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (!database().rollback())
        fail(QStringLiteral("Cannot roll back"), database().lastError().text());
}

} // namespace pramix
