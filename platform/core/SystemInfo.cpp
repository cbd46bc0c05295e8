/*
 * Asks the operating system for the user name, the host name and the host's IPv4 addresses.
 * ipv4Addresses() builds on computerName(), so a failed host name lookup ends there as an empty
 * list.
 */
#include "platform/core/SystemInfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace pramix {

QString SystemInfo::logonName()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 for no fixed limit, hence the fallback size. The strings of pw point
    // into buf, so the name is copied into a QString before buf goes away.
    std::vector<char> buf(size_t(size > 0 ? size : 16384));
    passwd pw{};
    passwd *result = nullptr;
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return QString::number(uid);
}

QString SystemInfo::computerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is held back and stays zero, which ends the text even when the name is cut.
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QStringList SystemInfo::ipv4Addresses()
{
    QStringList out;
    const QByteArray host = computerName().toLocal8Bit();
    if (host.isEmpty())
        return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &list) != 0)
        return out;
    for (addrinfo *p = list; p; p = p->ai_next) {
        if (p->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *sin = reinterpret_cast<const sockaddr_in *>(p->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
            const QString a = QString::fromLatin1(text);
            if (!out.contains(a))
                out << a;
        }
    }
    freeaddrinfo(list);
    return out;
}

} // namespace pramix
