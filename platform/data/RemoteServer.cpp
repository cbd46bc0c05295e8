/*
 * Finds the server for an identity in a process-wide table of factories. connect tries the
 * registered names first, then the fallback, and calls the chosen factory anew for each request;
 * the registry keeps no server itself. A RemoteServerRegistration adds its factory when
 * constructed and removes the name when destroyed.
 */
#include "platform/data/RemoteServer.h"
#include "platform/data/RemoteServerRegistry.h"

#include "platform/core/Exception.h"

namespace pramix {

RemoteServer::~RemoteServer() = default;

RemoteServerRegistry &RemoteServerRegistry::instance()
{
    // Built on first use, so registrations made by static objects find it ready, and it outlives
    // those whose constructors called it.
    static RemoteServerRegistry registry;
    return registry;
}

void RemoteServerRegistry::add(const QString &serverName, Factory factory)
{
    // Removing first keeps at most one entry per name, whatever its case.
    remove(serverName);
    m_entries.append(Entry{serverName, std::move(factory)});
}

void RemoteServerRegistry::remove(const QString &serverName)
{
    m_entries.removeIf([&](const Entry &e) { return e.name.compare(serverName, Qt::CaseInsensitive) == 0; });
}

void RemoteServerRegistry::setFallback(Factory factory)
{
    // An empty factory switches the fallback off, since connect tests it before use.
    m_fallback = std::move(factory);
}

bool RemoteServerRegistry::contains(const QString &serverName) const
{
    // The fallback is not considered: false here doesn't mean that connect will fail.
    for (const Entry &e : m_entries)
        if (e.name.compare(serverName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::shared_ptr<RemoteServer> RemoteServerRegistry::connect(const ServerIdentity &identity) const
{
    const Factory *factory = nullptr;
    for (const QString &key : {identity.serverName, identity.serverGuid}) {
        // A missing name must not match anything, so the search moves on to the GUID.
        if (key.isEmpty())
            continue;
        for (const Entry &e : m_entries)
            if (e.name.compare(key, Qt::CaseInsensitive) == 0) {
                factory = &e.factory;
                // This leaves only the inner loop; the test after it stops the GUID from
                // overriding a match by name.
                break;
            }
        if (factory)
            break;
    }
    if (!factory && m_fallback)
        factory = &m_fallback;
    if (!factory)
        throw DatabaseError(QStringLiteral("No application server is available for \"%1\"")
                                .arg(identity.serverName.isEmpty() ? identity.serverGuid : identity.serverName));
    std::shared_ptr<RemoteServer> server = (*factory)(identity);
    // A factory may answer null for a server it can't reach. That becomes an exception, so callers
    // always get a usable pointer.
    if (!server)
        throw DatabaseError(QStringLiteral("The application server \"%1\" could not be reached").arg(identity.serverName));
    return server;
}

RemoteServerRegistration::RemoteServerRegistration(QString serverName, RemoteServerRegistry::Factory factory)
    : m_name(std::move(serverName))
{
    RemoteServerRegistry::instance().add(m_name, std::move(factory));
}

RemoteServerRegistration::~RemoteServerRegistration()
{
    RemoteServerRegistry::instance().remove(m_name);
}

} // namespace pramix
