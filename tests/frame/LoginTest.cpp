// The login that the window runs while the module starts, against the stand-in server on a demo
// database: what the user sees and what survives, for each way it can end.
#include "FormaSinIngreso.h"
#include "IngresoFixture.h"

#include "frame/ModuleState.h"
#include "frame/TfrmFormaReporte.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Variant.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataSource.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace pramix;

namespace {

// Must stay above kFallas: error() and errorGancho() read it while that table is being filled at
// start-up, and objects in one source file are initialised from top to bottom. The same text is
// also expected as the application title.
const QString kTitulo = QStringLiteral("Reporte Desprendible Quiroval");

// Builds the form in which the fixture records a dialog: kind, title and text with a bar between
// them. This one has no type name after the title, so it fits messages that did not pass through
// the form's hook.
QString error(const QString &texto)
{
    return QStringLiteral("error|") + kTitulo + QLatin1Char('|') + texto;
}

// What the error library shows for an error that reached the form's hook.
QString errorGancho(const char *tipo, const QString &texto)
{
    // The three values go in with one call, so a percent sign followed by a digit inside texto
    // would stay as it is. With tipo "X" the middle part becomes "Reporte Desprendible Quiroval
    // (X)".
    return QStringLiteral("error|%1 (%2)|%3").arg(kTitulo, QLatin1String(tipo), texto);
}

// Reads the live window through the global pointer, so it may be called only between iniciar and
// TerminarModulo.
QStringList empresas()
{
    return FrmNmTalqo->cmbEmpresa->Items();
}

// The menu and the session leave a token in both places.
void sesionDelMenu(IngresoTest &t, const QString &usuario)
{
    // Rows about a single token leave it by hand instead of calling this: either token alone lets
    // the login through, so having both would hide the loss of one.
    t.abrirSesion(usuario);
    t.dejarTokenParametros(QStringLiteral("t-parametros"));
    t.dejarTokenRegistro(QStringLiteral("t-registro"));
}

// Copies elements 0 to ultimo into a new array. The bound is included: ultimo = 10 gives 11
// elements, and reading [11] then fails. The answer must hold at least ultimo + 1 elements.
Variant recortada(const Variant &respuesta, int ultimo)
{
    Variant out = Variant::createArray(0, ultimo);
    for (int i = 0; i <= ultimo; ++i)
        out.setAt(i, respuesta.at(i));
    return out;
}

// One way the login can end. The test calls preparar before the start, compares mensajes and
// termina after it, and calls verificar last, while the window still exists.
struct Falla {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *nombre;
    // Leaves what the row needs and gives the host strings.
    std::function<HostStrings(IngresoTest &)> preparar;
    // Nothing: the row checks them itself.
    std::optional<QStringList> mensajes;
    // Whether the login asks for the program to end. The test looks only at whether there was a
    // request, not at how many.
    bool termina;
    // What survives.
    std::function<void(IngresoTest &)> verificar;
};

// The rows differ in how far the login gets, and each verificar looks at both sides of that point:
// what the earlier steps already left and what the later ones have not touched.
const Falla kFallas[] = {
    {"TipoDeUsuarioInvalido",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // The digits before the letter are the login company, here 12, and the letter is the user
         // type. X is refused as a type; session and tokens are in place, so they cannot be the
         // cause.
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("12X0000S"));
     },
     QStringList{error(QStringLiteral("Tipo de Usuario Invalido"))}, false,
     [](IngresoTest &t) {
         // Shown by the application's plain handler: the form's hook comes later.
         EXPECT_FALSE(Application::instance().onException());
         EXPECT_EQ(Application::instance().title(), kTitulo);
         // value(0) gives an empty string on a machine without an IPv4 address, where indexing an
         // empty list would be an error.
         EXPECT_EQ(gStDireccionIP, SystemInfo::ipv4Addresses().value(0));
         EXPECT_FALSE(FrmNmTalqo->DBQbe1->Flat());
         EXPECT_FALSE(FrmNmTalqo->DCOMCnction->connected());
         EXPECT_TRUE(t.servidor->llamadas.isEmpty());
     }},
    {"EmpresaQueNoEsNumero",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // The type letter A is found in third place, so this string passes the type check. What
         // stands before it, "X1", is then taken as the company number and does not convert.
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("X1A0000S"));
     },
     QStringList{errorGancho("C", QStringLiteral("'X1' is not a valid integer value"))}, false,
     [](IngresoTest &t) {
         // The connection is opened before the company number is converted, so this failure leaves
         // it open although the server never got a call.
         EXPECT_TRUE(FrmNmTalqo->DCOMCnction->connected());
         EXPECT_TRUE(t.servidor->llamadas.isEmpty()) << "refused before the login call";
         EXPECT_EQ(t.tokenParametros(), QStringLiteral("t-parametros"));
     }},
    {"CadenaDePermisosVacia",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // Without any letter the string is not refused as a wrong type, as X is in the first row.
         // It gets as far as the number conversion, which fails on the empty text after the
         // connection is open.
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QString());
     },
     QStringList{errorGancho("C", QStringLiteral("'' is not a valid integer value"))}, false,
     [](IngresoTest &t) {
         EXPECT_TRUE(FrmNmTalqo->DCOMCnction->connected());
         EXPECT_TRUE(t.servidor->llamadas.isEmpty());
     }},
    {"FallaLaConexion",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // Takes away what the connection needs to find the server. This has to happen before
         // iniciar, because the login connects during the start.
         t.registroRed.reset();
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     std::nullopt, false,
     [](IngresoTest &t) {
         // The rest of the text is left open, so only its beginning and the server name are
         // checked. errorGancho with an empty text gives exactly the part up to the last bar.
         const QStringList m = t.mensajes();
         // In a lambda ASSERT_EQ leaves only the lambda. That is enough here: it keeps m[0] from
         // being read on an empty list, and nothing follows verificar in the test.
         ASSERT_EQ(m.size(), 1);
         EXPECT_TRUE(m[0].startsWith(errorGancho("D", QString()))) << m[0].toStdString();
         EXPECT_TRUE(m[0].contains(QStringLiteral("ZNmTalqoBD.ZNmTalqo"))) << m[0].toStdString();
         EXPECT_FALSE(FrmNmTalqo->DCOMCnction->connected());
         EXPECT_EQ(t.tokenRegistro(), QStringLiteral("t-registro"));
     }},
    {"Codigo1",
     [](IngresoTest &t) {
         // The tokens are left without opening a session, since NADIE has no user in the demo
         // database. With valid-looking tokens present, the refusal can only be about the user.
         t.dejarTokenParametros(QStringLiteral("t-parametros"));
         t.dejarTokenRegistro(QStringLiteral("t-registro"));
         return IngresoTest::anfitrion(QStringLiteral("NADIE"), QStringLiteral("1A0000S"));
     },
     QStringList{errorGancho("X", QStringLiteral("Error al iniciar sesión: El usuario NADIE no existe"))}, false,
     [](IngresoTest &t) {
         EXPECT_TRUE(FrmNmTalqo->DCOMCnction->connected());
         // A refusal for an unknown user leaves both tokens usable; in the rows that succeed, the
         // token is emptied.
         EXPECT_EQ(t.tokenParametros(), QStringLiteral("t-parametros")) << "tokens not consumed";
         EXPECT_EQ(t.tokenRegistro(), QStringLiteral("t-registro"));
     }},
    {"Codigo2SinToken",
     [](IngresoTest &) { return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S")); },
     QStringList{errorGancho("X", QStringLiteral("No ha ejecutado el programa a través del Menú PRAMIX RUD o el tiempo de "
                                      "sesión ha sido superado."))},
     false,
     [](IngresoTest &t) {
         // The fixture gives this marker when the key is missing, as distinct from the empty
         // string that a used token leaves behind. It shows that a refused login does not write to
         // the registry.
         EXPECT_EQ(t.tokenRegistro(), QStringLiteral("<no key>")) << "the key is never created";
         // The computer name is stored before the refusal, so it is there although the login
         // failed.
         EXPECT_FALSE(FrmNmTalqo->gStMaquina.isEmpty());
         EXPECT_TRUE(empresas().isEmpty());
     }},
    {"Codigo2ConTokensVacios",
     [](IngresoTest &t) {
         // The key exists but holds nothing, which is also its state after a token was used. It
         // must count as no token, with the same message as a missing key.
         t.dejarTokenRegistro(QString());
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{errorGancho("X", QStringLiteral("No ha ejecutado el programa a través del Menú PRAMIX RUD o el tiempo de "
                                      "sesión ha sido superado."))},
     false, [](IngresoTest &) { EXPECT_TRUE(empresas().isEmpty()); }},
    {"Codigo2SoloTokenDeParametros",
     [](IngresoTest &t) {
         // No session is opened and the registry stays without a token, so this value alone must
         // carry the login.
         t.dejarTokenParametros(QStringLiteral("t-parametros"));
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{}, false,
     [](IngresoTest &t) {
         EXPECT_EQ(empresas().size(), 3);
         EXPECT_TRUE(t.tokenParametros().isEmpty()) << "consumed";
     }},
    {"Codigo2SoloTokenDeRegistro",
     [](IngresoTest &t) {
         // The counterpart of the row above: now the registry alone must be enough, without a
         // token in the parameters.
         t.dejarTokenRegistro(QStringLiteral("t-registro"));
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{}, false,
     [](IngresoTest &t) {
         EXPECT_EQ(empresas().size(), 3);
         // Using the token empties the value but keeps the key; a deleted key would read as "<no
         // key>" and fail here.
         EXPECT_EQ(t.tokenRegistro(), QString()) << "consumed";
     }},
    {"FaltaUnElementoDeLaRespuesta",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // Keeps [0] to [10], so the login works through the first elements and then fails on
         // [11]. Globals filled before that point keep their new values; nothing is rolled back.
         t.servidor->reescribirRespuesta = [](Variant &r) { r = recortada(r, 10); };
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{errorGancho("X", QStringLiteral("Variant or safe array index out of bounds"))}, false,
     [](IngresoTest &) {
         EXPECT_EQ(gStMotor, QStringLiteral("SQLITE")) << "answer [0] is read before [11]";
         // A complete answer replaces the part after the type letter, as ProgramaNoPermitido
         // shows. Here the login fails before that step.
         EXPECT_EQ(gStPermisos, QStringLiteral("1A0000S")) << "the host's string stays";
         EXPECT_TRUE(empresas().isEmpty());
     }},
    {"RespuestaVacia",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // This is no array at all, so the very first read fails, with the same message as an
         // array that is too short. That is why gStMotor is still empty here and filled in the row
         // above.
         t.servidor->reescribirRespuesta = [](Variant &r) { r = Variant(); };
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{errorGancho("X", QStringLiteral("Variant or safe array index out of bounds"))}, false,
     [](IngresoTest &) {
         EXPECT_TRUE(gStMotor.isEmpty());
         EXPECT_TRUE(empresas().isEmpty());
     }},
    {"ElementoQueNoConvierte",
     [](IngresoTest &t) {
         sesionDelMenu(t, QStringLiteral("DEMOA"));
         // The array keeps its length, so the bounds are fine and only the conversion of [6] to
         // Boolean can fail.
         t.servidor->reescribirRespuesta = [](Variant &r) { r.setAt(6, Variant(QStringLiteral("quizás"))); };
         return IngresoTest::anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"));
     },
     QStringList{errorGancho("X", QStringLiteral("Could not convert variant of type (UnicodeString) into type (Boolean)"))},
     false,
     [](IngresoTest &) {
         EXPECT_EQ(FrmNmTalqo->NotasPramix->Servidor(), FrmNmTalqo->DCOMCnction) << "servers given before [6]";
         EXPECT_TRUE(empresas().isEmpty());
     }},
    {"SinUsuario",
     [](IngresoTest &t) {
         t.dejarTokenParametros(QStringLiteral("t-parametros"));
         // With no user the login shows its message and asks to end, before it stores anything
         // from an answer. The window is still created and handed to the host, as in the other
         // rows.
         return IngresoTest::anfitrion(QString(), QStringLiteral("1A0000S"));
     },
     QStringList{error(QStringLiteral("PramiX\rNo Existe Usuario de Conexión a PramiX!!"))}, true,
     [](IngresoTest &) {
         EXPECT_TRUE(FrmNmTalqo->pnlUsuario->caption().isEmpty());
         EXPECT_TRUE(gStMotor.isEmpty()) << "nothing further runs";
         EXPECT_TRUE(empresas().isEmpty());
     }},
    {"AccesoBloqueado",
     [](IngresoTest &t) {
         // The flag blocks the user and the second column supplies the text shown, so the expected
         // message holds exactly this text after the "PramiX" line. The change must be in the
         // database before the login reads it.
         t.sql(QStringLiteral("UPDATE sv_usuar SET ind_bloq = 'S', men_bloq = 'Usuario en vacaciones' "
                              "WHERE cod_usua = 'DEMOD'"));
         sesionDelMenu(t, QStringLiteral("DEMOD"));
         return IngresoTest::anfitrion(QStringLiteral("DEMOD"), QStringLiteral("1D0000N"));
     },
     QStringList{error(QStringLiteral("PramiX\rUsuario en vacaciones"))}, true,
     [](IngresoTest &) {
         EXPECT_TRUE(gStMotor.isEmpty()) << "nothing further runs";
         EXPECT_TRUE(empresas().isEmpty());
         // The notes button gets its server only after the block is checked; in
         // ElementoQueNoConvierte, which gets further, it is already set.
         EXPECT_EQ(FrmNmTalqo->NotasPramix->Servidor(), nullptr);
     }},
    {"ProgramaNoPermitido",
     [](IngresoTest &t) {
         // The host's string ends in S and this one in N. The row shows that the database decides,
         // not what the host passed in.
         t.sql(QStringLiteral("UPDATE sv_usuar SET per_usua = '0000N' WHERE cod_usua = 'DEMOC'"));
         sesionDelMenu(t, QStringLiteral("DEMOC"));
         return IngresoTest::anfitrion(QStringLiteral("DEMOC"), QStringLiteral("1C0000S"));
     },
     QStringList{QStringLiteral("none|") + kTitulo + QStringLiteral("|El usuario No Tiene Permisos Para Acceder Al programa")},
     true,
     [](IngresoTest &) {
         // The company and type "1C" come from the host and "0000N" from per_usua, which replaced
         // the host's "0000S".
         EXPECT_EQ(gStPermisos, QStringLiteral("1C0000N"));
         // The remaining steps still ran.
         EXPECT_EQ(empresas().size(), 1);
         // Unlike the other two rows that ask to end, this one does not stop the login: menus and
         // engine line are still filled after the message.
         EXPECT_NE(FrmNmTalqo->AdmonTareas1, nullptr);
         EXPECT_FALSE(FrmNmTalqo->InfoBde->text().isEmpty());
     }},
    {"SinEmpresas",
     [](IngresoTest &t) {
         // Leaves a valid user with no company. The login succeeds on the server but cannot choose
         // a company, and it stops there without asking to end.
         t.sql(QStringLiteral("DELETE FROM sv_usemp WHERE cod_usua = 'DEMOD'"));
         sesionDelMenu(t, QStringLiteral("DEMOD"));
         return IngresoTest::anfitrion(QStringLiteral("DEMOD"), QStringLiteral("1D0000N"));
     },
     QStringList{error(QStringLiteral("El Usuario \"DEMOD\" no tiene permisos para la(s) empresa(s) del sistema."))}, false,
     [](IngresoTest &) {
         EXPECT_TRUE(empresas().isEmpty());
         EXPECT_EQ(FrmNmTalqo->AdmonTareas1, nullptr) << "no menus";
         EXPECT_TRUE(FrmNmTalqo->InfoBde->text().isEmpty());
         // The test sets this format before the start, and a full login changes it to dd/mm/yyyy.
         // Finding it unchanged proves that the login stopped earlier.
         EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("m/d/yyyy")) << "no date format";
         // The tag carries the number of the chosen company, so 0 means that none was set.
         EXPECT_EQ(Application::instance().tag(), 0);
     }},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Falla.
// Without it a failed row would be printed as raw bytes.
void PrintTo(const Falla &c, std::ostream *os)
{
    *os << c.nombre;
}

class FallaIngreso : public IngresoTest, public ::testing::WithParamInterface<Falla> {};

} // namespace

// A failure inside the login must not reach the host as an exception or an empty handle. Even the
// rows that ask to end must return a visible window, since the request is only counted here.
TEST_P(FallaIngreso, ShowsItsMessagesAndTheHostStillGetsTheWindow)
{
    const Falla &c = GetParam();
    // Process-wide state, set again for each row so that a format left by an earlier login cannot
    // decide the result.
    formatSettings().shortDateFormat = QStringLiteral("m/d/yyyy");
    const HostStrings host = c.preparar(*this);
    const WId handle = iniciar(host);

    // Stops the test here, because the checks below and verificar use the pointer without testing
    // it.
    ASSERT_NE(FrmNmTalqo, nullptr);
    EXPECT_EQ(QWidget::find(handle), FrmNmTalqo);
    EXPECT_TRUE(FrmNmTalqo->isVisible());
    // A row without a value skips the comparison. An empty list is different: it demands that no
    // message was shown.
    if (c.mensajes) {
        EXPECT_EQ(mensajes(), *c.mensajes);
    }
    EXPECT_EQ(terminaciones > 0, c.termina);
    c.verificar(*this);
}

INSTANTIATE_TEST_SUITE_P(Fallas, FallaIngreso, ::testing::ValuesIn(kFallas),
                         [](const ::testing::TestParamInfo<Falla> &caso) { return std::string(caso.param.nombre); });

// The registry token is left once and the module is started twice. The first login uses it up, so
// the second finds an empty value and is refused, although the host passes the same strings.
TEST_F(IngresoTest, ARegistryTokenServesOneStartOnly)
{
    dejarTokenRegistro(QStringLiteral("t-registro"));
    iniciar(anfitrion(QStringLiteral("DEMOD"), QStringLiteral("2D0000N")));
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(empresas().size(), 2);
    // The first window has to be gone before the second start, or empresas() could not tell the
    // two apart.
    TerminarModulo();

    iniciar(anfitrion(QStringLiteral("DEMOD"), QStringLiteral("2D0000N")));
    // The list was empty after the first start, so this single message belongs to the second.
    EXPECT_EQ(mensajes(), QStringList{errorGancho("X", QStringLiteral("No ha ejecutado el programa a través del Menú "
                                                                      "PRAMIX RUD o el tiempo de sesión ha sido "
                                                                      "superado."))});
    EXPECT_TRUE(empresas().isEmpty());
}

namespace {

// A login that succeeds, with what the window must show afterwards.
struct Usuario {
    const char *nombre;
    QString usuario, permisos;
    QStringList empresas; // the chosen one starred
    // The number of the chosen company. It is compared with the application tag, gStEmpresa, the
    // call to the server, the company row and DBQbe1, which must all agree.
    int actual;
    // Type A gets the audit columns and an unrestricted DBQbe1; the other types get neither.
    bool tipoA;
    TColor paneles; // info background: another company than the login's
};

// The digit before the letter in permisos is the login company. "2D0000N" must choose company 2
// although company 1 comes first in the list, while "3C0000S" names one that DEMOC lacks and falls
// back to 1.
const Usuario kUsuarios[] = {
    {"TipoA", QStringLiteral("DEMOA"), QStringLiteral("1A0000S"),
     {QStringLiteral("*Comercializadora Andina del Café S.A.S."), QStringLiteral("Textiles Montaña Azul Ltda."),
      QStringLiteral("Servicios Logísticos El Dorado S.A.")},
     1, true, clBtnFace},
    {"TipoD", QStringLiteral("DEMOD"), QStringLiteral("2D0000N"),
     {QStringLiteral("Comercializadora Andina del Café S.A.S."), QStringLiteral("*Textiles Montaña Azul Ltda.")}, 2,
     false, clBtnFace},
    {"TipoC", QStringLiteral("DEMOC"), QStringLiteral("1C0000S"), {QStringLiteral("*Comercializadora Andina del Café S.A.S.")},
     1, false, clBtnFace},
    // A login company that is not the user's: the first one is chosen, in the other colour.
    {"EmpresaDeIngresoAjena", QStringLiteral("DEMOC"), QStringLiteral("3C0000S"),
     {QStringLiteral("*Comercializadora Andina del Café S.A.S.")}, 1, false, clInfoBk},
};

void PrintTo(const Usuario &c, std::ostream *os)
{
    *os << c.nombre;
}

class UsuarioIngresa : public IngresoTest, public ::testing::WithParamInterface<Usuario> {};

// Marks the chosen company so that one comparison covers both the list and the selection. The star
// goes into a copy, not into the combo box. With no selection the index is -1 and nothing is
// marked, which makes the comparison fail cleanly.
QStringList marcadas()
{
    QStringList out = empresas();
    const int i = FrmNmTalqo->cmbEmpresa->currentIndex();
    if (i >= 0)
        out[i].prepend(QLatin1Char('*'));
    return out;
}

} // namespace

TEST_P(UsuarioIngresa, TheWindowIsReadyOnTheLoginCompany)
{
    const Usuario &u = GetParam();
    // These differ from what the server sends, so finding the server's format afterwards proves
    // that the login set it. They are also the formats in which the client date below is written.
    formatSettings().shortDateFormat = QStringLiteral("m/d/yyyy");
    formatSettings().dateSeparator = QLatin1Char('/');
    formatSettings().longTimeFormat = QStringLiteral("hh:nn:ss");
    sesionDelMenu(*this, u.usuario);
    HostStrings host = anfitrion(u.usuario, u.permisos);
    // Only readable as month first, since there is no month 30. The login must therefore parse it
    // before it switches the process to the server's day-first format.
    host.versionFecha = QStringLiteral("5.2;7/30/2024 10:00");
    iniciar(host);

    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(terminaciones, 0);
    TFrmNmTalqo &f = *FrmNmTalqo;
    EXPECT_EQ(f.InfoBde->text(),
              QStringLiteral("    Motor :SQLITE  Base : nomina.sqlite  Servidor : localhost     Protocolo: TCP"));
    EXPECT_EQ(f.pnlUsuario->caption(), SystemInfo::logonName() + QLatin1Char(':') + u.usuario);
    EXPECT_EQ(f.pnlPrograma->caption(), QStringLiteral("ZNmTalqo"));
    EXPECT_EQ(marcadas(), u.empresas);
    // The tag is how the rest of the application learns the current company.
    EXPECT_EQ(Application::instance().tag(), u.actual);
    EXPECT_EQ(gStEmpresa, QString::number(u.actual));
    EXPECT_EQ(gBoUsuarioTipoA, u.tipoA);
    EXPECT_EQ(Application::instance().title(), kTitulo);

    // The server heard the login and the company, and nothing about DCOM.
    EXPECT_EQ(servidor->llamadas,
              (QStringList{QStringLiteral("ProgramLogin"), QStringLiteral("AsignaEmpresa(%1)").arg(u.actual)}));
    // The company row in the status bar; its colour says whether it is the login's company.
    EXPECT_TRUE(f.CdsGnEmpre->active());
    EXPECT_EQ(f.CdsGnEmpre->fieldByName(QStringLiteral("COD_EMPR")).asInteger(), u.actual);
    EXPECT_FALSE(f.dbtEmpresa->text().isEmpty());
    for (Panel *p : {f.PnlHint, f.pnlUsuario, f.pnlPrograma, f.pnlEmpresa})
        EXPECT_EQ(p->color(), toQColor(u.paneles)) << p->objectName().toStdString();

    // The employee grid is open and empty until the user selects; type A sees the audit columns.
    ASSERT_NE(f.DtsFrm->dataSet(), nullptr);
    EXPECT_TRUE(f.DtsFrm->dataSet()->active());
    EXPECT_EQ(f.DtsFrm->dataSet()->recordCount(), 0);
    QStringList columnas;
    for (const GridColumn &c : f.DBGFrm->Columns())
        columnas << c.fieldName;
    const QStringList auditoria{QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")};
    // For type A place and order count: the three must be the last columns. For the others they
    // must be absent wherever they might stand.
    if (u.tipoA) {
        EXPECT_EQ(columnas.mid(columnas.size() - 3), auditoria);
    } else {
        for (const QString &a : auditoria)
            EXPECT_FALSE(columnas.contains(a)) << a.toStdString();
    }
    EXPECT_EQ(f.DBQbe1->CodigoEmpresa(), QString::number(u.actual));
    EXPECT_EQ(f.DBQbe1->SinRestriccion(), u.tipoA);

    // The server's date format for the whole process; the client date rewritten in it.
    EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(f.DBQbe1->FormatoFecha(), QStringLiteral("dd/mm/yyyy"));
    // "7/30/2024 10:00" read with m/d/yyyy becomes "30/07/2024" in dd/mm/yyyy, and the seconds are
    // added because the time format is hh:nn:ss.
    EXPECT_EQ(gStFechaCliente, QStringLiteral("30/07/2024 10:00:00"));

    // The rest of the answer.
    EXPECT_EQ(gStMotor, QStringLiteral("SQLITE"));
    // gSmPosTipo counts from 1 and mid from 0, hence the subtraction. On the right a fixed 1 is
    // enough, because the rows use one-digit companies: in "2D0000N" it gives D.
    EXPECT_EQ(gStPermisos.mid(gSmPosTipo - 1, 1), u.permisos.mid(1, 1));
    EXPECT_EQ(f.gStSvrVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(f.gStSvrDate, QStringLiteral("31/07/2024"));
    // Comes from element [14] of the answer; RespuestaDelServidor covers answers where it is
    // missing or 0.
    EXPECT_EQ(f.gSmCantHilos, 4);
    EXPECT_FALSE(f.TrazaActiva());
    EXPECT_GT(gInDatoLogin12, 0) << "the session number";
    EXPECT_EQ(gStBaseDatos, QStringLiteral("nomina.sqlite"));
    EXPECT_EQ(gStServidorBD, QStringLiteral("localhost"));
    EXPECT_EQ(f.gStMaquina, SystemInfo::computerName());

    // Menus and the notes button.
    const QList<QAction *> exportar = f.Exportar1->actions();
    // The entries are looked up from the end, since the login adds them after those already in the
    // menu. With fewer than two actions the index below would be out of range.
    ASSERT_GE(exportar.size(), 2);
    EXPECT_EQ(exportar[exportar.size() - 2]->text(), QStringLiteral("Administrador de Tareas"));
    EXPECT_EQ(exportar[exportar.size() - 2]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Q));
    EXPECT_EQ(exportar.last()->text(), QStringLiteral("QBE"));
    EXPECT_EQ(exportar.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(f.NotasPramix->toolTip(), QStringLiteral("Notas ") + kTitulo);
    EXPECT_EQ(f.NotasPramix->Forma(), QStringLiteral("FrmNmTalqo"));
    EXPECT_EQ(f.NotasPramix->Usuario(), u.usuario);
    EXPECT_EQ(f.NotasPramix->NumGlyphs(), 2);
}

INSTANTIATE_TEST_SUITE_P(Demo, UsuarioIngresa, ::testing::ValuesIn(kUsuarios),
                         [](const ::testing::TestParamInfo<Usuario> &caso) { return std::string(caso.param.nombre); });

// With DCOM the server must be told the protocol and computer before the login call, so the order
// of the two calls is what counts. With TCP the first call is absent, as the exact list in the
// test above shows.
TEST_F(IngresoTest, DcomAsksTheServerForTheComputerFirst)
{
    sesionDelMenu(*this, QStringLiteral("DEMOA"));
    iniciar(anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S"), QStringLiteral("DCOM")));
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
    // value() returns an empty string for a missing call, so a short list fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(servidor->llamadas.value(0), QStringLiteral("Set_Appserver(DCOM,SRVAPP)"));
    EXPECT_EQ(servidor->llamadas.value(1), QStringLiteral("ProgramLogin"));
    EXPECT_TRUE(FrmNmTalqo->InfoBde->text().endsWith(QStringLiteral("     Protocolo: DCOM")));
}

namespace {

// Answers that older or other servers give.
struct Respuesta {
    const char *nombre;
    // Changes the server's real answer just before the login reads it, so each row states only
    // what differs from the demo answer.
    std::function<void(Variant &)> reescribir;
    QString linea;
    qint16 hilos;
    bool traza;
    std::optional<TColor> motor; // nothing: the square keeps its colour
};

// Elements [0] to [2] feed the engine line, [14] is the thread count and [15] the trace switch.
// Cut after [13], the answer is still accepted, with 1 thread and no trace; cut after [14] it
// gives 4 threads and no trace. A count of 0 is raised to 1.
const Respuesta kRespuestas[] = {
    {"CatorceElementos", [](Variant &r) { r = recortada(r, 13); },
     QStringLiteral("    Motor :SQLITE  Base : nomina.sqlite  Servidor : localhost     Protocolo: TCP"), 1, false, {}},
    {"QuinceElementos", [](Variant &r) { r = recortada(r, 14); },
     QStringLiteral("    Motor :SQLITE  Base : nomina.sqlite  Servidor : localhost     Protocolo: TCP"), 4, false, {}},
    {"CeroHilosEsUno", [](Variant &r) { r.setAt(14, Variant(short(0))); },
     QStringLiteral("    Motor :SQLITE  Base : nomina.sqlite  Servidor : localhost     Protocolo: TCP"), 1, false, {}},
    {"Oracle",
     [](Variant &r) {
         // For this engine the line leaves the base empty and shows [1] as the server. "SRV1" in
         // [2] must therefore not appear.
         r.setAt(0, Variant(QStringLiteral("ORA")));
         r.setAt(1, Variant(QStringLiteral("NOMINA")));
         r.setAt(2, Variant(QStringLiteral("SRV1")));
     },
     QStringLiteral("    Motor :ORA  Base :   Servidor : NOMINA     Protocolo: TCP"), 4, false, RGB(255, 0, 0)},
    {"SqlServer",
     [](Variant &r) {
         // The same [1] and [2] as in the Oracle row, but here they are shown in their own places:
         // base NOMINA, server SRV1.
         r.setAt(0, Variant(QStringLiteral("MSSQL")));
         r.setAt(1, Variant(QStringLiteral("NOMINA")));
         r.setAt(2, Variant(QStringLiteral("SRV1")));
     },
     QStringLiteral("    Motor :MSSQL  Base : NOMINA  Servidor : SRV1     Protocolo: TCP"), 4, false, RGB(0, 0, 255)},
    {"PostgresConTraza",
     [](Variant &r) {
         // Base and server stay those of the demo database, so the row isolates the engine's
         // colour and the trace switch.
         r.setAt(0, Variant(QStringLiteral("PG")));
         r.setAt(15, Variant(true));
     },
     QStringLiteral("    Motor :PG  Base : nomina.sqlite  Servidor : localhost     Protocolo: TCP"), 4, true,
     RGB(255, 255, 6)},
};

void PrintTo(const Respuesta &c, std::ostream *os)
{
    *os << c.nombre;
}

class RespuestaDelServidor : public IngresoTest, public ::testing::WithParamInterface<Respuesta> {};

} // namespace

TEST_P(RespuestaDelServidor, SetsTheEngineLineThreadsAndTrace)
{
    const Respuesta &c = GetParam();
    sesionDelMenu(*this, QStringLiteral("DEMOA"));
    // Has to be set before iniciar, which makes the login call and reads the answer before it
    // returns.
    servidor->reescribirRespuesta = c.reescribir;
    iniciar(anfitrion(QStringLiteral("DEMOA"), QStringLiteral("1A0000S")));

    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FrmNmTalqo->InfoBde->text(), c.linea);
    EXPECT_EQ(FrmNmTalqo->gSmCantHilos, c.hilos);
    EXPECT_EQ(FrmNmTalqo->TrazaActiva(), c.traza);
    // A second form, not started through iniciar, supplies the colour the square has from the
    // beginning. Rows without an engine colour are compared with that instead of a fixed value.
    const FormaSinIngreso nueva;
    EXPECT_EQ(FrmNmTalqo->pnlMotor->color(), c.motor ? toQColor(*c.motor) : nueva.pnlMotor->color());
}

INSTANTIATE_TEST_SUITE_P(Respuestas, RespuestaDelServidor, ::testing::ValuesIn(kRespuestas),
                         [](const ::testing::TestParamInfo<Respuesta> &caso) { return std::string(caso.param.nombre); });
