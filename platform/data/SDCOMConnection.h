#pragma once

#include "platform/data/DCOMConnection.h"

namespace pramix {

// The suite's connection component: the platform's DCOM connection plus a pair of its own
// (ServerGUID, ServerName, set through SetServerGUID and SetServerName) and PublicKeyToken for
// the suite's network server. While its own pair names a server, that pair and the token are
// the identity it connects with; otherwise the platform's computer name and pair are. The
// platform's pair stays reachable as DCOMConnection::serverGUID()/serverName().
class SDCOMConnection : public DCOMConnection
{
    Q_OBJECT
public:
    explicit SDCOMConnection(QObject *parent = nullptr) : DCOMConnection(parent) {}

    const QString &ServerGUID() const { return m_ownGuid; }
    void SetServerGUID(const QString &guid) { m_ownGuid = guid; }
    const QString &ServerName() const { return m_ownName; }
    void SetServerName(const QString &name) { m_ownName = name; }
    const QString &PublicKeyToken() const { return m_publicKeyToken; }
    void SetPublicKeyToken(const QString &token) { m_publicKeyToken = token; }

    ServerIdentity identity() const override;

private:
    QString m_ownGuid;
    QString m_ownName;
    QString m_publicKeyToken;
};

} // namespace pramix
