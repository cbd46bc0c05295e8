/*
 * Turns a database URL into checked fields, and those fields into a canonical text or an open Qt
 * Sql connection. parse() chooses the engine by prefix and then cuts the PostgreSQL form apart in
 * a fixed order: database, user, port, host. Each failed check goes through fail(), which masks a
 * password before the text reaches the message. open() registers a named connection, and if a step
 * fails it removes that name again before it throws.
 */
#include "db/DatabaseUrl.h"

#include "platform/core/Exception.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace pramix::db {

namespace {

// The URL as a message may show it: a password written into it is hidden.
QString masked(const QString &text)
{
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return text;
    const qsizetype at = text.indexOf(u'@', scheme + 3);
    const qsizetype slash = text.indexOf(u'/', scheme + 3);
    // An '@' after the first slash belongs to the path or database part, so there is no user part
    // to hide.
    if (at < 0 || (slash >= 0 && slash < at))
        return text;
    const qsizetype colon = text.indexOf(u':', scheme + 3);
    if (colon < 0 || colon > at)
        return text;
    // After the scheme, "u:p@h/d" becomes "u:***@h/d".
    return text.left(colon + 1) + QStringLiteral("***") + text.mid(at);
}

[[noreturn]] void fail(const QString &text, const QString &why)
{
    throw DatabaseError(QStringLiteral("URL de base de datos no válida \"%1\": %2").arg(masked(text), why));
}

// Letters and digits are those of Unicode, so accented names pass. An empty text fails, as do
// spaces, slashes, colons and brackets.
bool isPlainName(const QString &s)
{
    for (QChar c : s) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return !s.isEmpty();
}

} // namespace

Engine engineOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == u"QSQLITE")
        return Engine::SQLite;
    if (driver == u"QPSQL")
        return Engine::PostgreSQL;
    throw DatabaseError(QStringLiteral("Motor de base de datos no soportado: %1").arg(driver));
}

DatabaseUrl DatabaseUrl::parse(const QString &text)
{
    DatabaseUrl url;
    static const QString sqlite = QStringLiteral("sqlite:");
    static const QString pg = QStringLiteral("postgresql://");
    if (text.startsWith(sqlite)) {
        url.m_engine = Engine::SQLite;
        // The rest is taken as it stands, so further colons, as in a drive letter, stay in the
        // path.
        url.m_path = text.mid(sqlite.size());
        if (url.m_path.isEmpty())
            fail(text, QStringLiteral("falta la ruta del archivo SQLite"));
        return url;
    }
    if (!text.startsWith(pg))
        fail(text, QStringLiteral("se espera sqlite:RUTA o postgresql://USUARIO@SERVIDOR:PUERTO/BASE"));

    url.m_engine = Engine::PostgreSQL;
    QString rest = text.mid(pg.size());
    // The first slash ends the server part. A second one would land in the database name and be
    // refused by isPlainName().
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        fail(text, QStringLiteral("falta el nombre de la base de datos"));
    QString authority = rest.left(slash);
    url.m_database = rest.mid(slash + 1);
    if (url.m_database.isEmpty())
        fail(text, QStringLiteral("falta el nombre de la base de datos"));
    if (!isPlainName(url.m_database))
        fail(text, QStringLiteral("nombre de base de datos no válido"));

    // The user is cut off before the port is looked for. Otherwise the colon in "u:p@h" would be
    // read as the start of a port instead of getting the message about passwords.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        url.m_user = authority.left(at);
        authority = authority.mid(at + 1);
        if (url.m_user.contains(u':'))
            fail(text, QStringLiteral("la contraseña no va en la URL: use PGPASSWORD o el archivo de "
                                      "contraseñas de PostgreSQL"));
        if (!isPlainName(url.m_user))
            fail(text, QStringLiteral("nombre de usuario no válido"));
    }
    // Without a colon the port keeps its default of 5432. "h:6000" gives host h and port 6000;
    // "h:" fails because an empty text is not a number.
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        const int port = authority.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            fail(text, QStringLiteral("puerto no válido"));
        url.m_port = port;
        authority = authority.left(colon);
    }
    if (authority.isEmpty())
        fail(text, QStringLiteral("falta el servidor"));
    if (!isPlainName(authority))
        fail(text, QStringLiteral("nombre de servidor no válido"));
    url.m_host = authority;
    return url;
}

// The port is written even when it was left out of the input: "h/d" comes back as "h:5432/d".
// Parsing the result gives the same fields again.
QString DatabaseUrl::toString() const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + m_path;
    QString s = QStringLiteral("postgresql://");
    if (!m_user.isEmpty())
        s += m_user + u'@';
    return s + m_host + u':' + QString::number(m_port) + u'/' + m_database;
}

QSqlDatabase DatabaseUrl::open(const QString &connectionName, const QString &password) const
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db;
    if (m_engine == Engine::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(m_path);
        // Another connection (the process log's, or a second server) may hold the write lock.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(m_host);
        db.setPort(m_port);
        db.setDatabaseName(m_database);
        // An empty user or password is left unset, so that libpq can apply its own defaults and
        // sources.
        if (!m_user.isEmpty())
            db.setUserName(m_user);
        if (!password.isEmpty())
            db.setPassword(password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        // The error text must be read before the handle is replaced. The handle in turn must let
        // go of the connection before removeDatabase(), which expects that nobody still uses the
        // name.
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(toString(), why));
    }
    if (m_engine == Engine::PostgreSQL) {
        // The query lives in an inner block so that it is destroyed before the connection is
        // removed; only the error text leaves the block.
        QString why;
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SET TIME ZONE 'UTC'")))
                why = q.lastError().text();
        }
        if (!why.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DatabaseError(QStringLiteral("No se pudo preparar la sesión de %1: %2").arg(toString(), why));
        }
    }
    return db;
}

} // namespace pramix::db
