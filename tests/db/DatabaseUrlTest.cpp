/*
 * Checks how a database URL is split into its parts, which texts are refused and with what
 * message, and how open() registers a Qt connection. Two tables drive the parsing tests: good URLs
 * list the expected value of each part and the written-out form, bad ones a piece of the expected
 * message. The last tests open a real SQLite file and a server address that does not answer.
 */
#include "db/DatabaseUrl.h"

#include "platform/core/Exception.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pramix::db::DatabaseUrl;
using pramix::db::Engine;

namespace {

// Parts that do not apply to an engine are expected to be empty, not to raise an error.
struct GoodUrl
{
    const char *name;
    const char *text;
    Engine engine;
    const char *path;
    const char *user;
    const char *host;
    // This is 5432 when the URL names no port, and that holds for SQLite URLs too.
    int port;
    const char *database;
    // The form that toString() gives. It writes out a default port, so it can be longer than the
    // text that was parsed.
    const char *canonical;
};

// For SQLite only the first colon separates the engine: "datos/a:b.sqlite" stays whole as the
// path. For PostgreSQL the user may be missing, and then the written-out form has no @ either.
const GoodUrl kGood[] = {
    {"sqlite_absolute", "sqlite:/var/lib/pramix/nomina.sqlite", Engine::SQLite, "/var/lib/pramix/nomina.sqlite", "", "",
     5432, "", "sqlite:/var/lib/pramix/nomina.sqlite"},
    {"sqlite_relative_with_colon", "sqlite:datos/a:b.sqlite", Engine::SQLite, "datos/a:b.sqlite", "", "", 5432, "",
     "sqlite:datos/a:b.sqlite"},
    {"pg_full", "postgresql://nomina@db.local:5433/pramix", Engine::PostgreSQL, "", "nomina", "db.local", 5433,
     "pramix", "postgresql://nomina@db.local:5433/pramix"},
    {"pg_default_port", "postgresql://nomina@127.0.0.1/pramix", Engine::PostgreSQL, "", "nomina", "127.0.0.1", 5432,
     "pramix", "postgresql://nomina@127.0.0.1:5432/pramix"},
    {"pg_without_user", "postgresql://localhost:6000/pramix_demo", Engine::PostgreSQL, "", "", "localhost", 6000,
     "pramix_demo", "postgresql://localhost:6000/pramix_demo"},
};

// Makes GoogleTest show the case name on failure instead of the bytes of the struct.
void PrintTo(const GoodUrl &c, std::ostream *os)
{
    *os << c.name;
}

class DatabaseUrlGood : public ::testing::TestWithParam<GoodUrl>
{
};

TEST_P(DatabaseUrlGood, ParsesEveryPart)
{
    const GoodUrl &c = GetParam();
    const DatabaseUrl url = DatabaseUrl::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(url.engine(), c.engine);
    EXPECT_EQ(url.path(), QString::fromUtf8(c.path));
    EXPECT_EQ(url.user(), QString::fromUtf8(c.user));
    EXPECT_EQ(url.host(), QString::fromUtf8(c.host));
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.database(), QString::fromUtf8(c.database));
    EXPECT_EQ(url.toString(), QString::fromUtf8(c.canonical));
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseUrlGood, ::testing::ValuesIn(kGood),
                         [](const auto &p) { return std::string(p.param.name); });

struct BadUrl
{
    const char *name;
    const char *text;
    // Only a fragment is compared, so the rest of the wording can change without touching the
    // table.
    const char *why; // part of the message
};

// A port above 65535 is refused just like one that is not a number. Options after a question mark
// are not split off: they count as part of the database name and make it invalid. A further path
// segment does the same. A password is refused outright, even when the rest of the URL is good.
const BadUrl kBad[] = {
    {"empty", "", "se espera sqlite:RUTA o postgresql://"},
    {"other_engine", "mysql://u@h/db", "se espera sqlite:RUTA o postgresql://"},
    {"sqlite_without_path", "sqlite:", "falta la ruta del archivo SQLite"},
    {"pg_without_database", "postgresql://u@h:5432", "falta el nombre de la base de datos"},
    {"pg_empty_database", "postgresql://u@h:5432/", "falta el nombre de la base de datos"},
    {"pg_password_in_url", "postgresql://u:secreto@h/db", "la contraseña no va en la URL"},
    {"pg_port_not_a_number", "postgresql://u@h:abc/db", "puerto no válido"},
    {"pg_port_out_of_range", "postgresql://u@h:70000/db", "puerto no válido"},
    {"pg_without_host", "postgresql://u@/db", "falta el servidor"},
    {"pg_options", "postgresql://u@h/db?sslmode=disable", "nombre de base de datos no válido"},
    {"pg_database_path", "postgresql://u@h/db/otra", "nombre de base de datos no válido"},
    {"pg_user_with_blank", "postgresql://mi usuario@h/db", "nombre de usuario no válido"},
};

void PrintTo(const BadUrl &c, std::ostream *os)
{
    *os << c.name;
}

class DatabaseUrlBad : public ::testing::TestWithParam<BadUrl>
{
};

TEST_P(DatabaseUrlBad, FailsWithAMessageThatSaysWhy)
{
    const BadUrl &c = GetParam();
    try {
        DatabaseUrl::parse(QString::fromUtf8(c.text));
        FAIL() << "parsed " << c.text;
    } catch (const pramix::DatabaseError &e) {
        // Prints the whole message when the fragment is missing, since the fragment alone would
        // not show what was said instead.
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << qPrintable(e.message());
        // The password never comes back in a message.
        EXPECT_FALSE(e.message().contains(QStringLiteral("secreto"))) << qPrintable(e.message());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabaseUrlBad, ::testing::ValuesIn(kBad),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DatabaseUrlOpen, OpensASQLiteFileAndReplacesAConnectionOfTheSameName)
{
    QTemporaryDir dir;
    // The file does not exist yet; opening the URL creates it.
    const auto url = DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("a.sqlite")));
    {
        // The block ends the life of this handle before the name is opened again. Qt warns about
        // replacing a connection that is still in use, and old handles stop working.
        QSqlDatabase first = url.open(QStringLiteral("url-open"));
        QSqlQuery(first).exec(QStringLiteral("create table t (x integer)"));
    }
    QSqlDatabase again = url.open(QStringLiteral("url-open"));
    QSqlQuery q(again);
    // The table made through the first connection must be there, which shows that the second one
    // opened the same file.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from t")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(pramix::db::engineOf(again), Engine::SQLite);
    q.finish();
    again.close();
    // removeDatabase() expects that no handle refers to the connection any more, so this one is
    // emptied first.
    again = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("url-open"));
}

TEST(DatabaseUrlOpen, AServerThatIsNotThereGivesTheDriversReason)
{
    // Port 1 on the loopback: nothing listens there.
    const auto url = DatabaseUrl::parse(QStringLiteral("postgresql://nadie@127.0.0.1:1/nomina"));
    try {
        url.open(QStringLiteral("url-refused"));
        FAIL() << "opened a server that is not there";
    } catch (const pramix::DatabaseError &e) {
        // The message names the URL and then adds the driver's own reason. That part varies with
        // driver and language, so only the start is compared.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("No se pudo abrir la base de datos "
                                                          "postgresql://nadie@127.0.0.1:1/nomina: ")))
            << qPrintable(e.message());
    }
    // A failed open() must also remove the name it registered, or a dead connection would stay in
    // Qt's list.
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("url-refused")));
}

} // namespace
