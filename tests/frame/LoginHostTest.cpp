// The login as a user meets it: the host starts the module on a demo database and prints what the
// window shows.
#include "support/MenuHostRun.h"
#include "support/SuiteHomeGuard.h"

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "platform/core/SystemInfo.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The result of one run of the host. The code starts at -1, so a value that was never filled in is
// not taken for success.
struct Corrida {
    int codigo = -1;
    QString salida, errores;
};

// Runs the host on a demo database and keeps its own connection to the same file open, so that a
// test can change data between two runs.
class IngresoPorElMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = suite.home() + QStringLiteral("/demo-ingreso.sqlite");
        QSqlDatabase db = pramix::db::DatabaseUrl::parse(QStringLiteral("sqlite:") + base).open(QStringLiteral("menu"));
        pramix::db::Schema::create(db);
        pramix::db::DemoGenerator::generate(db, {12, 1});
    }
    void TearDown() override
    {
        // The handle used here is a temporary that is gone at the end of the statement, which
        // leaves the connection free to be removed on the next line.
        QSqlDatabase::database(QStringLiteral("menu")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("menu"));
    }

    // The change goes straight to the file that later runs are given, so it must come before the
    // run that should see it.
    void sql(const QString &statement) const
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("menu")));
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    }

    // Adds the database and the four controls to print to the arguments of the test. Every run
    // therefore uses the fixture's own database and suite folder.
    Corrida menu(QStringList args) const
    {
        args << QStringLiteral("--db") << QStringLiteral("sqlite:") + base;
        // The order matters: the test of successful logins compares the printed lines as an
        // ordered list, one line for each name.
        for (const char *nombre : {"InfoBde", "pnlUsuario", "pnlPrograma", "cmbEmpresa"})
            args << QStringLiteral("--print") << QLatin1String(nombre);
        const pramix::test::MenuHostRun r = pramix::test::MenuHostRun::run(args, suite);
        return Corrida{r.code, r.out, r.err};
    }

    pramix::test::SuiteHomeGuard suite;
    QString base;
};

} // namespace

TEST_F(IngresoPorElMenu, EachDemoUserLogsInOnTheLoginCompany)
{
    // The user panel shows the system's logon name before the program's user, so the expected text
    // has to be taken from the machine that runs the test.
    const QString red = pramix::SystemInfo::logonName();
    // The asterisk marks the selected company. Permission strings that begin with 1 go with the
    // first company marked, and the one that begins with 2 with the second: "2D0000N" gives DEMOD
    // two companies and selects the latter. The list also depends on the user, with three, two and
    // one companies in the three cases.
    const struct {
        const char *nombre;
        QStringList args;
        QString usuario, protocolo, empresas;
    } casos[] = {
        {"type A", {QStringLiteral("--user"), QStringLiteral("DEMOA"), QStringLiteral("--permissions"), QStringLiteral("1A0000S")},
         QStringLiteral("DEMOA"), QStringLiteral("TCP"),
         QStringLiteral("*Comercializadora Andina del Café S.A.S.|Textiles Montaña Azul Ltda.|Servicios Logísticos El "
                        "Dorado S.A.")},
        {"type D on its second company",
         {QStringLiteral("--user"), QStringLiteral("DEMOD"), QStringLiteral("--permissions"), QStringLiteral("2D0000N")},
         QStringLiteral("DEMOD"), QStringLiteral("TCP"),
         QStringLiteral("Comercializadora Andina del Café S.A.S.|*Textiles Montaña Azul Ltda.")},
        {"type C through DCOM",
         {QStringLiteral("--user"), QStringLiteral("DEMOC"), QStringLiteral("--permissions"), QStringLiteral("1C0000S"),
          QStringLiteral("--protocol"), QStringLiteral("DCOM")},
         QStringLiteral("DEMOC"), QStringLiteral("DCOM"), QStringLiteral("*Comercializadora Andina del Café S.A.S.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Corrida r = menu(c.args);
        EXPECT_EQ(r.codigo, 0) << r.errores.toStdString();
        // The code alone is not enough: a message shown during the start appears in the error
        // output with this prefix.
        EXPECT_FALSE(r.errores.contains(QStringLiteral("error:"))) << r.errores.toStdString();
        // Dropping the empty parts removes the one after the final line break, which would
        // otherwise count as a fifth line.
        const QStringList lineas = r.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lineas,
                  (QStringList{QStringLiteral("InfoBde=    Motor :SQLITE  Base : demo-ingreso.sqlite  Servidor : localhost"
                                              "     Protocolo: ")
                                   + c.protocolo,
                               QStringLiteral("pnlUsuario=") + red + QLatin1Char(':') + c.usuario,
                               QStringLiteral("pnlPrograma=ZNmTalqo"), QStringLiteral("cmbEmpresa=") + c.empresas}));
    }
}

TEST_F(IngresoPorElMenu, RefusedStartsSayWhyAndTheBlockedOneEndsTheHost)
{
    // Without the menu's hand-off the server does not confirm the login.
    Corrida r = menu({QStringLiteral("--no-token"), QStringLiteral("--user"), QStringLiteral("DEMOA")});
    // Here the start is refused but the window still exists, so the host prints its controls as
    // well as the message.
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("error: Reporte Desprendible Quiroval (X): No ha ejecutado el programa "
                                                  "a través del Menú PRAMIX RUD o el tiempo de sesión ha sido superado.")))
        << r.errores.toStdString();
    // The line breaks on both sides make sure that the company list is empty, not merely that the
    // name appears.
    EXPECT_TRUE(r.salida.contains(QStringLiteral("\ncmbEmpresa=\n"))) << "the window is there, without companies";

    // A blocked user: the message, then the host ends before any step runs.
    sql(QStringLiteral("UPDATE sv_usuar SET ind_bloq = 'S', men_bloq = 'Cierre contable' WHERE cod_usua = 'DEMOD'"));
    r = menu({QStringLiteral("--user"), QStringLiteral("DEMOD"), QStringLiteral("--permissions"), QStringLiteral("2D0000N")});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("error: Reporte Desprendible Quiroval: PramiX\nCierre contable")))
        << r.errores.toStdString();
    // Nothing is printed at all, unlike in the refusal above, where the window was there to be
    // read.
    EXPECT_TRUE(r.salida.isEmpty()) << r.salida.toStdString();
}

// Checks that what an unfinished start leaves in the database does not serve as a hand-off for the
// next one. The same user starts again without a token and must get the usual refusal.
TEST_F(IngresoPorElMenu, AStartThatNeverClosedLetsNoLaterStartInWithoutAHandOff)
{
    {
        // A first start that the menu handed over and whose module logged in, then ended without
        // reaching ActualizarSalidas.
        pramix::appserver::StandInServer primero(pramix::db::DatabaseUrl::parse(QStringLiteral("sqlite:") + base));
        // Stands for the menu's part of the hand-off; the login below relies on it to be accepted.
        primero.recordMenuSession(QStringLiteral("DEMOA"));
        // The first argument holds the login data as an ordered array, here for user DEMOA of type
        // A on company 1. The other two start out empty.
        pramix::Variant args[3] = {
            pramix::Variant::arrayOf({pramix::Variant(QStringLiteral("h3")), pramix::Variant(QStringLiteral("DEMOA")),
                                      pramix::Variant(QStringLiteral("h6")), pramix::Variant(QStringLiteral("A")),
                                      pramix::Variant(1), pramix::Variant(QStringLiteral("ZNmTalqo")),
                                      pramix::Variant(QStringLiteral("127.0.0.1")), pramix::Variant(QStringLiteral("TCP"))}),
            pramix::Variant::arrayOf({}), pramix::Variant(QString())};
        // A result of 0 is an accepted login. It has to succeed, or the second start would be
        // refused without having proved anything. The server object then goes out of scope with no
        // closing call, and only what it wrote to the database remains.
        ASSERT_EQ(primero.invoke(QStringLiteral("ProgramLogin"), args).toInt(), 0);
    }
    // Same user and same database file as the first start, so the missing hand-off is the
    // difference that counts.
    const Corrida r = menu({QStringLiteral("--no-token"), QStringLiteral("--user"), QStringLiteral("DEMOA")});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.errores.contains(QStringLiteral("No ha ejecutado el programa a través del Menú PRAMIX RUD o el tiempo "
                                                  "de sesión ha sido superado.")))
        << r.errores.toStdString();
}
