/*
 * Covers the life of the grid's colours: changing them from the popup menu, writing them to the
 * settings file, and the question asked on closing. A global flag links these steps: the colour
 * commands raise it, and closing asks whether to save only when it is set. Closing also tells the
 * server that the program has ended, whatever happened with the colours. The fixture gathers those
 * notices, the scripted dialogs and the errors that reach the application's hook, so a test can
 * tell a failure that was swallowed from one that was reported.
 */
#include "FormaSinIngreso.h"
#include "support/FakeServer.h"
#include "support/SuiteHomeGuard.h"

#include "frame/ModuleLifecycle.h"
#include "frame/ModuleState.h"
#include "frame/TCaptura.h"
#include "frame/TfrmFormaReporte.h"
#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TPramixDBgrid.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace pramix;
using pramix::test::FakeServerRegistration;
using pramix::test::SuiteHomeGuard;

namespace {

// Compared letter for letter with the dialog's text, both when a window closes and when the module
// is unloaded.
const QString kPregunta = QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla");

// Module state that these tests change, put back afterwards.
class ColoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gBoColoresCambiados = false;
        gStPrograma = QStringLiteral("ZNmTalqo");
        instalarGancho();
        fake.server().setMethod(QStringLiteral("ActualizarSalidas"), [this](std::span<Variant> args) {
            // The notice is noted before the simulated failure is thrown, so a failing server
            // still shows that it was called.
            avisos << VarToStr(args[0]);
            if (falla)
                throw DatabaseError(QStringLiteral("servidor caído"));
            return Variant();
        });
    }
    void TearDown() override
    {
        gBoColoresCambiados = false;
        gStPrograma.clear();
    }

    // Collects the errors that reach the application instead of a caller. It is separate from
    // SetUp because starting the module replaces the hook, and a test that does so has to install
    // it again.
    void instalarGancho()
    {
        Application::instance().setOnException(
            [this](QObject *, std::exception_ptr e) { errores << exceptionMessage(e); }, &hookOwner);
    }

    QString textos() const { return suite.home() + QStringLiteral("/Version/textos.ini"); }

    SuiteHomeGuard suite;
    // The scope below refers to these dialogs, so they are declared first and outlive it.
    ScriptedDialogs dlg;
    ScopedDialogs scope{dlg};
    FakeServerRegistration fake{QStringLiteral("Test.Cierre")};
    QObject hookOwner;
    QStringList errores;
    QStringList avisos;
    bool falla = false;
};

} // namespace

// One form serves all the cases, so each starts by setting the colours to white, white and blue.
// Color Fila A answered with red must then give red, white, blue: the command touches its own
// colour and leaves the other two.
TEST_F(ColoresTest, PopupCommandsRecolourTheGrid)
{
    TfrmFormaReporte form;
    const TColor verde = RGB(0x12, 0x34, 0x56);
    struct Case {
        const char *name;
        std::function<void(TfrmFormaReporte &)> run;
        // The colour picked in the dialog; no value stands for a cancelled dialog. Commands that
        // open no dialog have no value here either and are told apart by the next field.
        std::optional<QColor> answer;
        bool dialog;
        TColor filaA, filaB, foco;
        bool coloreando;
        bool cambiados;
    } cases[] = {
        {"Color Foco", [](TfrmFormaReporte &f) { f.ColorFoco1Click(f.ColorFoco1); }, toQColor(verde), true, clWhite,
         clWhite, verde, true, true},
        {"Color Fila A", [](TfrmFormaReporte &f) { f.ColorFilaA1Click(f.ColorFilaA1); }, toQColor(clRed), true, clRed,
         clWhite, clBlue, true, true},
        {"Color Fila B", [](TfrmFormaReporte &f) { f.ColorFilaB1Click(f.ColorFilaB1); }, toQColor(clYellow), true,
         clWhite, clYellow, clBlue, true, true},
        {"a cancelled colour dialog changes nothing", [](TfrmFormaReporte &f) { f.CustomColor(f.ColorFilaB1); },
         std::nullopt, true, clWhite, clWhite, clBlue, true, false},
        {"Colores Default, without a dialog",
         [](TfrmFormaReporte &f) { f.ColoresDefault1Click(f.ColoresDefault1); }, std::nullopt, false,
         TPramixDBgrid::DefaultColorFilaA, TPramixDBgrid::DefaultColorFilaB, TPramixDBgrid::DefaultColorFoco, true,
         true},
        {"Desactivar Colores, without a dialog",
         [](TfrmFormaReporte &f) { f.DesactivarColores1Click(f.DesactivarColores1); }, std::nullopt, false, clWhite,
         clWhite, clBlue, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form.DBGFrm->setColorFilaA(clWhite);
        form.DBGFrm->setColorFilaB(clWhite);
        form.DBGFrm->setColorFoco(clBlue);
        form.DBGFrm->EstablecerColores(false, QStringLiteral("F"), clBlue);
        // The flag is global and the earlier cases raise it, so without this the cancelled dialog
        // would seem to have changed something.
        gBoColoresCambiados = false;
        dlg.clear();
        if (c.dialog)
            dlg.queueColor(c.answer);
        c.run(form);
        EXPECT_EQ(dlg.shown().size(), c.dialog ? 1 : 0);
        EXPECT_EQ(form.DBGFrm->ColorFilaA(), c.filaA);
        EXPECT_EQ(form.DBGFrm->ColorFilaB(), c.filaB);
        EXPECT_EQ(form.DBGFrm->ColorFoco(), c.foco);
        EXPECT_EQ(form.DBGFrm->Coloreando(), c.coloreando);
        EXPECT_EQ(gBoColoresCambiados, c.cambiados);
    }
    // The dialog starts from the colour last chosen.
    dlg.clear();
    // Yellow was the last colour accepted, in the Fila B case; the cancelled dialog and the two
    // commands without a dialog must not replace it. The focus colour is blue at this point, so
    // the dialog is shown not to start from the grid's own colour.
    form.CustomColor(form.ColorFoco1);
    ASSERT_EQ(dlg.shown().size(), 1);
    EXPECT_EQ(dlg.shown()[0].text, toQColor(clYellow).name());
}

TEST_F(ColoresTest, ColoursAreSavedInSectionGrilla)
{
    // The file already has another section, which must survive the saving of the colours.
    suite.writeFile(QStringLiteral("Version/textos.ini"), "[SQLSERVER]\r\nVersion=2019\r\n");
    TfrmFormaReporte form;
    form.DBGFrm->setColorFilaA(clInfoBk);
    form.DBGFrm->setColorFilaB(RGB(0x12, 0x34, 0x56));
    form.DBGFrm->setColorFoco(clWhite);
    form.GuardarColoresGrilla();

    const IniFile ini(textos());
    EXPECT_EQ(ini.readString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"), {}), QStringLiteral("clInfoBk"));
    // A colour without a name is written as hexadecimal with blue first: red 12, green 34 and blue
    // 56 become 00 56 34 12. The other two colours have names and are written by name.
    EXPECT_EQ(ini.readString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"), {}), QStringLiteral("$00563412"));
    EXPECT_EQ(ini.readString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), {}), QStringLiteral("clWhite"));
    // Comparing the whole list also catches an extra key or a different order.
    EXPECT_EQ(ini.readSection(QStringLiteral("GRILLA")),
              (QStringList{QStringLiteral("ColorFilaA"), QStringLiteral("ColorFilaB"), QStringLiteral("ColorFoco")}));
    EXPECT_EQ(ini.readString(QStringLiteral("SQLSERVER"), QStringLiteral("Version"), {}), QStringLiteral("2019"));
}

TEST_F(ColoresTest, ClosingAsksAboutColoursThenTellsTheServer)
{
    struct Case {
        const char *name;
        bool cambiados;
        // None means that no answer is queued, because no question is expected.
        MessageButton answer;
        bool unwritable;
        QString server; // the connection's server name
        bool fails;
        bool saved;
        // The program names the server received; empty when the connection's server name leads
        // nowhere.
        QStringList told;
        // Errors expected at the application's hook. A server that fails or is absent counts 0,
        // while a settings file that cannot be written counts 1.
        int hookErrors;
    } cases[] = {
        {"colours unchanged: no question", false, MessageButton::None, false, QStringLiteral("Test.Cierre"), false,
         false, {QStringLiteral("ZNmTalqo")}, 0},
        {"No: nothing saved, the server is still told", true, MessageButton::No, false, QStringLiteral("Test.Cierre"),
         false, false, {QStringLiteral("ZNmTalqo")}, 0},
        {"Yes: saved, then the server is told", true, MessageButton::Yes, false, QStringLiteral("Test.Cierre"), false,
         true, {QStringLiteral("ZNmTalqo")}, 0},
        {"a server that fails is ignored", false, MessageButton::None, false, QStringLiteral("Test.Cierre"), true,
         false, {QStringLiteral("ZNmTalqo")}, 0},
        {"no server to reach is ignored", false, MessageButton::None, false, QStringLiteral("Test.Ninguno"), false,
         false, {}, 0},
        {"a settings file that cannot be written is reported, the server still told", true, MessageButton::Yes, true,
         QStringLiteral("Test.Cierre"), false, false, {QStringLiteral("ZNmTalqo")}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left either a file or a folder at this path, so both kinds are
        // removed.
        QFile::remove(textos());
        QDir(textos()).removeRecursively();
        // A folder with the name of the settings file makes writing that file impossible.
        if (c.unwritable)
            QDir().mkpath(textos());
        dlg.clear();
        avisos.clear();
        errores.clear();
        falla = c.fails;
        gBoColoresCambiados = c.cambiados;
        if (c.answer != MessageButton::None)
            dlg.queueAnswer(c.answer);

        FormaSinIngreso form;
        form.DCOMCnction->SetServerName(c.server);
        // Red is what a saved file is recognised by. Setting the colour on the grid directly does
        // not count as a change by the user: the cases with the flag down expect no question
        // although the colour is different.
        form.DBGFrm->setColorFoco(clRed);
        form.show();
        form.close();

        EXPECT_FALSE(form.isVisible());
        if (c.cambiados) {
            ASSERT_EQ(dlg.shown().size(), 1);
            EXPECT_EQ(dlg.shown()[0].text, kPregunta);
            EXPECT_EQ(dlg.shown()[0].icon, MessageIcon::Question);
            EXPECT_EQ(dlg.shown()[0].buttons, MessageButton::Yes | MessageButton::No);
        } else {
            EXPECT_TRUE(dlg.shown().isEmpty());
        }
        // A missing key reads as empty text, so one comparison covers both outcomes: "clRed" after
        // Yes, and nothing after No or when the file could not be written.
        EXPECT_EQ(IniFile(textos()).readString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), {}),
                  c.saved ? QStringLiteral("clRed") : QString());
        EXPECT_EQ(avisos, c.told);
        EXPECT_EQ(errores.size(), c.hookErrors) << qPrintable(errores.join(QLatin1Char('\n')));
    }
}

// Runs the same closing through the unload of the whole module, with the real program window. The
// server's error must stay inside: the hook sees nothing and every global object still ends up
// null.
TEST_F(ColoresTest, AFailingServerDoesNotStopTheUnload)
{
    IniciarModulo(HostStrings{});
    ASSERT_NE(FrmNmTalqo, nullptr);
    // The window's login found no server and took the hook; neither is this test's matter.
    dlg.clear();
    instalarGancho();
    // The window takes the fake server only now, after the start, so the failure hits the closing
    // notice and not the login.
    FrmNmTalqo->DCOMCnction->SetServerName(QStringLiteral("Test.Cierre"));
    falla = true;
    gBoColoresCambiados = true;
    dlg.queueAnswer(MessageButton::No);
    errores.clear();

    TerminarModulo();
    EXPECT_EQ(dlg.texts(), QStringList{kPregunta});
    EXPECT_EQ(avisos, QStringList{QStringLiteral("ZNmTalqo")});
    EXPECT_TRUE(errores.isEmpty()) << qPrintable(errores.join(QLatin1Char('\n')));
    EXPECT_EQ(Captura, nullptr);
    EXPECT_EQ(FrmNmTalqo, nullptr);
    EXPECT_EQ(DtmNmRddnp, nullptr);
    EXPECT_EQ(DtmGnLibre, nullptr);
    // The question was answered with No, so not even an empty settings file may be left behind.
    EXPECT_FALSE(QFile::exists(textos()));
}
