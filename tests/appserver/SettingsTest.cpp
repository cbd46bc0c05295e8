#include "AppServerFixture.h"

#include "support/SuiteHomeGuard.h"

#include "platform/core/Exception.h"
#include "platform/data/RemoteServerRegistry.h"

#include <QDir>
#include <QFile>

using namespace pramix;
using namespace pramix::test;
using appserver::StandInServer;

namespace {

TEST(Settings, TheEnvironmentComesFirstThenTheIniFile)
{
    SuiteHomeGuard home;
    home.writeFile(QStringLiteral("Version/AppServer.ini"),
                   "[database]\nurl=postgresql://nomina@db.local:5433/pramix\n");
    {
        // The ini file already holds another URL, so getting the SQLite one back proves the
        // precedence. The inner scope ends this guard before the next one touches the same
        // variable.
        EnvironmentGuard env("PRAMIX_DB", "sqlite:/var/lib/pramix/nomina.sqlite");
        EXPECT_EQ(StandInServer::configuredUrl().toString(), QStringLiteral("sqlite:/var/lib/pramix/nomina.sqlite"));
    }
    // Null stands for an unset variable, so a PRAMIX_DB from the shell that runs the tests cannot
    // hide the ini file.
    EnvironmentGuard env("PRAMIX_DB", nullptr);
    EXPECT_EQ(StandInServer::configuredUrl().toString(), QStringLiteral("postgresql://nomina@db.local:5433/pramix"));
}

TEST(Settings, WithoutSettingsTheDemoIsMadeOnceInTheVersionFolder)
{
    SuiteHomeGuard home;
    EnvironmentGuard env("PRAMIX_DB", nullptr);
    const db::DatabaseUrl url = StandInServer::configuredUrl();
    // Asserted, not just expected, because the path checks below make sense only for a SQLite URL.
    ASSERT_EQ(url.engine(), db::Engine::SQLite);
    EXPECT_EQ(QFileInfo(url.path()).fileName(), QStringLiteral("demo.sqlite"));
    EXPECT_TRUE(QFile::exists(url.path()));
    // Nothing else is left in the folder (no half-made file).
    EXPECT_EQ(QFileInfo(url.path()).dir().entryList(QDir::Files), QStringList{QStringLiteral("demo.sqlite")});
    // Taken before the login and compared at the end, so neither the login nor the second
    // configuredUrl call may touch the file.
    const QDateTime made = QFileInfo(url.path()).lastModified();

    StandInServer server(url);
    // Slot 0 carries the login fields by position, slot 1 receives the result array, and slot 2 is
    // the text printed if the login fails.
    Variant args[3] = {Variant::arrayOf({Variant(QString()), Variant(QStringLiteral("DEMOA")), Variant(QString()),
                                         Variant(QStringLiteral("A")), Variant(1), Variant(QStringLiteral("ZNmTalqo")),
                                         Variant(QString()), Variant(QStringLiteral("TCP"))}),
                       Variant(), Variant(QString())};
    EXPECT_EQ(server.invoke(QStringLiteral("ProgramLogin"), args).toInt(), 2) << qPrintable(VarToStr(args[2]));
    EXPECT_EQ(VarToStr(args[1].at(7)), QStringLiteral("1,2,3"));

    EXPECT_EQ(StandInServer::configuredUrl().toString(), url.toString());
    EXPECT_EQ(QFileInfo(url.path()).lastModified(), made);
}

TEST(Settings, ABadUrlOrAnUnreachableDatabaseIsAClearError)
{
    SuiteHomeGuard home;
    {
        EnvironmentGuard env("PRAMIX_DB", "mysql://x@y/z");
        // The mysql scheme is refused while the setting is read, before a connection is tried.
        EXPECT_THROW(StandInServer::configuredUrl(), DatabaseError);
    }
    EnvironmentGuard env("PRAMIX_DB", "postgresql://nadie@127.0.0.1:1/nomina");
    // The reset comes after the variable is set and before the first connect, and is repeated at
    // the end so that later tests don't inherit this URL.
    StandInServer::resetShared();
    // A connection reaches the stand-in by either server name; the open fails with the reason.
    for (const QString &name : StandInServer::serverNames()) {
        ServerIdentity identity;
        identity.serverName = name;
        try {
            RemoteServerRegistry::instance().connect(identity);
            ADD_FAILURE() << "connected to a database that is not there";
        } catch (const DatabaseError &e) {
            // Only the start of the message is fixed; the reason that follows it comes from the
            // failed open and may vary.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("No se pudo abrir la base de datos "
                                                              "postgresql://nadie@127.0.0.1:1/nomina")))
                << qPrintable(e.message());
        }
    }
    StandInServer::resetShared();
}

} // namespace
