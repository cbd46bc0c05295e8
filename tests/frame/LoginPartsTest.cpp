// The steps of the login, its set-up and the company change, each on its own.
#include "FormaSinIngreso.h"
#include "support/FakeServer.h"

#include "frame/Glifos.h"
#include "frame/ModuleState.h"
#include "frame/TextoComas.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SystemInfo.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNavegador.h"
#include "platform/ui/TZNivel.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZPQuery.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "platform/ui/TZsDivPol.h"
#include "platform/ui/TZsFecha.h"
#include "platform/ui/TZsHora.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace pramix;
using pramix::test::FakeServerRegistration;
using pramix::test::makeTable;

namespace {

// The form's protected trace flag, for the engine line.
class FormaConTraza : public FormaSinIngreso {
public:
    using TfrmFormaReporte::gBoTraza;
};

// Module state and process-wide settings that these tests change, put back afterwards.
class PartesIngreso : public ::testing::Test {
protected:
    // Clears before the test as well as after it, so values left behind by tests that do not use
    // this fixture do not count. The title is the caption that refusal boxes are compared with. A
    // request to terminate is only counted here; contexto is the receiver, so the connection ends
    // with the fixture.
    void SetUp() override
    {
        limpiar();
        Application::instance().setTitle(QStringLiteral("Título"));
        QObject::connect(&Application::instance(), &Application::terminateRequested, &contexto,
                         [this] { ++terminaciones; });
    }
    void TearDown() override { limpiar(); }
    // Empties the globals from which the login decides. Other globals, such as gStServerName or
    // gStBaseDatos, keep what a test gave them, so a test that depends on one of those sets it
    // itself.
    static void limpiar()
    {
        for (QString *s : {&gStPermisos, &gStUsuarioHost, &gStUsuario, &gStEmpresa, &gStEmpresaIngreso,
                           &gStTipoUsuario, &gStProtocolo, &gStComputador, &gStFechaCliente, &gStPrograma})
            s->clear();
        // Position of the type letter, counted from 1. With 0 no letter has been found yet;
        // ConfigurarConexion fills it and ValidarPermisosPrograma reads it.
        gSmPosTipo = 0;
        gBoUsuarioTipoA = false;
        // The application's tag carries the code of the current company as a number, so a value
        // from an earlier test would look like a company already chosen.
        Application::instance().setTag(0);
    }
    QStringList textos() const { return dialogos.texts(); }

    FormatSettingsGuard formatos;
    ScriptedDialogs dialogos;
    // Declared after dialogos, which it refers to, so that it is destroyed first.
    ScopedDialogs alcance{dialogos};
    // Receiver for the signal connections made in the tests; they are cut when it is destroyed.
    QObject contexto;
    int terminaciones = 0;
};

} // namespace

// Pins the reading rules for the server's lists. A comma or a run of blanks ends an entry unless
// it stands inside double quotes, so names that contain blanks arrive whole only when they are
// quoted: EMPRESA UNO gives two entries, "EMPRESA UNO" gives one.
TEST(LeerTextoComas, SplitsAtCommasAndBlanksOutsideQuotes)
{
    // The empty cases mark a border: a text with nothing in it gives no entries, while «a,» gives
    // two, the second one empty. Null and empty strings compare equal in Qt, so the table does not
    // tell them apart.
    const struct {
        const char *nombre;
        QString texto;
        QStringList lista;
    } casos[] = {
        {"codes", QStringLiteral("10,20"), {QStringLiteral("10"), QStringLiteral("20")}},
        {"quoted names keep their blanks", QStringLiteral("\"EMPRESA UNO\",\"EMPRESA DOS\""),
         {QStringLiteral("EMPRESA UNO"), QStringLiteral("EMPRESA DOS")}},
        {"unquoted names split at the blanks", QStringLiteral("EMPRESA UNO,EMPRESA DOS"),
         {QStringLiteral("EMPRESA"), QStringLiteral("UNO"), QStringLiteral("EMPRESA"), QStringLiteral("DOS")}},
        {"doubled quotes stand for one", QStringLiteral("\"A \"\"B\"\", C\""), {QStringLiteral("A \"B\", C")}},
        {"blanks around the commas", QStringLiteral("  a , b\t"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"two commas give an empty entry", QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a comma at the end gives an empty entry", QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        {"empty", QString(), {}},
        {"blanks only", QStringLiteral("   "), {}},
        {"a quote never closed takes the rest", QStringLiteral("\"abierto, sin fin"), {QStringLiteral("abierto, sin fin")}},
        {"text right after a closing quote is an entry of its own", QStringLiteral("\"ab\"cd"),
         {QStringLiteral("ab"), QStringLiteral("cd")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(LeerTextoComas(c.texto), c.lista);
    }
}

// Resource names are looked up without case, yet the error repeats the name as the caller wrote
// it. The other tests compare glyphs through this same function, so it has to be right before
// their results mean anything.
TEST(CargarBitmap, FindsTheGlyphsWithoutRegardToCase)
{
    for (const char *nombre : {"ZPFIELD", "NOTAS", "NOTASB", "Fecha", "ZPQUERY", "ZsDivPol", "ZsHora", "QBE", "ZNivel"}) {
        SCOPED_TRACE(nombre);
        const QPixmap glifo = CargarBitmap(QLatin1String(nombre));
        // Two images side by side: normal and disabled.
        EXPECT_EQ(glifo.width(), 2 * glifo.height());
        // The names in the list mix upper and lower case; asking again in capitals has to give the
        // same pixels.
        EXPECT_EQ(glifo.toImage(), CargarBitmap(QLatin1String(nombre).toString().toUpper()).toImage());
    }
    // The notes button tells «no notes» from «has notes» by these two images alone, so they have
    // to differ.
    EXPECT_NE(CargarBitmap(QStringLiteral("NOTAS")).toImage(), CargarBitmap(QStringLiteral("NOTASB")).toImage());
    // Caught by hand and not with EXPECT_THROW because the message is checked too.
    try {
        CargarBitmap(QStringLiteral("NoExiste"));
        ADD_FAILURE() << "a resource the module does not carry";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Resource NoExiste not found"));
    }
}

// The permission string is company, type letter, flags. The letter's place, counted from 1, is
// kept, and what stands before it is the company: «12D0000S» gives D at 3 and company 12,
// «1A2C0000» gives C at 4 and company 1A2. C and D are each looked for ahead of A, since a company
// code may itself contain an A; no case here holds both C and D.
TEST_F(PartesIngreso, ConfigurarConexionReadsTheHostStrings)
{
    // The two sets of server names differ in their values, so the name found on the connection
    // shows which set was taken. The choice depends on the protocol being exactly «DCOM», in
    // capitals.
    gStServerGUID = QStringLiteral("{GUID-DCOM}");
    gStServerName = QStringLiteral("ZNmTalqo.ZNmTalqoDmr");
    gStServerGUIDNet = QStringLiteral("{GUID-RED}");
    gStServerNameNet = QStringLiteral("ZNmTalqoBD.ZNmTalqo");
    gStPublicToken = QStringLiteral("0123456789abcdef");
    gStComputador = QStringLiteral("SRVAPP");
    const struct {
        const char *nombre;
        QString protocolo, usuario, permisos;
        QString empresa, tipo;
        int posicion;
        QString computador, nombreServidor, propio, token;
    } casos[] = {
        {"DCOM names the computer", QStringLiteral("DCOM"), QStringLiteral("ana"), QStringLiteral("12D0000S"),
         QStringLiteral("12"), QStringLiteral("D"), 3, QStringLiteral("SRVAPP"), QStringLiteral("ZNmTalqo.ZNmTalqoDmr"),
         QString(), QString()},
        {"lower-case dcom is the network server", QStringLiteral("dcom"), QStringLiteral("ana"), QStringLiteral("7A0000S"),
         QStringLiteral("7"), QStringLiteral("A"), 2, QString(), QStringLiteral("ZNmTalqoBD.ZNmTalqo"),
         QStringLiteral("ZNmTalqoBD.ZNmTalqo"), QStringLiteral("0123456789abcdef")},
        {"a C anywhere wins over an earlier A", QStringLiteral("TCP"), QStringLiteral("ana"), QStringLiteral("1A2C0000"),
         QStringLiteral("1A2"), QStringLiteral("C"), 4, QString(), QStringLiteral("ZNmTalqoBD.ZNmTalqo"),
         QStringLiteral("ZNmTalqoBD.ZNmTalqo"), QStringLiteral("0123456789abcdef")},
        {"a D wins over an earlier A", QStringLiteral("TCP"), QStringLiteral("ana"), QStringLiteral("A1D"), QStringLiteral("A1"),
         QStringLiteral("D"), 3, QString(), QStringLiteral("ZNmTalqoBD.ZNmTalqo"), QStringLiteral("ZNmTalqoBD.ZNmTalqo"),
         QStringLiteral("0123456789abcdef")},
        {"no user: the panel keeps its caption", QStringLiteral("TCP"), QString(), QStringLiteral("5C"), QStringLiteral("5"),
         QStringLiteral("C"), 2, QString(), QStringLiteral("ZNmTalqoBD.ZNmTalqo"), QStringLiteral("ZNmTalqoBD.ZNmTalqo"),
         QStringLiteral("0123456789abcdef")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new form for each case, so connection properties from the case before cannot pass for
        // the result of this one.
        FormaSinIngreso form;
        // A known caption makes it visible that the panel is left alone when the host gives no
        // user.
        form.pnlUsuario->setCaption(QStringLiteral("antes"));
        gStProtocolo = c.protocolo;
        gStUsuarioHost = c.usuario;
        gStPermisos = c.permisos;
        form.ConfigurarConexion();
        EXPECT_EQ(gStEmpresa, c.empresa);
        // At login both are the same. A later company change moves gStEmpresa, and the status bar
        // colour is then decided by comparing with gStEmpresaIngreso.
        EXPECT_EQ(gStEmpresaIngreso, c.empresa);
        EXPECT_EQ(gStTipoUsuario, c.tipo);
        // Counted from 1, so it is also the length of the company code plus one: company 7 gives
        // 2.
        EXPECT_EQ(gSmPosTipo, c.posicion);
        EXPECT_EQ(gStUsuario, c.usuario);
        EXPECT_EQ(gStUsuarioRed, SystemInfo::logonName());
        EXPECT_EQ(form.pnlUsuario->caption(),
                  c.usuario.isEmpty() ? QStringLiteral("antes") : SystemInfo::logonName() + QLatin1Char(':') + c.usuario);
        EXPECT_EQ(form.NotasPramix->Usuario(), c.usuario);
        EXPECT_EQ(form.DCOMCnction->computerName(), c.computador);
        // serverName() and ServerName() are two different properties that differ only in the case
        // of the first letter. The first holds the name in use under both protocols; the second is
        // filled only for the network server and stays empty under DCOM.
        EXPECT_EQ(form.DCOMCnction->serverName(), c.nombreServidor);
        EXPECT_EQ(form.DCOMCnction->ServerName(), c.propio);
        EXPECT_EQ(form.DCOMCnction->PublicKeyToken(), c.token);
        EXPECT_EQ(form.DCOMCnction->identity().serverName, c.nombreServidor);
    }

    // X is none of the letters A, C and D, so there is no place to split the string and the set-up
    // stops with an exception instead of going on without a type.
    FormaSinIngreso form;
    gStPermisos = QStringLiteral("12X0000S");
    try {
        form.ConfigurarConexion();
        ADD_FAILURE() << "no type letter";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de Usuario Invalido"));
    }
}

// The letter is read from the server's string at the place found in the host's string; it is not
// searched for again. A and D pass on the letter alone. C also needs an S five places further on:
// with C at 3 the flag is character 8, so «12C0000S» passes and «12C0000N» does not. The flags of
// the host's string do not count.
TEST_F(PartesIngreso, ValidarPermisosProgramaReadsTheServersStringAtTheHostsPosition)
{
    // Two cases show what the fixed position means. «01A0000S» from the host puts the letter at 3,
    // where the server's «1A0000S» has a 0, so access is refused although the letter is an A. «12»
    // has no third character and is refused as well, without an error.
    const struct {
        const char *nombre;
        QString anfitrion, servidor;
        bool permitido, tipoA;
    } casos[] = {
        {"type D whatever its flags", QStringLiteral("12D0000S"), QStringLiteral("12D0000N"), true, false},
        {"type D without flags", QStringLiteral("12D0000S"), QStringLiteral("12D"), true, false},
        {"type C with S five places on", QStringLiteral("12C0000N"), QStringLiteral("12C0000S"), true, false},
        {"type C with N", QStringLiteral("12C0000S"), QStringLiteral("12C0000N"), false, false},
        {"type C without the flag", QStringLiteral("12C0000S"), QStringLiteral("12C00"), false, false},
        {"type A without flags", QStringLiteral("12A0000N"), QStringLiteral("12A"), true, true},
        {"the C of 1A2C at position 4", QStringLiteral("1A2C0000"), QStringLiteral("1A2C0000S"), true, false},
        {"the server writes the company with another width", QStringLiteral("01A0000S"), QStringLiteral("1A0000S"), false,
         false},
        {"the server's string too short", QStringLiteral("12A0000S"), QStringLiteral("12"), false, false},
        {"another letter", QStringLiteral("12A0000S"), QStringLiteral("12X0000S"), false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FormaSinIngreso form;
        // The fixture lives through the whole loop, so the boxes and the count of terminations are
        // emptied by hand for each case.
        dialogos.clear();
        terminaciones = 0;
        // Starts from the opposite of the expected value, which proves that the check writes the
        // flag both ways, also when it refuses.
        gBoUsuarioTipoA = !c.tipoA;
        gStUsuarioHost = QStringLiteral("ana");
        gStPermisos = c.anfitrion;
        // The order matters: this call takes the letter's position from the host's string, and
        // only then may the server's string replace it in gStPermisos.
        form.ConfigurarConexion();
        gStPermisos = c.servidor;
        form.ValidarPermisosPrograma();
        EXPECT_EQ(gBoUsuarioTipoA, c.tipoA);
        if (c.permitido) {
            EXPECT_TRUE(dialogos.shown().isEmpty());
            EXPECT_EQ(terminaciones, 0);
        } else {
            // An assertion that ends the test, because the lines after it index the first box.
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa"));
            EXPECT_EQ(dialogos.shown()[0].caption, QStringLiteral("Título"));
            EXPECT_EQ(dialogos.shown()[0].icon, MessageIcon::None);
            // Refusing does not throw: the box is shown and the application is asked to end, once.
            EXPECT_EQ(terminaciones, 1);
        }
    }
}

// Two refusals with different captions: without a user the box carries the application's title,
// and the text handed in is dropped for a fixed one; with a user it carries the form's title and
// the text handed in. Both texts begin with PramiX and a carriage return.
TEST_F(PartesIngreso, ValidarAccesoSaysWhyItRefuses)
{
    FormaSinIngreso form;
    form.NotasPramix->setTituloForma(QStringLiteral("Reporte X"));

    // SetUp left gStUsuario empty, and that is tested ahead of the message: «bloqueado» does not
    // appear in the box.
    EXPECT_FALSE(form.ValidarAcceso(QStringLiteral("bloqueado"), true, false)) << "no user";
    gStUsuario = QStringLiteral("ana");
    EXPECT_TRUE(form.ValidarAcceso(QStringLiteral("ignorado"), false, true));
    EXPECT_FALSE(form.ValidarAcceso(QStringLiteral("Cierre de mes"), true, false));
    // Three calls but two boxes: the one that grants access shows nothing, and its text is
    // ignored.
    ASSERT_EQ(dialogos.shown().size(), 2);
    EXPECT_EQ(dialogos.shown()[0].caption, QStringLiteral("Título"));
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("PramiX\rNo Existe Usuario de Conexión a PramiX!!"));
    EXPECT_EQ(dialogos.shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogos.shown()[0].buttons, MessageButtons(MessageButton::Ok));
    EXPECT_EQ(dialogos.shown()[1].caption, QStringLiteral("Reporte X"));
    EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("PramiX\rCierre de mes"));
    EXPECT_EQ(dialogos.shown()[1].icon, MessageIcon::Error);

    // A box that cannot show the server's message shows the fixed one instead.
    struct Falla : ScriptedDialogs {
        // Throws before the base class records anything, so texts() lists only the boxes that
        // could be shown. The word it looks for is in the message passed below and not in the
        // fixed text; if the fixed text ever contained it, the second box would fail too.
        MessageButton message(const QString &caption, const QString &text, MessageIcon icon, MessageButtons buttons,
                              MessageButton defaultButton) override
        {
            if (text.contains(QStringLiteral("servidor")))
                throw Exception(QStringLiteral("no se pudo mostrar"));
            return ScriptedDialogs::message(caption, text, icon, buttons, defaultButton);
        }
    } falla;
    // Takes over from the fixture's dialogs until the end of the test. It is declared after falla
    // so that it goes first.
    ScopedDialogs otro(falla);
    EXPECT_FALSE(form.ValidarAcceso(QStringLiteral("mensaje del servidor"), true, false));
    EXPECT_EQ(falla.texts(), QStringList{QStringLiteral("PramiX\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!")});
}

// Engine names are compared exactly, capitals included. ORA leaves the base blank and puts the
// database name in the server's place, so SRV1 does not show in that line. Trace mode wins over
// the engine's colour but leaves the text alone.
TEST_F(PartesIngreso, MostrarInfoMotorWritesTheEngineLineAndColoursTheSquare)
{
    // The colour of a form whose engine line was not written yet, which is what an unknown engine
    // has to leave in place.
    const QColor inicial = FormaSinIngreso().pnlMotor->color();
    const struct {
        const char *nombre;
        QString motor;
        bool traza;
        QString linea;
        QColor color;
    } casos[] = {
        {"Oracle names the database where the server goes", QStringLiteral("ORA"), false,
         QStringLiteral("    Motor :ORA  Base :   Servidor : NOMINA     Protocolo: DCOM"), toQColor(RGB(255, 0, 0))},
        {"SQL Server", QStringLiteral("MSSQL"), false,
         QStringLiteral("    Motor :MSSQL  Base : NOMINA  Servidor : SRV1     Protocolo: DCOM"), toQColor(RGB(0, 0, 255))},
        {"PostgreSQL", QStringLiteral("PG"), false, QStringLiteral("    Motor :PG  Base : NOMINA  Servidor : SRV1     Protocolo: DCOM"),
         toQColor(RGB(0, 128, 0))},
        {"trace mode is yellow whatever the engine", QStringLiteral("PG"), true,
         QStringLiteral("    Motor :PG  Base : NOMINA  Servidor : SRV1     Protocolo: DCOM"), toQColor(RGB(255, 255, 6))},
        {"another engine keeps the colour", QStringLiteral("SQLITE"), false,
         QStringLiteral("    Motor :SQLITE  Base : NOMINA  Servidor : SRV1     Protocolo: DCOM"), inicial},
        {"lower-case ora is another engine", QStringLiteral("ora"), false,
         QStringLiteral("    Motor :ora  Base : NOMINA  Servidor : SRV1     Protocolo: DCOM"), inicial},
    };
    // The protocol at the end of the line comes from this global and not from an argument.
    gStProtocolo = QStringLiteral("DCOM");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FormaConTraza form;
        form.gBoTraza = c.traza;
        form.MostrarInfoMotor(c.motor, QStringLiteral("NOMINA"), QStringLiteral("SRV1"));
        EXPECT_EQ(form.InfoBde->text(), c.linea);
        EXPECT_EQ(form.pnlMotor->color(), c.color);
        // The globals receive both values as given, also for Oracle, where the visible line shows
        // them differently.
        EXPECT_EQ(gStBaseDatos, QStringLiteral("NOMINA"));
        EXPECT_EQ(gStServidorBD, QStringLiteral("SRV1"));
    }
}

// Filling the list and choosing from it are two steps: SeleccionarEmpresa needs the list from
// LlenarEmpresas and the code in gStEmpresa. Codes are compared as texts, so «020» does not find
// «20» and falls back to the first entry, company 10. The chosen code then becomes the
// application's tag as a number.
TEST_F(PartesIngreso, TheLoginCompanyIsChosenAndBecomesCurrent)
{
    const QStringList codigos{QStringLiteral("10"), QStringLiteral("20")};
    const QStringList nombres{QStringLiteral("EMPRESA UNO"), QStringLiteral("EMPRESA DOS")};
    const struct {
        const char *nombre;
        QString empresa;
        int indice, actual;
    } casos[] = {
        {"the login company", QStringLiteral("20"), 1, 20},
        {"a company not in the list: the first", QStringLiteral("30"), 0, 10},
        {"codes compare as texts", QStringLiteral("020"), 0, 10},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        FormaSinIngreso form;
        // Old entries in both lists, to prove that filling replaces them instead of adding to
        // them.
        form.cmbEmpresa->setItems({QStringLiteral("vieja")});
        form.cmbEmpresa->Codigos() = QStringList{QStringLiteral("99")};
        gStEmpresa = c.empresa;
        form.LlenarEmpresas(codigos, nombres);
        form.SeleccionarEmpresa();
        EXPECT_EQ(form.cmbEmpresa->Items(), nombres);
        EXPECT_EQ(form.cmbEmpresa->Codigos(), codigos);
        EXPECT_EQ(form.cmbEmpresa->currentIndex(), c.indice);
        EXPECT_EQ(Application::instance().tag(), c.actual);
    }

    FormaSinIngreso form;
    // Codes and names are paired by index, so two codes with a single name run past the end of the
    // names.
    EXPECT_THROW(form.LlenarEmpresas(codigos, {QStringLiteral("SOLA")}), ListIndexError);
    // Two empty lists are accepted when filling. The failure comes with the choice, because the
    // code of the current entry is read as a number and there is no entry.
    form.LlenarEmpresas({}, {});
    EXPECT_THROW(form.SeleccionarEmpresa(), ConversionError) << "no code to read";
}

// The client's date is a text, so it has to be read under the old short format before the new one
// is put in place. Done the other way round, 7/30/2024 would be taken as day 7 of month 30.
TEST_F(PartesIngreso, AsignarFormatoFechaAppliesTheServersFormatEverywhere)
{
    // The format the client's date is written in. The long time format adds the seconds, which is
    // how 10:00 comes back as 10:00:00.
    formatSettings().shortDateFormat = QStringLiteral("m/d/yyyy");
    formatSettings().dateSeparator = QLatin1Char('/');
    formatSettings().longTimeFormat = QStringLiteral("hh:nn:ss");

    FormaSinIngreso form;
    // Selection buttons the application owns, directly or on its forms; one it does not own.
    QWidget propia;
    auto *enForma = new TZSDBQbe(&propia);
    TZSDBQbe suelta;
    // Neither adopted nor a child of something adopted, so the walk over the application's
    // components must not reach it.
    TZSDBQbe ajena;
    // Adopting the widget is enough to reach the button on it, since enForma is its child.
    Application::instance().adopt(&propia);
    Application::instance().adopt(&suelta);

    const struct {
        const char *nombre;
        QString antes, despues;
    } casos[] = {
        {"read under the old format, written in the new", QStringLiteral("7/30/2024 10:00"),
         QStringLiteral("30-07-2024 10:00:00")},
        {"a date alone", QStringLiteral("7/30/2024"), QStringLiteral("30-07-2024")},
        {"a text that is no date stays", QStringLiteral("mañana"), QStringLiteral("mañana")},
        {"empty stays empty", QString(), QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The call at the end of the previous round left dd-mm-yyyy behind; without this line the
        // next text would be read under the wrong format.
        formatSettings().shortDateFormat = QStringLiteral("m/d/yyyy");
        gStFechaCliente = c.antes;
        form.AsignarFormatoFecha(QStringLiteral("dd-mm-yyyy"));
        EXPECT_EQ(gStFechaCliente, c.despues);
        EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("dd-mm-yyyy"));
    }
    // The form's own button gets the format without being adopted by the test.
    EXPECT_EQ(form.DBQbe1->FormatoFecha(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(enForma->FormatoFecha(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(suelta.FormatoFecha(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_TRUE(ajena.FormatoFecha().isEmpty());
}

namespace {

// A derived form with one of each of the suite's components on it.
class FormaConComponentes : public FormaSinIngreso {
public:
    FormaConComponentes()
    {
        auto *layout = new QVBoxLayout(PnlCuerpo);
        // Gives each component a tool tip made from its name, so the text that later appears in
        // the hint panel tells which component put it there. It returns the plain widget, which is
        // why the navigators are cast back.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            w->setToolTip(QStringLiteral("hint de ") + QLatin1String(name));
            layout->addWidget(w);
            return w;
        };
        add(new TZPField(PnlCuerpo), "ZPField1");
        add(new TZNotas(PnlCuerpo), "ZNotas1");
        add(new TZsFecha(PnlCuerpo), "ZsFecha1");
        add(new TZPQuery(PnlCuerpo), "ZPQuery1");
        add(new TZsDivPol(PnlCuerpo), "ZsDivPol1");
        add(new TZsHora(PnlCuerpo), "ZsHora1");
        add(new TZSDBQbe(PnlCuerpo), "ZSDBQbe1");
        add(new TZNivel(PnlCuerpo), "ZNivel1");
        navegador = static_cast<TZNavegador *>(add(new TZNavegador(PnlCuerpo), "ZNavegador1"));
        propio = static_cast<TZNavegador *>(add(new TZNavegador(PnlCuerpo), "ZNavegador2"));
        // Hints set before the components are prepared: the standard ones may fill an empty list
        // but must not replace this one.
        propio->setHints(QStringList(12, QStringLiteral("propia")));
    }
    // Both navigators belong to PnlCuerpo, their parent; these pointers are only for reaching
    // them.
    TZNavegador *navegador;
    TZNavegador *propio;
};

// Delivers the event directly and at once, so the hint can be tested without a mouse or a visible
// window.
void entrar(QWidget *w)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
}

} // namespace

// Each suite button gets its glyph of two images, a fixed size of 28 by 28 and, for some kinds, a
// hint that shows in the panel while the pointer is over it. The buttons the form itself brings
// are left as they were.
TEST_F(PartesIngreso, PrepararComponentesGivesGlyphsSizesAndHints)
{
    FormaConComponentes form;
    // Taken before the call, to compare with afterwards.
    const QImage qbeAntes = form.DBQbe1->Glyph().toImage();
    form.PrepararComponentes();

    const struct {
        const char *componente;
        const char *recurso;
        bool hint;
    } casos[] = {
        {"ZPField1", "ZPFIELD", true}, {"ZNotas1", "NOTAS", true},     {"ZsFecha1", "FECHA", false},
        {"ZPQuery1", "ZPQUERY", true}, {"ZsDivPol1", "ZSDIVPOL", false}, {"ZsHora1", "ZSHORA", false},
        {"ZSDBQbe1", "QBE", true},     {"ZNivel1", "ZNIVEL", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.componente);
        // The suite's buttons share GlyphButton as a base, so one loop can check them all by name.
        auto *boton = form.findChild<GlyphButton *>(QLatin1String(c.componente));
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(boton->Glyph().toImage(), CargarBitmap(QLatin1String(c.recurso)).toImage());
        EXPECT_EQ(boton->NumGlyphs(), 2);
        EXPECT_EQ(boton->minimumSize(), QSize(28, 28));
        EXPECT_EQ(boton->maximumSize(), QSize(28, 28));
        // Puts the standing notice back before each button. For kinds without a hint the expected
        // caption is that notice, and a text left by the button before would spoil the check.
        form.RestaurarPanelHint();
        entrar(boton);
        EXPECT_EQ(form.PnlHint->caption(),
                  c.hint ? QStringLiteral("hint de ") + QLatin1String(c.componente) : TfrmFormaReporte::TextoAviso());
    }
    // The form's own selection button and notes button keep theirs.
    EXPECT_EQ(form.DBQbe1->Glyph().toImage(), qbeAntes);
    EXPECT_EQ(form.NotasPramix->NumGlyphs(), 1);

    EXPECT_EQ(form.navegador->maximumHeight(), 28);
    // This navigator had no hints of its own, so it takes the standard list, which is indexed by
    // button: entering nbNext shows the entry at that same index.
    EXPECT_EQ(form.navegador->Hints(), BtnHintOpcion());
    EXPECT_EQ(form.propio->Hints(), QStringList(12, QStringLiteral("propia"))) << "hints of its own stay";
    TNavButton *siguiente = form.navegador->button(TZNavegador::nbNext);
    form.RestaurarPanelHint();
    entrar(siguiente);
    EXPECT_EQ(form.PnlHint->caption(), BtnHintOpcion().value(TZNavegador::nbNext));
    // Leaving the button brings the standing notice back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(siguiente, &leave);
    EXPECT_EQ(form.PnlHint->caption(), TfrmFormaReporte::TextoAviso());
}

// Components take the values present at the moment of the call: the form's object name, the
// program and the user have to be set before it.
TEST_F(PartesIngreso, AsignarServidorComponentesGivesTheConnectionProgramAndUser)
{
    FormaConComponentes form;
    form.setObjectName(QStringLiteral("FrmPrueba"));
    gStPrograma = QStringLiteral("ZNmTalqo");
    gStUsuario = QStringLiteral("ana");
    form.AsignarServidorComponentes();

    EXPECT_EQ(form.findChild<TZPField *>()->Servidor(), form.DCOMCnction);
    auto *consulta = form.findChild<TZPQuery *>();
    EXPECT_EQ(consulta->Servidor(), form.DCOMCnction);
    EXPECT_EQ(consulta->Programa(), QStringLiteral("ZNmTalqo"));
    EXPECT_EQ(consulta->Usuario(), QStringLiteral("ana"));
    // Goes through all the notes buttons below the form, not just the one this test's form adds.
    // Each keeps its notes under the form's object name, and its tool tip is built from the
    // application's title.
    for (TZNotas *notas : form.findChildren<TZNotas *>()) {
        SCOPED_TRACE(notas->objectName().toStdString());
        EXPECT_EQ(notas->Servidor(), form.DCOMCnction);
        EXPECT_EQ(notas->Usuario(), QStringLiteral("ana"));
        EXPECT_EQ(notas->Forma(), QStringLiteral("FrmPrueba"));
        EXPECT_EQ(notas->toolTip(), QStringLiteral("Notas Título"));
    }
}

// The two new items go after the three export formats. QBE does no work of its own: it clicks the
// selection button, so menu and button share one path.
TEST_F(PartesIngreso, ConfigurarMenusAddsTheTwoItemsUnderExportar)
{
    FormaSinIngreso form;
    gStPrograma = QStringLiteral("ZNmTalqo");
    // A waiting cursor set beforehand makes it visible that the method puts the default one back.
    Application::instance().setCursor(Cursor::HourGlass);
    form.ConfigurarMenus();
    EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    EXPECT_EQ(form.pnlPrograma->caption(), QStringLiteral("ZNmTalqo"));

    QStringList items;
    // The portable form of a shortcut does not depend on the language of the machine.
    for (QAction *a : form.Exportar1->actions())
        items << a->text() + QLatin1Char('=') + a->shortcut().toString(QKeySequence::PortableText);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Texto="), QStringLiteral("Dbase="), QStringLiteral("Paradox="),
                                  QStringLiteral("Administrador de Tareas=Alt+Q"), QStringLiteral("QBE=Ctrl+Q")}));
    EXPECT_EQ(form.AdmonTareas1->parent(), &form);

    int clics = 0;
    QObject::connect(form.DBQbe1, &QAbstractButton::clicked, &contexto, [&] { ++clics; });
    form.QBE2->trigger();
    EXPECT_EQ(clics, 1) << "the QBE item clicks the selection button";
    // The handler called directly has to end in the same click as the menu item.
    form.QBE1Click(&form);
    EXPECT_EQ(clics, 2);

    // Stands in for the task manager's window. Its handle reaches the form through a global, and
    // the menu item brings that window back from its minimized state.
    QWidget tareas;
    tareas.showMinimized();
    gHAdmonTareas = tareas.winId();
    form.AdmonTareas1->trigger();
    EXPECT_FALSE(tareas.isMinimized());
    // The window is destroyed at the end of the test and limpiar() does not touch this global, so
    // the handle is dropped here.
    gHAdmonTareas = 0;
}

TEST_F(PartesIngreso, TheNotesGlyphSaysWhetherThereAreNotes)
{
    FakeServerRegistration fake(QStringLiteral("Test.Notas"));
    // The provider reads this variable at each request, so changing it is enough to switch from no
    // rows to one row.
    QString nota;
    fake.server().setProvider(QStringLiteral("DtsPTemporal"), [&](const QString &, const QList<ProviderParam> &) {
        return makeTable({FieldDef(QStringLiteral("TXT_NOTA"), ftString, 200)},
                         nota.isEmpty() ? QList<QList<Variant>>{} : QList<QList<Variant>>{{Variant(nota)}});
    });
    FormaSinIngreso form;
    // Has to be the name the fake server was registered under; that is how the connection finds
    // it.
    form.DCOMCnction->SetServerName(QStringLiteral("Test.Notas"));
    // Gives the notes button its connection, which it needs before it can ask for notes.
    form.AsignarServidorComponentes();

    // The icon reflects the moment of the call: it is asked for again after the note appears, and
    // only then does it change.
    form.ActualizarIconoNotas();
    EXPECT_EQ(form.NotasPramix->Glyph().toImage(), CargarBitmap(QStringLiteral("NOTAS")).toImage());
    nota = QStringLiteral("Revisar la quincena");
    form.ActualizarIconoNotas();
    EXPECT_EQ(form.NotasPramix->Glyph().toImage(), CargarBitmap(QStringLiteral("NOTASB")).toImage());
    EXPECT_EQ(form.NotasPramix->NumGlyphs(), 2);
}

namespace {

// A form on a fake server: the company row, the employees behind the grid and the selection
// button, and the company the server was told.
class CambioEmpresa : public PartesIngreso {
protected:
    // The base set-up comes first, as it empties the globals. The form is a member and already
    // exists by then, so what it needs from here on is set below.
    void SetUp() override
    {
        PartesIngreso::SetUp();
        fake.server().setMethod(QStringLiteral("AsignaEmpresa"), [this](std::span<Variant> args) {
            // Fails before the company is noted, so avisadas holds only the companies the server
            // accepted.
            if (fallaServidor)
                throw DatabaseError(QStringLiteral("servidor caído"));
            // The company arrives inside an array: it is the first element of the first argument,
            // and it has to be an integer, not a text.
            avisadas << args[0].at(0).toInt();
            EXPECT_EQ(args[0].at(0).varType(), varInteger);
            return Variant();
        });
        // Answers with the company asked for in the first parameter, so INI_EMPR reads EMP1 or
        // EMP2 and shows whether the row was really fetched again.
        fake.server().setProvider(QStringLiteral("DtsGnEmpre"), [](const QString &, const QList<ProviderParam> &p) {
            const int empresa = p.value(0).value.toInt();
            return makeTable({FieldDef(QStringLiteral("COD_EMPR"), ftSmallint), FieldDef(QStringLiteral("INI_EMPR"), ftString, 10),
                              FieldDef(QStringLiteral("NOM_EMPR"), ftString, 80), FieldDef(QStringLiteral("BMP_REPO"), ftBlob),
                              FieldDef(QStringLiteral("NIT_EMPR"), ftFloat), FieldDef(QStringLiteral("PAI_EMPR"), ftSmallint)},
                             {{Variant(empresa), Variant(QStringLiteral("EMP%1").arg(empresa)), Variant(QStringLiteral("Empresa")),
                               Variant::null(), Variant(1.0), Variant(169)}});
        });
        fake.server().setProvider(QStringLiteral("DtsPNmContr"), [this](const QString &texto, const QList<ProviderParam> &) {
            // Notes each request, so the tests can tell both the last text sent and that no
            // request was made.
            textos << texto;
            QList<QList<Variant>> filas;
            if (!texto.contains(QStringLiteral("1=0")))
                filas << QList<Variant>{Variant(1001.0), Variant(QStringLiteral("ANA")), Variant(QStringLiteral("x")),
                                        Variant::fromDateTime(45000), Variant(QStringLiteral("A"))};
            return makeTable({FieldDef(QStringLiteral("cod_empl"), ftFloat), FieldDef(QStringLiteral("nom_empl"), ftString, 25),
                              FieldDef(QStringLiteral("act_usua"), ftString, 8), FieldDef(QStringLiteral("act_hora"), ftDateTime),
                              FieldDef(QStringLiteral("act_esta"), ftString, 1)},
                             filas);
        });
        form.DCOMCnction->SetServerName(QStringLiteral("Test.Empresa"));
        empleados.setObjectName(QStringLiteral("QryEmpleados"));
        empleados.setRemoteServer(form.DCOMCnction);
        empleados.setProviderName(QStringLiteral("DtsPNmContr"));
        // Ends in a where clause, so further conditions can simply be added with AND, the 1=0 of
        // the reset among them.
        empleados.setCommandText(QStringLiteral("select cod_empl, nom_empl, act_usua, act_hora, act_esta from nm_contr where 1=1"));
        // The grid and the selection button work on the same dataset, so resetting the selection
        // also empties the grid.
        form.DtsFrm->setDataSet(&empleados);
        form.DBQbe1->SetDataset(&empleados);
        // Codes 1 and 2 stand at index 0 and 1. X is a code that cannot be read as a number.
        form.LlenarEmpresas({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("X")},
                            {QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Equis")});
    }

    // Moving the index does not run the handler, so it is called here. The list 1, 2, 1 of
    // notified companies holds only because it runs once for each choice.
    void elegir(int indice)
    {
        form.cmbEmpresa->setCurrentIndex(indice);
        form.cmbEmpresaChange(form.cmbEmpresa);
    }
    // Checks that the four panels of the status bar share one colour and returns it, so a caller
    // compares just once.
    QColor colorPaneles() const
    {
        for (Panel *p : {form.pnlUsuario, form.pnlPrograma, form.pnlEmpresa})
            EXPECT_EQ(p->color(), form.PnlHint->color()) << p->objectName().toStdString();
        return form.PnlHint->color();
    }

    // Declared before the form, so the fake server is still registered when the form and its
    // connection are destroyed.
    FakeServerRegistration fake{QStringLiteral("Test.Empresa")};
    FormaSinIngreso form;
    // Declared after the form, and so destroyed before the connection it reads through.
    ClientDataSet empleados;
    QList<int> avisadas;
    // Command texts received for the employees. The name hides the method textos() of the base
    // fixture.
    QStringList textos;
    bool fallaServidor = false;
};

} // namespace

// The colour compares the chosen company with the one of the login: with login 1, choosing 1 gives
// the button colour and choosing 2 the other one. The last step goes back to 1 to show that the
// normal colour returns.
TEST_F(CambioEmpresa, TellsTheServerResetsTheSelectionAndColoursTheStatusBar)
{
    gStEmpresaIngreso = QStringLiteral("1");
    const struct {
        int indice;
        TColor color;
    } pasos[] = {{0, clBtnFace}, {1, clInfoBk}, {0, clBtnFace}};
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.indice);
        elegir(p.indice);
        const int empresa = p.indice + 1;
        EXPECT_EQ(gStEmpresa, QString::number(empresa));
        EXPECT_EQ(Application::instance().tag(), empresa);
        EXPECT_EQ(avisadas.last(), empresa);
        EXPECT_EQ(form.DBQbe1->CodigoEmpresa(), QString::number(empresa));
        // The grid shows no rows until the user selects again.
        EXPECT_EQ(textos.last(), form.DBQbe1->TextoBase() + QStringLiteral(" AND 1=0 "));
        EXPECT_EQ(empleados.recordCount(), 0);
        EXPECT_EQ(form.dbtEmpresa->text(), QStringLiteral("EMP%1").arg(empresa));
        // The parameter keeps the type of the company column, although the code in the list is a
        // text.
        EXPECT_EQ(form.CdsGnEmpre->params().item(0).dataType(), ftSmallint);
        EXPECT_EQ(colorPaneles(), toQColor(p.color));
    }
    // Going back to the login company is told to the server like any other change.
    EXPECT_EQ(avisadas, (QList<int>{1, 2, 1}));
}

// Read as numbers both codes are 1, and the tag is indeed 1, but the colour is decided on the
// texts.
TEST_F(CambioEmpresa, CodesOfTheLoginAndOfTheListCompareAsTexts)
{
    gStEmpresaIngreso = QStringLiteral("01");
    elegir(0);
    EXPECT_EQ(Application::instance().tag(), 1);
    EXPECT_EQ(colorPaneles(), toQColor(clInfoBk)) << "«01» is not «1»";
}

// Shows the first steps of the change in order: the text goes to gStEmpresa, then it is converted
// to a number. With X the conversion throws, so the tag, the server and the data are not reached.
TEST_F(CambioEmpresa, ACodeThatIsNoNumberChangesOnlyTheText)
{
    // Starts from a valid company 2, so that a tag left unchanged can be told from one set to
    // zero.
    elegir(1);
    avisadas.clear();
    textos.clear();
    form.cmbEmpresa->setCurrentIndex(2);
    EXPECT_THROW(form.cmbEmpresaChange(form.cmbEmpresa), ConversionError);
    EXPECT_EQ(gStEmpresa, QStringLiteral("X"));
    EXPECT_EQ(Application::instance().tag(), 2) << "the current company stays";
    EXPECT_TRUE(avisadas.isEmpty());
    EXPECT_TRUE(textos.isEmpty());
}

// Shows where the server call stands in the change: after the tag, and before the selection, the
// company row and the colours. An error there leaves the tag on 2 while the rest still shows
// company 1.
TEST_F(CambioEmpresa, AFailedServerCallLeavesSelectionCompanyRowAndColours)
{
    gStEmpresaIngreso = QStringLiteral("1");
    elegir(0);
    // The choice just made left the grid on the 1=0 text, with no rows. Selecting again without a
    // condition brings one row back; without it a reset after the failure would go unnoticed.
    empleados.close();
    form.DBQbe1->Zquery(QString()); // a selection with rows
    ASSERT_EQ(empleados.recordCount(), 1);
    fallaServidor = true;
    textos.clear();
    form.cmbEmpresa->setCurrentIndex(1);
    EXPECT_THROW(form.cmbEmpresaChange(form.cmbEmpresa), DatabaseError);
    EXPECT_EQ(Application::instance().tag(), 2) << "set before the server is told";
    EXPECT_EQ(empleados.recordCount(), 1);
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ(form.DBQbe1->CodigoEmpresa(), QStringLiteral("1"));
    EXPECT_EQ(form.dbtEmpresa->text(), QStringLiteral("EMP1"));
    EXPECT_EQ(colorPaneles(), toQColor(clBtnFace));
}

// Opening the data also puts the default cursor back. For users of type A the three audit columns
// are added after those of the design; the others see the design alone.
TEST_F(CambioEmpresa, AbrirDatosGrillaOpensTheDataAndAddsTheAuditColumnsForTypeA)
{
    const QList<GridColumn> diseno{{QStringLiteral("cod_empl"), QString()}, {QStringLiteral("nom_empl"), QString()}};
    for (bool tipoA : {false, true}) {
        SCOPED_TRACE(tipoA ? "type A" : "other types");
        empleados.close();
        // Puts the design back in each pass, since the method adds to the columns it finds.
        form.DBGFrm->setColumns(diseno);
        gBoUsuarioTipoA = tipoA;
        Application::instance().setCursor(Cursor::HourGlass);
        form.AbrirDatosGrilla();
        EXPECT_TRUE(empleados.active());
        QStringList columnas;
        for (const GridColumn &c : form.DBGFrm->Columns())
            columnas << c.fieldName;
        QStringList esperadas{QStringLiteral("cod_empl"), QStringLiteral("nom_empl")};
        if (tipoA)
            esperadas << QStringLiteral("act_usua") << QStringLiteral("act_hora") << QStringLiteral("act_esta");
        EXPECT_EQ(columnas, esperadas);
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    }

    // Type A expects the audit fields in the data, and a dataset behind the grid.
    empleados.close();
    empleados.setCommandText(QStringLiteral("select cod_empl from nm_contr"));
    // Replaces the answer of the fixture's provider with a table that has no audit fields; the
    // missing fields are the cause of the error, not the lack of rows.
    fake.server().setRows(QStringLiteral("DtsPNmContr"), makeTable({FieldDef(QStringLiteral("cod_empl"), ftFloat)}, {}));
    EXPECT_THROW(form.AbrirDatosGrilla(), DatabaseError);
    form.DtsFrm->setDataSet(nullptr);
    EXPECT_THROW(form.AbrirDatosGrilla(), DatabaseError);
}
