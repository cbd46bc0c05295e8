/*
 * A non-empty name or GUID of its own is enough to replace the inherited identity; computerName
 * then stays empty.
 */
#include "platform/data/SDCOMConnection.h"

namespace pramix {

ServerIdentity SDCOMConnection::identity() const
{
    if (m_ownName.isEmpty() && m_ownGuid.isEmpty())
        return DCOMConnection::identity();
    ServerIdentity id;
    id.serverGuid = m_ownGuid;
    id.serverName = m_ownName;
    id.publicKeyToken = m_publicKeyToken;
    id.network = true;
    return id;
}

} // namespace pramix
