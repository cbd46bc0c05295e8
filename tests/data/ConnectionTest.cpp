/*
 * Checks how a connection decides which server it stands for, finds that server in a process-wide
 * registry, and calls methods on it. Registrations made by the test objects feed the registry, and
 * the connection looks there when it is opened or first asked for its server. Errors in finding a
 * server or a method reach the caller as DatabaseError.
 */
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

using namespace pramix;

namespace {

// Setters that differ only in the case of their first letter fill two separate identities. The
// lower-case ones give the DCOM identity, which is used until the upper-case ones are set. Both
// are kept, so the inherited serverName() still returns the first name at the end.
TEST(Connection, IdentityComesFromTheOwnPairWhenSet)
{
    SDCOMConnection c;
    c.setComputerName(QStringLiteral("servidor01"));
    c.setServerGUID(QStringLiteral("{DCOM-GUID}"));
    c.setServerName(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));
    ServerIdentity id = c.identity();
    EXPECT_FALSE(id.network);
    EXPECT_EQ(id.computerName, QStringLiteral("servidor01"));
    EXPECT_EQ(id.serverName, QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));

    c.setComputerName(QString());
    c.SetServerGUID(QStringLiteral("{NET-GUID}"));
    c.SetServerName(QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    c.SetPublicKeyToken(QStringLiteral("abc123"));
    id = c.identity();
    EXPECT_TRUE(id.network);
    EXPECT_EQ(id.serverGuid, QStringLiteral("{NET-GUID}"));
    EXPECT_EQ(id.serverName, QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    EXPECT_EQ(id.publicKeyToken, QStringLiteral("abc123"));
    EXPECT_EQ(c.DCOMConnection::serverName(), QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));
}

TEST(Connection, FindsTheServerByNameOrGuidOrFallback)
{
    test::FakeServerRegistration byName(QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    SDCOMConnection c;
    // Names are matched without regard to case.
    c.SetServerName(QStringLiteral("znmtalqobd.znmtalqo"));
    c.open();
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(&c.server(), &byName.server());
    c.close();

    test::FakeServerRegistration byGuid(QStringLiteral("{GUID-1}"));
    SDCOMConnection g;
    g.SetServerGUID(QStringLiteral("{guid-1}"));
    // The name matches no registration, so it is the GUID that finds the server here, again
    // ignoring case.
    g.SetServerName(QStringLiteral("Unregistered.Name"));
    EXPECT_EQ(&g.server(), &byGuid.server());

    SDCOMConnection none;
    none.SetServerName(QStringLiteral("Nadie.Responde"));
    EXPECT_THROW(none.open(), DatabaseError);
    EXPECT_FALSE(none.connected());

    auto fallback = std::make_shared<test::FakeServer>();
    // The fallback answers for identities that nothing else matches. The registry is shared by the
    // whole process, so it is removed again below; otherwise later tests that expect no server
    // would get this one.
    RemoteServerRegistry::instance().setFallback([fallback](const ServerIdentity &) { return fallback; });
    EXPECT_EQ(&none.server(), fallback.get());
    RemoteServerRegistry::instance().setFallback({});
}

TEST(Connection, MethodsTakeTheirArgumentsByReference)
{
    test::FakeServerRegistration fake;
    // The arguments arrive as one span: 0 is the input array, while 1 and 2 are written in place
    // and must reach the caller's variables.
    fake.server().setMethod(QStringLiteral("ProgramLogin"), [](std::span<Variant> args) {
        EXPECT_EQ(args.size(), 3u);
        EXPECT_EQ(args[0].at(1), Variant(QStringLiteral("admin")));
        args[1] = Variant::arrayOf({Variant(QStringLiteral("PG")), Variant(QStringLiteral("pramix"))});
        args[2] = Variant(QStringLiteral("sin novedad"));
        return Variant(0);
    });
    SDCOMConnection c;
    c.SetServerName(QStringLiteral("Test.FakeServer"));
    const Variant in = Variant::arrayOf({Variant(QStringLiteral("x")), Variant(QStringLiteral("admin"))});
    Variant answer;
    QString error;
    const Variant code = c.appServer().call(QStringLiteral("ProgramLogin"), in, answer, error);
    EXPECT_EQ(code, Variant(0));
    EXPECT_EQ(answer.at(0), Variant(QStringLiteral("PG")));
    EXPECT_EQ(error, QStringLiteral("sin novedad"));
    // No open() was called, so asking for the server was enough to connect.
    EXPECT_TRUE(c.connected());

    try {
        c.appServer().call(QStringLiteral("NoExiste"), QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The application server has no method NoExiste"));
    }
}

} // namespace
