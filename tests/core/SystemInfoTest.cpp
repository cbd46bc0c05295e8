/*
 * Compares SystemInfo's answers with what the system calls report directly, and checks that each
 * listed address is valid IPv4 and appears once.
 */
#include "platform/core/SystemInfo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <unistd.h>

using namespace pramix;

TEST(SystemInfo, NamesTheUserAndTheComputer)
{
    const passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(SystemInfo::logonName(), QString::fromLocal8Bit(pw->pw_name));
    char host[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating zero even if the name is
    // cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(SystemInfo::computerName(), QString::fromLocal8Bit(host));
}

TEST(SystemInfo, AddressesAreDistinctIPv4)
{
    // An empty list passes, so a machine without a network is accepted.
    const QStringList addresses = SystemInfo::ipv4Addresses();
    for (const QString &a : addresses) {
        SCOPED_TRACE(a.toStdString());
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, a.toLatin1().constData(), &parsed), 1);
        EXPECT_EQ(addresses.count(a), 1);
    }
}
