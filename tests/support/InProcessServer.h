#pragma once

// Header only: just the tests that link pramix-appserver include it.

#include "appserver/StandInServer.h"
#include "platform/data/SDCOMConnection.h"
#include "support/EnvironmentGuard.h"

namespace pramix::test {

// The process's stand-in server on the database of `url` (PRAMIX_DB while it lives), with
// `connection` given the DCOM identity the frame gives its own. When it goes, the connection is
// closed and the process's server forgotten; the connection must outlive it.
class InProcessServer
{
public:
    InProcessServer(const QString &url, SDCOMConnection &connection)
        : m_env("PRAMIX_DB", url), m_connection(connection)
    {
        appserver::StandInServer::resetShared();
        appserver::StandInServer::registerInProcess();
        connection.setComputerName(QStringLiteral("localhost"));
        connection.setServerName(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));
    }
    ~InProcessServer()
    {
        m_connection.close();
        appserver::StandInServer::resetShared();
    }
    InProcessServer(const InProcessServer &) = delete;
    InProcessServer &operator=(const InProcessServer &) = delete;

private:
    EnvironmentGuard m_env;
    SDCOMConnection &m_connection;
};

} // namespace pramix::test
