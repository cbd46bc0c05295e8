// The deletions of a log and of a process registration through the application server.
#include "ProcLogFixture.h"

#include "LibraryTestSupport.h"
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "support/FakeServer.h"
#include "support/InProcessServer.h"
#include "support/SuiteHomeGuard.h"

using namespace pramix;

namespace {

// The deletions travel through `connection` to a server running in this process, which works on
// the same database that `db` reads. The module's own DBGnLibre is not configured, because these
// calls do not depend on it.
class LimpiarTest : public proclogtest::OnBothEngines
{
protected:
    void SetUp() override
    {
        OnBothEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The run 7 of ADMIN with ZNmTalqo (two threads), and rows that must stay: another run,
        // another program, another company.
        const char *filas[][5] = {{"1", "7", "ADMIN", "ZNmTalqo", "0"}, {"1", "7", "admin", "ZNMTALQO", "3"},
                                  {"1", "8", "ADMIN", "ZNmTalqo", "0"}, {"1", "7", "ADMIN", "NOMINA", "0"},
                                  {"2", "7", "ADMIN", "ZNmTalqo", "0"}};
        // Each row of `filas` holds company, run number, user, program and thread. The second
        // spells the same run in another letter case, so a case-sensitive match would leave it
        // behind.
        for (const auto &f : filas) {
            db->exec(QStringLiteral("insert into gn_dloge (act_usua, act_hora, act_esta, cod_empr, rmt_logp, cod_usua, "
                                    "cod_prog, fec_proc, rmt_thrd, txt_erro) values ('x', '2024-07-31 08:00:00', 'A', "
                                    "%1, %2, '%3', '%4', '2024-07-31 00:00:00', %5, 'm')")
                         .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), QLatin1String(f[3]),
                              QLatin1String(f[4])));
            // Header and registration exist once per run, so only the thread 0 rows create them:
            // five detail rows, but four headers and four registrations.
            if (QLatin1String(f[4]) == QLatin1String("0")) {
                db->exec(QStringLiteral("insert into gn_logpr (cod_empr, rmt_logp, cod_usua, cod_prog) values (%1, %2, "
                                        "'%3', '%4')")
                             .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), QLatin1String(f[3])));
                db->exec(QStringLiteral("insert into gn_rgpro (cod_empr, rmt_ipro, cod_usua, cod_prog) values (%1, %2, "
                                        "'%3', '%4')")
                             .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), QLatin1String(f[3])));
            }
        }
        server = std::make_unique<test::InProcessServer>(db->url().toString(), connection);
    }

    // TearDown runs before any destructor, so the server is gone while `connection` still exists.
    void TearDown() override { server.reset(); }

    // Lists the key columns of a table as sorted text, so that results can be compared as whole
    // lists. The run number is rmt_ipro in gn_rgpro and rmt_logp in the other two tables.
    QStringList claves(const char *tabla)
    {
        const QString numero = QLatin1String(tabla) == QLatin1String("gn_rgpro") ? QStringLiteral("rmt_ipro")
                                                                                 : QStringLiteral("rmt_logp");
        return db->rows(QStringLiteral("select cod_empr, %1, cod_usua, cod_prog from %2 order by cod_empr, %1, cod_prog")
                            .arg(numero, QLatin1String(tabla)));
    }

    test::SuiteHomeGuard home;
    SDCOMConnection connection;
    std::unique_ptr<test::InProcessServer> server;
    TDtmGnLibre dtm;
};

TEST_P(LimpiarTest, LogOfEveryThreadAndItsHeaderGo)
{
    // Blanks around the codes and their letter case must not matter here. Both detail rows of run
    // 7 go, threads 0 and 3, which leaves three of the five.
    dtm.LimpiarLogErrores(&connection, 1, 7, QStringLiteral(" admin "), QStringLiteral("znmtalqo "));
    EXPECT_EQ(claves("gn_dloge"), (QStringList{QStringLiteral("1|7|ADMIN|NOMINA"), QStringLiteral("1|8|ADMIN|ZNmTalqo"),
                                               QStringLiteral("2|7|ADMIN|ZNmTalqo")}));
    // Each remaining run has exactly one detail and one header, so the two lists must be equal.
    EXPECT_EQ(claves("gn_logpr"), claves("gn_dloge"));
    EXPECT_EQ(claves("gn_rgpro").size(), 4) << "the registration is not part of the log";
}

TEST_P(LimpiarTest, RegistrationMatchesTheCodesAsGiven)
{
    // Letter case is ignored, blanks are not trimmed.
    dtm.LimpiarRegistroProc(&connection, 1, 7, QStringLiteral("ADMIN "), QStringLiteral("ZNmTalqo"));
    EXPECT_EQ(claves("gn_rgpro").size(), 4);
    dtm.LimpiarRegistroProc(&connection, 1, 7, QStringLiteral("admin"), QStringLiteral("znmtalqo"));
    EXPECT_EQ(claves("gn_rgpro"), (QStringList{QStringLiteral("1|7|ADMIN|NOMINA"), QStringLiteral("1|8|ADMIN|ZNmTalqo"),
                                               QStringLiteral("2|7|ADMIN|ZNmTalqo")}));
    EXPECT_EQ(claves("gn_logpr").size(), 4);
}

TEST_P(LimpiarTest, FailuresNameTheStepAndAFailedDetailKeepsTheHeader)
{
    // The header is deleted after the detail, so this list must be the same once the detail step
    // has failed.
    const QStringList cabeceras = claves("gn_logpr");
    db->exec(QStringLiteral("drop table gn_dloge"));
    QString mensaje = librarytest::messageOf<Exception>(
        [&] { dtm.LimpiarLogErrores(&connection, 1, 7, QStringLiteral("ADMIN"), QStringLiteral("ZNmTalqo")); });
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Error al Borrar el Detalle del Log de Errores: "))) << qPrintable(mensaje);
    // The prefix takes 47 characters with its final blank, so a length above 48 means that further
    // text was appended.
    EXPECT_GT(mensaje.size(), 48) << "the server's message follows";
    EXPECT_EQ(claves("gn_logpr"), cabeceras);

    db->exec(QStringLiteral("drop table gn_rgpro"));
    mensaje = librarytest::messageOf<Exception>(
        [&] { dtm.LimpiarRegistroProc(&connection, 1, 7, QStringLiteral("ADMIN"), QStringLiteral("ZNmTalqo")); });
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Error al Borrar el Registro del Proceso: "))) << qPrintable(mensaje);
}

TEST_P(LimpiarTest, FailedHeaderAfterTheDetailWent)
{
    db->exec(QStringLiteral("drop table gn_logpr"));
    const QString mensaje = librarytest::messageOf<Exception>(
        [&] { dtm.LimpiarLogErrores(&connection, 1, 7, QStringLiteral("ADMIN"), QStringLiteral("ZNmTalqo")); });
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Error al Borrar el Log de Errores: "))) << qPrintable(mensaje);
    // The detail deletion is not undone when the header step fails: the two rows of run 7 are gone
    // and three of five remain.
    EXPECT_EQ(claves("gn_dloge").size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, LimpiarTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         pramix::test::engineParamName);

// What the server receives: the statement and its values in the order of its parameters.
TEST(Limpiar, ArgumentsAsTheServerReceivesThem)
{
    test::SuiteHomeGuard home;
    test::FakeServerRegistration registration;
    QList<QList<Variant>> recibidos;
    // The handler stands in for the server's method. Its first argument is a list with the
    // statement followed by the parameter values, the second is empty, and the third carries an
    // error text back.
    registration.server().setMethod(QStringLiteral("EjecutarSQL"), [&](std::span<Variant> args) {
        EXPECT_EQ(args.size(), 3u);
        EXPECT_TRUE(args[1].isEmpty());
        recibidos << args[0].toList();
        // Zero reports success, which lets LimpiarLogErrores go on from the detail to the header.
        return Variant(0);
    });
    DCOMConnection connection;
    connection.setServerName(QStringLiteral("Test.FakeServer"));
    TDtmGnLibre dtm;
    // The tab and the blanks around these codes have to disappear before sending, and the letters
    // have to arrive in upper case.
    dtm.LimpiarLogErrores(&connection, 4464, 9, QStringLiteral(" pedro\t"), QStringLiteral(" nomina "));
    dtm.LimpiarRegistroProc(&connection, 2, 11, QStringLiteral(" pedro"), QStringLiteral("nomina "));
    // One call clears the log with two statements, detail then header, and the other clears the
    // registration with a single one.
    ASSERT_EQ(recibidos.size(), 3);
    EXPECT_EQ(recibidos[0][0].toString(),
              QStringLiteral(" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)   "
                             " AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
                             "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "));
    EXPECT_TRUE(recibidos[1][0].toString().startsWith(QStringLiteral(" DELETE FROM GN_LOGPR  WHERE")));
    EXPECT_EQ(recibidos[2][0].toString(),
              QStringLiteral(" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = "
                             ":PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER "
                             "(COD_PROG) = UPPER (:PST_COD_PROG)) "));
    // Covers the two log statements, which carry the same values: the statement itself plus
    // company, run, user and program make five entries. The company must travel as a smallint and
    // the run as an integer.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(recibidos[i].size(), 5);
        EXPECT_EQ(recibidos[i][1].varType(), varSmallint);
        EXPECT_EQ(recibidos[i][1], Variant(4464));
        EXPECT_EQ(recibidos[i][2].varType(), varInteger);
        EXPECT_EQ(recibidos[i][3].toString(), QStringLiteral("PEDRO"));
        EXPECT_EQ(recibidos[i][4].toString(), QStringLiteral("NOMINA"));
    }
    // The registration codes are sent exactly as given, blanks and lower case included. Its
    // statement applies UPPER on both sides but no RTRIM, which is why a stray blank prevents a
    // match.
    EXPECT_EQ(recibidos[2].mid(1), (QList<Variant>{Variant(qint16(2)), Variant(11), Variant(QStringLiteral(" pedro")),
                                                   Variant(QStringLiteral("nomina "))}));

    // Replaces the handler with one that fails: a result of 1 signals the error, and the text
    // placed in the third argument must reach the caller behind the name of the step.
    registration.server().setMethod(QStringLiteral("EjecutarSQL"), [&](std::span<Variant> args) {
        args[2] = Variant(QStringLiteral("sin permiso"));
        return Variant(1);
    });
    EXPECT_EQ(librarytest::messageOf<Exception>(
                  [&] { dtm.LimpiarLogErrores(&connection, 1, 1, QStringLiteral("A"), QStringLiteral("B")); }),
              QStringLiteral("Error al Borrar el Detalle del Log de Errores: sin permiso"));
}

} // namespace
