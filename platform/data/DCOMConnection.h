#pragma once

#include "platform/core/Variant.h"
#include "platform/data/RemoteServer.h"
#include "platform/data/RemoteServerRegistry.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <span>
#include <type_traits>

namespace pramix {

class DCOMConnection;

// The server object of a connection: methods called late-bound by name. Each argument goes by
// reference: call() takes Variant and QString variables and writes back what the method left in
// them; constants and temporaries are passed in only.
class AppServer
{
public:
    explicit AppServer(DCOMConnection *connection) : m_connection(connection) {}

    Variant invoke(const QString &method, std::span<Variant> args);

    template <typename... Args>
    Variant call(const QString &method, Args &&...args)
    {
        std::array<Variant, sizeof...(Args)> values{toArg(args)...};
        Variant result = invoke(method, values);
        std::size_t i = 0;
        (writeBack(std::forward<Args>(args), values[i++]), ...);
        return result;
    }

private:
    template <typename T>
    static Variant toArg(const T &value)
    {
        return Variant(value);
    }
    template <typename T>
    static void writeBack(T &&target, const Variant &value)
    {
        using U = std::remove_reference_t<T>;
        if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<U>) {
            if constexpr (std::is_same_v<U, QString>)
                target = VarToStr(value);
            else if constexpr (std::is_same_v<U, Variant>)
                target = value;
        }
    }

    DCOMConnection *m_connection;
};

// The platform's connection to an application server, named by a computer and the server's
// GUID and name. It connects on first use (a dataset opening, a method call) and finds its
// server through the RemoteServerRegistry.
class DCOMConnection : public QObject
{
    Q_OBJECT
public:
    explicit DCOMConnection(QObject *parent = nullptr);
    ~DCOMConnection() override;

    const QString &computerName() const { return m_computerName; }
    void setComputerName(const QString &name) { m_computerName = name; }
    const QString &serverGUID() const { return m_serverGuid; }
    void setServerGUID(const QString &guid) { m_serverGuid = guid; }
    const QString &serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }

    bool connected() const { return m_server != nullptr; }
    // Connecting raises the registry's error when no server answers to the identity.
    void setConnected(bool connected);
    void open() { setConnected(true); }
    void close() { setConnected(false); }

    // Who the registry is asked for.
    virtual ServerIdentity identity() const;

    // The server, connecting first when needed.
    RemoteServer &server();
    AppServer appServer() { return AppServer(this); }

signals:
    void afterConnect();
    void afterDisconnect();

private:
    QString m_computerName;
    QString m_serverGuid;
    QString m_serverName;
    std::shared_ptr<RemoteServer> m_server;
};

} // namespace pramix
