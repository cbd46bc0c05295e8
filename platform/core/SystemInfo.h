#pragma once

#include <QString>
#include <QStringList>

namespace pramix {

// Who and where the process runs, as the suite's login reports it.
class SystemInfo
{
public:
    // The name of the effective user; the numeric id when the user has no entry.
    static QString logonName();
    static QString computerName();
    // The IPv4 addresses the resolver gives for the computer name, in its order, without
    // repeats; empty when the name does not resolve.
    static QStringList ipv4Addresses();
};

} // namespace pramix
