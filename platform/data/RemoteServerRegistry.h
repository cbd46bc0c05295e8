#pragma once

#include "platform/data/RemoteServer.h"

#include <QString>

#include <functional>
#include <memory>

namespace pramix {

// Who a connection wants to reach, from its identity fields.
struct ServerIdentity
{
    QString computerName;    // the DCOM computer; empty for the network server
    QString serverGuid;
    QString serverName;      // "ZNmTalqo.ZNmTalqoDmr", "ZNmTalqoBD.ZNmTalqo", ...
    QString publicKeyToken;  // network server only
    bool network = false;    // true when the connection's own pair names the server
};

// Process-wide table through which connections find the server for their identity. A server
// implementation registers a factory under the server names it answers to; a transport that
// reaches servers elsewhere can register a fallback that serves every other identity.
class RemoteServerRegistry
{
public:
    using Factory = std::function<std::shared_ptr<RemoteServer>(const ServerIdentity &)>;

    static RemoteServerRegistry &instance();

    // Server names are compared without regard to case. Registering a name again replaces it.
    void add(const QString &serverName, Factory factory);
    void remove(const QString &serverName);
    void setFallback(Factory factory);
    bool contains(const QString &serverName) const;

    // The server for `identity`: by its server name, else by its GUID, else the fallback.
    // Raises DatabaseError when none serves it.
    std::shared_ptr<RemoteServer> connect(const ServerIdentity &identity) const;

private:
    RemoteServerRegistry() = default;
    struct Entry
    {
        QString name;
        Factory factory;
    };
    QList<Entry> m_entries;
    Factory m_fallback;
};

// Registers a factory for the lifetime of the object (tests, plug-ins).
class RemoteServerRegistration
{
public:
    RemoteServerRegistration(QString serverName, RemoteServerRegistry::Factory factory);
    ~RemoteServerRegistration();
    RemoteServerRegistration(const RemoteServerRegistration &) = delete;
    RemoteServerRegistration &operator=(const RemoteServerRegistration &) = delete;

private:
    QString m_name;
};

} // namespace pramix
