/*
 * Checks how the host's command line becomes a set of options and a list of steps.
 * MenuOptions::parse() takes the arguments and an optional place for an error text; its result
 * tests false on a mistake and otherwise holds the host strings, the flags and the steps in the
 * order given. The tests cover an empty command line, one that uses the options together, and the
 * mistakes with their exact messages.
 */
#include "suite/menu/MenuOptions.h"

#include <gtest/gtest.h>

namespace {

QStringList args(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

} // namespace

TEST(MenuOptions, DefaultsAreTheDemoTypeAUser)
{
    // The null pointer shows that a caller may do without the reason for a refusal.
    const auto o = MenuOptions::parse({}, nullptr);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->db.isEmpty());
    EXPECT_EQ(o->user, QStringLiteral("DEMOA"));
    EXPECT_EQ(o->permissions, QStringLiteral("1A0000S"));
    // Only DCOM is ruled out, so the test leaves the default protocol's actual text open.
    EXPECT_NE(o->protocol, QStringLiteral("DCOM"));
    EXPECT_TRUE(o->token);
    EXPECT_FALSE(o->version);
    EXPECT_TRUE(o->steps.isEmpty());
}

TEST(MenuOptions, HostStringsAndStepsInOrder)
{
    // The host strings all differ, so a value stored in the wrong field shows up. Steps follow the
    // host options here, and --set appears both first and last to check that repeated options keep
    // their places.
    const auto o = MenuOptions::parse(
        args({"--db", "sqlite:/tmp/x.db", "--protocol", "DCOM", "--login1", "a", "--computer", "SRV", "--user", "U",
              "--login2", "b", "--permissions", "12D0000S", "--conditions", "X and Y", "--version", "5.2;hoy",
              "--no-token", "--set", "EdtFecInic=01/07/2024", "--check", "ChkBoxnom_norm", "--click", "BtnDatos",
              "--select-all", "--pdf", "/tmp/o.pdf", "--print", "cmbEmpresa", "--set", "EdtTitulo=a=b"}),
        nullptr);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->db, QStringLiteral("sqlite:/tmp/x.db"));
    EXPECT_EQ(o->protocol, QStringLiteral("DCOM"));
    EXPECT_EQ(o->login1, QStringLiteral("a"));
    EXPECT_EQ(o->computer, QStringLiteral("SRV"));
    EXPECT_EQ(o->user, QStringLiteral("U"));
    EXPECT_EQ(o->login2, QStringLiteral("b"));
    EXPECT_EQ(o->permissions, QStringLiteral("12D0000S"));
    EXPECT_EQ(o->conditions, QStringLiteral("X and Y"));
    EXPECT_EQ(o->version, QStringLiteral("5.2;hoy"));
    EXPECT_FALSE(o->token);
    using K = MenuStep::Kind;
    // Only the options that act on the window count as steps, from the first --set to the last.
    // The assertion also protects the indexing in the loop. In the table, --pdf carries its file
    // in name, and "EdtTitulo=a=b" is split at the first '=', which leaves "a=b" as the value.
    ASSERT_EQ(o->steps.size(), 7);
    const std::tuple<K, QString, QString> expected[] = {
        {K::Set, QStringLiteral("EdtFecInic"), QStringLiteral("01/07/2024")},
        {K::Check, QStringLiteral("ChkBoxnom_norm"), QString()},
        {K::Click, QStringLiteral("BtnDatos"), QString()},
        {K::SelectAll, QString(), QString()},
        {K::Pdf, QStringLiteral("/tmp/o.pdf"), QString()},
        {K::Print, QStringLiteral("cmbEmpresa"), QString()},
        {K::Set, QStringLiteral("EdtTitulo"), QStringLiteral("a=b")},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o->steps[i].kind, std::get<0>(expected[i]));
        EXPECT_EQ(o->steps[i].name, std::get<1>(expected[i]));
        EXPECT_EQ(o->steps[i].value, std::get<2>(expected[i]));
    }
}

// A --set with nothing before the '=' is refused with the same message as one without any '='.
TEST(MenuOptions, MistakesAreRefusedWithAReason)
{
    struct Case {
        const char *name;
        QStringList args;
        const char *why;
    } cases[] = {
        {"unknown option", args({"--bogus"}), "unknown argument '--bogus'"},
        {"value missing at the end", args({"--user"}), "--user needs a value"},
        {"set without equals", args({"--set", "EdtX"}), "--set needs NAME=VALUE, not 'EdtX'"},
        {"set with an empty name", args({"--set", "=1"}), "--set needs NAME=VALUE, not '=1'"},
        {"pdf without file", args({"--pdf"}), "--pdf needs a file"},
        {"click without name", args({"--click"}), "--click needs a name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(MenuOptions::parse(c.args, &error));
        // The whole message is compared, including the quoted argument, so any change of wording
        // has to be made in the table too.
        EXPECT_EQ(error, QString::fromUtf8(c.why));
    }
}
