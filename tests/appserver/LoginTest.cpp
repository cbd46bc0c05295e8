#include "AppServerFixture.h"

#include "support/PgCluster.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <functional>

using namespace pramix;
using namespace pramix::test;

namespace {

struct Login
{
    int code = -1;
    Variant answer;
    QString error;
    QString item(int i) const { return VarToStr(answer.at(i)); }
};

Login login(appserver::StandInServer &server, const QString &user, int company = 1,
            const QString &program = QStringLiteral("ZNmTalqo"))
{
    // The order of the items matters: the user is item 1, the company item 4 and the program item
    // 5. args[1] and args[2] are there to be written by the call and come back as the answer and
    // the error text.
    Variant args[3] = {Variant::arrayOf({Variant(QStringLiteral("host3")), Variant(user), Variant(QStringLiteral("host6")),
                                         Variant(QStringLiteral("A")), Variant(company), Variant(program),
                                         Variant(QStringLiteral("127.0.0.1")), Variant(QStringLiteral("TCP"))}),
                       Variant::arrayOf({}), Variant(QString())};
    Login l;
    l.code = server.invoke(QStringLiteral("ProgramLogin"), args).toInt();
    l.answer = args[1];
    l.error = VarToStr(args[2]);
    return l;
}

struct LoginCase
{
    const char *name;
    QStringList setup;    // statements run first on the demo database
    bool session;         // the menu recorded a session for the user
    const char *user;
    const char *program;
    int code;
    const char *error;    // for code 1
    std::function<void(const Login &)> check;
};

// The demo database is made anew for each row, so a setup statement does not reach the others. The
// expired session is inserted by SQL with past dates and no recorded session beside it, so only
// that old row could let the user in. unknown_user records none because recordMenuSession throws
// for a user that does not exist.
std::vector<LoginCase> cases()
{
    return {
        {"known_user_with_session", {}, true, "DEMOA", "ZNmTalqo", 0, "",
         [](const Login &l) {
             ASSERT_EQ(l.answer.highBound(), 15);
             EXPECT_EQ(l.item(0), QStringLiteral("SQLITE"));
             EXPECT_EQ(l.item(1), QStringLiteral("payroll.sqlite"));
             // Items 3 and 4 are the block message and the block flag; blocked_user shows them
             // filled.
             EXPECT_EQ(l.item(3), QString());
             EXPECT_FALSE(l.answer.at(4).toBool());
             EXPECT_FALSE(l.answer.at(5).toBool());
             EXPECT_TRUE(l.answer.at(6).toBool());
             EXPECT_EQ(l.item(7), QStringLiteral("1,2,3"));
             // Each name stands in double quotes, so a comma inside a name does not split it. A
             // quote inside a name is doubled, as name_with_double_quotes checks.
             EXPECT_EQ(l.item(8), QStringLiteral("\"Comercializadora Andina del Café S.A.S.\",\"Textiles Montaña "
                                                 "Azul Ltda.\",\"Servicios Logísticos El Dorado S.A.\""));
             EXPECT_EQ(l.item(9), QStringLiteral("1.0.0"));
             EXPECT_EQ(l.item(10), QStringLiteral("31/07/2024"));
             EXPECT_EQ(l.item(11), QStringLiteral("1A0000S"));
             // Positive here, where a session was found, and 0 in no_session_from_the_menu.
             EXPECT_GT(l.answer.at(12).toInt(), 0);
             EXPECT_EQ(l.item(13), QStringLiteral("dd/mm/yyyy"));
             // toInt alone could also pass for another integer type, so the variant's type is
             // checked separately.
             EXPECT_EQ(l.answer.at(14).basicType(), varSmallint);
             EXPECT_EQ(l.answer.at(14).toInt(), 4);
             EXPECT_EQ(l.answer.at(15).basicType(), varBoolean);
             EXPECT_FALSE(l.answer.at(15).toBool());
         }},
        {"user_name_in_another_case", {}, true, "democ", "znmtalqo", 0, "",
         [](const Login &l) {
             // Both the user and the program were sent in lower case, while the user is stored as
             // DEMOC.
             EXPECT_EQ(l.item(7), QStringLiteral("1"));
             EXPECT_EQ(l.item(11), QStringLiteral("1C0000S"));
         }},
        {"no_session_from_the_menu", {}, false, "DEMOD", "ZNmTalqo", 2, "",
         [](const Login &l) {
             // Code 2 still brings a full answer, with the companies and permissions of the user.
             EXPECT_EQ(l.item(7), QStringLiteral("1,2"));
             EXPECT_EQ(l.item(11), QStringLiteral("1D0000N"));
             EXPECT_EQ(l.answer.at(12).toInt(), 0);
         }},
        {"expired_session",
         {QStringLiteral("INSERT INTO SV_SESIO (COD_USUA, FEC_INIC, FEC_VENC) VALUES ('DEMOA', '2024-01-01 08:00:00', "
                         "'2024-01-01 16:00:00')")},
         false, "DEMOA", "ZNmTalqo", 2, "", nullptr},
        {"unknown_user", {}, false, "NADIE", "ZNmTalqo", 1, "El usuario NADIE no existe", nullptr},
        {"inactive_user", {QStringLiteral("UPDATE SV_USUAR SET IND_ACTI = 'I' WHERE COD_USUA = 'DEMOD'")}, true, "DEMOD",
         "ZNmTalqo", 1, "El usuario DEMOD está inactivo", nullptr},
        {"unknown_program", {}, true, "DEMOA", "ZNmOtro", 1, "El programa ZNmOtro no está registrado", nullptr},
        {"program_not_granted",
         {QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('ZNmOtro', 'Otro')")}, true, "DEMOA",
         "ZNmOtro", 1, "El usuario DEMOA no tiene acceso al programa ZNmOtro", nullptr},
        {"blocked_user",
         {QStringLiteral("UPDATE SV_USUAR SET IND_BLOQ = 'S', MEN_BLOQ = 'Acceso bloqueado por cierre de mes' "
                         "WHERE COD_USUA = 'DEMOA'")},
         true, "DEMOA", "ZNmTalqo", 0, "",
         [](const Login &l) {
             // A block does not change the code: the login gives 0, and a caller has to look at
             // item 4.
             EXPECT_TRUE(l.answer.at(4).toBool());
             EXPECT_EQ(l.item(3), QStringLiteral("Acceso bloqueado por cierre de mes"));
         }},
        {"user_without_companies", {QStringLiteral("DELETE FROM SV_USEMP WHERE COD_USUA = 'DEMOC'")}, true, "DEMOC",
         "ZNmTalqo", 0, "",
         [](const Login &l) {
             // A user without companies also gets code 0; item 6 turns false and the list in item
             // 7 is empty.
             EXPECT_FALSE(l.answer.at(6).toBool());
             EXPECT_EQ(l.item(7), QString());
         }},
        {"trace_mode_and_settings",
         {QStringLiteral("UPDATE SV_PARAM SET IND_TRAZ = 'S', CAN_HILO = 0, FOR_FECH = 'yyyy-mm-dd'")}, true, "DEMOA",
         "ZNmTalqo", 0, "",
         [](const Login &l) {
             EXPECT_TRUE(l.answer.at(15).toBool());
             EXPECT_EQ(l.answer.at(14).toInt(), 0);
             EXPECT_EQ(l.item(13), QStringLiteral("yyyy-mm-dd"));
         }},
        {"name_with_double_quotes",
         {QStringLiteral("UPDATE GN_EMPRE SET NOM_EMPR = 'Café \"El Paisa\" S.A.S.' WHERE COD_EMPR = 1"),
          QStringLiteral("DELETE FROM SV_USEMP WHERE COD_USUA = 'DEMOA' AND COD_EMPR <> 1")},
         true, "DEMOA", "ZNmTalqo", 0, "",
         [](const Login &l) { EXPECT_EQ(l.item(8), QStringLiteral("\"Café \"\"El Paisa\"\" S.A.S.\"")); }},
        {"empty_user", {}, false, "", "ZNmTalqo", 2, "",
         [](const Login &l) {
             // The module refuses an empty user itself; the server answers without companies.
             EXPECT_FALSE(l.answer.at(6).toBool());
             EXPECT_EQ(l.item(11), QString());
         }},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoginCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoginTest : public ::testing::TestWithParam<LoginCase>
{
};

TEST_P(LoginTest, AnswersFromTheServersTables)
{
    const LoginCase &c = GetParam();
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 10);
    ASSERT_TRUE(demo);
    // The setup runs before the session is recorded, so both recordMenuSession and the login work
    // on the changed tables.
    for (const QString &sql : c.setup)
        demo->exec(sql);
    if (c.session)
        demo->server().recordMenuSession(QString::fromUtf8(c.user));
    const Login l = login(demo->server(), QString::fromUtf8(c.user), 1, QString::fromUtf8(c.program));
    EXPECT_EQ(l.code, c.code) << qPrintable(l.error);
    if (c.code == 1) {
        EXPECT_EQ(l.error, QString::fromUtf8(c.error));
        // The answer went in as an empty array, whose high bound lies below its low bound; a
        // refusal must leave it that way.
        EXPECT_TRUE(l.answer.isArray() && l.answer.highBound() < l.answer.lowBound()) << "answer left as sent";
    } else {
        EXPECT_EQ(l.error, QString());
        // Asserted and not just expected, because the checks of the cases read items up to 15.
        ASSERT_TRUE(l.answer.isArray());
        ASSERT_EQ(l.answer.lowBound(), 0);
        ASSERT_EQ(l.answer.highBound(), 15);
    }
    // A row with nullptr holds an empty std::function, and calling that would throw.
    if (c.check)
        c.check(l);
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LoginTest, ::testing::ValuesIn(cases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Login, ProgramExitClosesTheSessionSoTheNextStartNeedsANewOne)
{
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 10);
    ASSERT_TRUE(demo);
    appserver::StandInServer &server = demo->server();
    server.recordMenuSession(QStringLiteral("DEMOA"));
    EXPECT_EQ(login(server, QStringLiteral("DEMOA")).code, 0);
    Variant program[1] = {Variant(QStringLiteral("ZNmTalqo"))};
    server.invoke(QStringLiteral("ActualizarSalidas"), program);
    // The only session was closed by the call above, so the same user gets 2 until the menu
    // records a new one.
    EXPECT_EQ(login(server, QStringLiteral("DEMOA")).code, 2);
    EXPECT_EQ(demo->count(QStringLiteral("select count(*) from sv_sesio where fec_sali is not null "
                                         "and cod_prog = 'ZNmTalqo'")),
              1);
    // Recorded in lower case and used in upper case: the session is found all the same.
    server.recordMenuSession(QStringLiteral("demoa"));
    EXPECT_EQ(login(server, QStringLiteral("DEMOA")).code, 0);
}

TEST(Login, AHandOffServesOneLoginEvenWhenTheStartNeverCloses)
{
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 10);
    ASSERT_TRUE(demo);
    appserver::StandInServer &first = demo->server();
    first.recordMenuSession(QStringLiteral("DEMOA"));
    EXPECT_EQ(login(first, QStringLiteral("DEMOA")).code, 0);
    // The first start ends without ActualizarSalidas. A second start, with a connection of its
    // own and no hand-off (the host's --no-token), is not let in on the first one's session.
    appserver::StandInServer second(demo->url());
    EXPECT_EQ(login(second, QStringLiteral("DEMOA")).code, 2);
    // The server that made the first login gets 2 as well, so the session is spent by that login
    // and not kept for its connection.
    EXPECT_EQ(login(first, QStringLiteral("DEMOA")).code, 2);
    // No row is left that is open and has no program, which means no hand-off is still waiting for
    // a login.
    EXPECT_EQ(demo->count(QStringLiteral("select count(*) from sv_sesio where fec_sali is null and cod_prog is null")), 0);
    // A hand-off of its own lets it in.
    second.recordMenuSession(QStringLiteral("DEMOA"));
    EXPECT_EQ(login(second, QStringLiteral("DEMOA")).code, 0);
}

TEST(Login, IncompleteArgumentsAreRefused)
{
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 5);
    ASSERT_TRUE(demo);
    Variant args[3] = {Variant::arrayOf({Variant(QStringLiteral("x")), Variant(QStringLiteral("DEMOA"))}), Variant(),
                       Variant(QString())};
    // Two items are too few for a login. This and an argument that is no array give code 1, while
    // a wrong number of arguments throws.
    EXPECT_EQ(demo->server().invoke(QStringLiteral("ProgramLogin"), args).toInt(), 1);
    EXPECT_EQ(VarToStr(args[2]), QStringLiteral("Los datos de ingreso están incompletos"));
    Variant notArray[3] = {Variant(QStringLiteral("DEMOA")), Variant(), Variant(QString())};
    EXPECT_EQ(demo->server().invoke(QStringLiteral("ProgramLogin"), notArray).toInt(), 1);
    Variant tooFew[1] = {Variant()};
    EXPECT_THROW(demo->server().invoke(QStringLiteral("ProgramLogin"), tooFew), DatabaseError);
    EXPECT_THROW(demo->server().recordMenuSession(QStringLiteral("NADIE")), DatabaseError);
}

TEST(LoginOnPostgreSQL, NamesTheEngineAndTheDatabase)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto demo = ServerOnDemo::make(db::Engine::PostgreSQL, 5);
    ASSERT_TRUE(demo);
    demo->server().recordMenuSession(QStringLiteral("DEMOA"));
    const Login l = login(demo->server(), QStringLiteral("DEMOA"));
    EXPECT_EQ(l.code, 0) << qPrintable(l.error);
    EXPECT_EQ(l.item(0), QStringLiteral("PG"));
    // The database name comes from createDatabase, so it is compared with the fixture's own and
    // not with a fixed text. With SQLite the same item holds the file name.
    EXPECT_EQ(l.item(1), demo->databaseName());
    EXPECT_EQ(l.item(2), QStringLiteral("127.0.0.1:%1").arg(cluster->port()));
    EXPECT_EQ(l.item(7), QStringLiteral("1,2,3"));
}

} // namespace
