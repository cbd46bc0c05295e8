#pragma once

#include "db/DatabaseUrl.h"

#include "platform/data/RemoteServer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pramix::appserver {

class ServerDatabase;

// The stand-in for the suite's application server, in the host's process: the late-bound
// methods Set_Appserver, ProgramLogin, AsignaEmpresa, ActualizarSalidas, EjecutarSQL and DiviPol,
// and the dataset providers ("DtsP..." run the dataset's SQL with its parameters bound;
// "DtsGnEmpre" and "DtsPGnDloge" run SQL of the server's own), all on the payroll database
// (SQLite or PostgreSQL). Users, their companies and programs, the server settings and the
// sessions that the menu hands over live in the database's sv_ tables.
//
// ProgramLogin answers 2 (a login the menu did not hand over) unless the user has an open
// session: one that the menu recorded (recordMenuSession), whose time has not run out, that no
// login has confirmed yet and that no program has closed. The login that confirms a session
// takes it, and ActualizarSalidas closes it, so every start of a program needs a session of its
// own, even after a start that never closed.
class StandInServer : public RemoteServer
{
public:
    // Opens the database; throws DatabaseError when it cannot.
    explicit StandInServer(const db::DatabaseUrl &url);
    ~StandInServer() override;

    Variant invoke(const QString &method, std::span<Variant> args) override;
    DataTable fetch(const QString &provider, const QString &commandText, const QList<ProviderParam> &params) override;

    db::Engine engine() const;
    const db::DatabaseUrl &url() const;

    // Records that the menu hands the user's next program start over, valid for `minutes`;
    // returns the session's number. Throws DatabaseError for an unknown user.
    int recordMenuSession(const QString &user, int minutes = 480);

    // The names connections ask for: the DCOM server and the network server.
    static QStringList serverNames();

    // The database the settings name: the environment variable PRAMIX_DB (a URL), else Url in
    // section [Database] of appserver.ini in the suite's Version folder, else demo.sqlite in
    // that folder, which is created with a small demo when it does not exist.
    static db::DatabaseUrl configuredUrl();

    // The process's server, opened from configuredUrl() on first use. Connections reach it
    // through the RemoteServerRegistry, where it is registered when the library loads.
    static std::shared_ptr<StandInServer> shared();
    // Forgets the process's server, so that the next shared() reads the settings again.
    static void resetShared();
    // Registers shared() under serverNames() (done at load; safe to call again).
    static void registerInProcess();

private:
    Variant setAppserver(std::span<Variant> args);
    Variant programLogin(std::span<Variant> args);
    Variant asignaEmpresa(std::span<Variant> args);
    Variant actualizarSalidas(std::span<Variant> args);
    Variant ejecutarSql(std::span<Variant> args);
    Variant diviPol(std::span<Variant> args);

    std::unique_ptr<ServerDatabase> m_db;
    QString m_protocol;
    QString m_computer;
    QString m_user;      // the user of the last accepted login
    int m_session = 0;   // the session that login confirmed
    int m_company = 0;   // the company of AsignaEmpresa
};

} // namespace pramix::appserver
