#pragma once

#include <QString>

class QSqlDatabase;

namespace pramix::db {

enum class Engine { SQLite, PostgreSQL };

// The engine behind an open Qt Sql connection (QSQLITE or QPSQL); throws DatabaseError for
// any other driver.
Engine engineOf(const QSqlDatabase &db);

// Where the payroll database lives, as the host, the demo tool and the stand-in server take it:
//   sqlite:PATH
//   postgresql://[USER@]HOST[:PORT]/DATABASE
// A password never goes in the URL: libpq takes it from PGPASSWORD or its password file, or
// the caller passes one from a setting to open().
class DatabaseUrl
{
public:
    // Throws DatabaseError with a message that says what is wrong with the text.
    static DatabaseUrl parse(const QString &text);

    Engine engine() const { return m_engine; }
    const QString &path() const { return m_path; }         // SQLite file
    const QString &user() const { return m_user; }         // PostgreSQL; may be empty
    const QString &host() const { return m_host; }
    int port() const { return m_port; }                    // 5432 unless given
    const QString &database() const { return m_database; }

    // The URL in its canonical form (it holds no secret, so it may be logged or shown).
    QString toString() const;

    // Opens a Qt Sql connection under connectionName (replacing one of that name). PostgreSQL
    // sessions run in UTC, so that a QDateTime bound as such (Qt sends it with its zone) is
    // stored as given; the project's own code binds dates as texts. Throws
    // DatabaseError with the driver's message when the database cannot be opened.
    QSqlDatabase open(const QString &connectionName, const QString &password = QString()) const;

private:
    Engine m_engine = Engine::SQLite;
    QString m_path;
    QString m_user;
    QString m_host;
    int m_port = 5432;
    QString m_database;
};

} // namespace pramix::db
