/*
 * Holds a shared handle to an application server, which the registry finds from the identity built
 * here. Calls by name go from AppServer through DCOMConnection::server(), which connects on
 * demand.
 */
#include "platform/data/DCOMConnection.h"

#include "platform/core/Exception.h"

namespace pramix {

Variant AppServer::invoke(const QString &method, std::span<Variant> args)
{
    return m_connection->server().invoke(method, args);
}

DCOMConnection::DCOMConnection(QObject *parent) : QObject(parent) {}

DCOMConnection::~DCOMConnection() = default;

ServerIdentity DCOMConnection::identity() const
{
    ServerIdentity id;
    id.computerName = m_computerName;
    id.serverGuid = m_serverGuid;
    id.serverName = m_serverName;
    return id;
}

void DCOMConnection::setConnected(bool value)
{
    if (value == connected())
        return;
    if (value) {
        // If connect() throws, m_server stays null, so the connection still counts as closed and
        // afterConnect is not emitted.
        m_server = RemoteServerRegistry::instance().connect(identity());
        emit afterConnect();
    } else {
        m_server.reset();
        emit afterDisconnect();
    }
}

RemoteServer &DCOMConnection::server()
{
    if (!m_server)
        setConnected(true);
    return *m_server;
}

} // namespace pramix
