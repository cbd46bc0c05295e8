// The base form's show handler: the login on the application server.
#include "frame/TfrmFormaReporte.h"

#include "frame/ModuleState.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SuiteFolder.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/UserSettingsStore.h"
#include "platform/core/Variant.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZSDBQbe.h"

#include <QFile>

#include <dlfcn.h>

namespace {

// The token that the menu leaves in its parameter library. The library stays loaded, as the
// menu keeps its text there.
QString ConsumirTokenParametros()
{
    // Kept across calls so the library is loaded once. A failed load leaves it null, and the next
    // login tries again.
    static void *biblioteca = nullptr;
    if (!biblioteca) {
        const QString ruta = pramix::SuiteFolder::libraryPath(QStringLiteral("ZOpParams"));
        if (ruta.isEmpty())
            return {};
        // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
        // library's symbols from being used to resolve those of others.
        biblioteca = dlopen(QFile::encodeName(ruta).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!biblioteca)
            return {};
    }
    auto leer = reinterpret_cast<const char16_t *(*)()>(dlsym(biblioteca, "GetParams"));
    auto escribir = reinterpret_cast<void (*)(const char16_t *)>(dlsym(biblioteca, "SetParams"));
    // Both functions are required before anything is read, so a token is never taken without also
    // being emptied.
    if (!leer || !escribir)
        return {};
    const char16_t *texto = leer();
    // Copied before SetParams replaces the text it points to.
    const QString token = texto ? QString::fromUtf16(texto) : QString();
    // Emptied after reading: another login finds no token here until a new one is set.
    escribir(u"");
    return token;
}

// The token that the menu leaves in the user's settings; read and emptied when the key exists,
// which is never created here.
QString ConsumirTokenRegistro()
{
    const QString clave = QStringLiteral("CoSymUndoAsq");
    const QString valor = QStringLiteral("CusVerZ");
    pramix::UserSettingsStore store;
    // Closes the key on every way out, the early return and exceptions included. It is declared
    // after the store, so it is destroyed first, while the store still exists.
    struct Cierre {
        pramix::UserSettingsStore &s;
        ~Cierre() { s.closeKey(); }
    } cierre{store};
    if (!store.keyExists(clave) || !store.openKey(clave, false))
        return {};
    const QString token = store.readString(valor);
    // The value is emptied but not deleted, so the next read gives an empty token, which counts as
    // absent.
    store.writeString(valor, QString());
    return token;
}

} // namespace

// Runs the whole login in a fixed order: prepare the form, connect, call ProgramLogin, then check
// tokens, access and program permissions. A code of 1, or of 2 without a token, raises an
// exception; a refused access ends the application. Of the answer, elements 3 to 5 go to
// ValidarAcceso, 0 and 11 are kept in globals, 6 tells whether the user has companies, and
// PrepararEmpresasIngreso reads the others.
void TfrmFormaReporte::FormCreate(QObject *)
{
    using pramix::Variant;
    pramix::Application &app = pramix::Application::instance();

    app.setTitle(NotasPramix->TituloForma());
    const QStringList direcciones = ObtenerDireccionesIP();
    // Empty when the machine reports no IPv4 address; the login is still attempted.
    gStDireccionIP = direcciones.isEmpty() ? QString() : direcciones.first();
    DBQbe1->setFlat(false);
    PrepararComponentes();
    // Must come before open and before the arguments are built: it sets the connection's target
    // and fills the user, company and user type sent to the server.
    ConfigurarConexion();
    AsignarEventosAplicacion();

    DCOMCnction->open();
    pramix::AppServer servidor = DCOMCnction->appServer();
    if (gStProtocolo == QLatin1String("DCOM"))
        // Copies: the server gets the texts, never the module's own variables.
        servidor.call(QStringLiteral("Set_Appserver"), QString(gStProtocolo), QString(gStComputador));

    // The bounds are inclusive, so 0 to 7 makes eight elements. The server receives them by
    // position, so their order is part of the call's contract.
    Variant argumentos = Variant::createArray(0, 7);
    argumentos.setAt(0, Variant(gStDatoHost3));
    argumentos.setAt(1, Variant(gStUsuario));
    argumentos.setAt(2, Variant(gStDatoHost6));
    argumentos.setAt(3, Variant(gStTipoUsuario));
    // The company travels as a number. An empty or non-numeric gStEmpresa fails here, before the
    // server is called.
    argumentos.setAt(4, Variant(pramix::StrToInt(gStEmpresa)));
    argumentos.setAt(5, Variant(gStPrograma));
    argumentos.setAt(6, Variant(gStDireccionIP));
    argumentos.setAt(7, Variant(gStProtocolo));
    Variant respuesta;
    QString error;
    const int codigo = servidor.call(QStringLiteral("ProgramLogin"), argumentos, respuesta, error).toInt();
    if (codigo == 1)
        throw pramix::Exception(QStringLiteral("Error al iniciar sesión: ") + error);

    ObtenerNombreMaquina();
    // Both tokens are consumed at every login; only their presence counts.
    const bool tokenParametros = !ConsumirTokenParametros().isEmpty();
    // Both results are stored before the test below; calling the functions inside the && would
    // skip the second one whenever the first decided the condition, and leave its token
    // unconsumed.
    const bool tokenRegistro = !ConsumirTokenRegistro().isEmpty();
    if (codigo == 2 && !tokenParametros && !tokenRegistro)
        throw pramix::Exception(QStringLiteral("No ha ejecutado el programa a través del Menú PRAMIX RUD o el tiempo "
                                               "de sesión ha sido superado."));

    if (!ValidarAcceso(pramix::VarToStr(respuesta.at(3)), respuesta.at(4).toBool(), respuesta.at(5).toBool())) {
        app.terminate();
        return;
    }
    app.setTitle(NotasPramix->TituloForma());
    gStMotor = pramix::VarToStr(respuesta.at(0));
    // Replaces the host's permission text with the server's. gSmPosTipo still holds the position
    // found in the host's text, and ValidarPermisosPrograma combines the two.
    gStPermisos = pramix::VarToStr(respuesta.at(11));
    ValidarPermisosPrograma();
    AsignarServidorComponentes();

    if (respuesta.at(6).toBool()) {
        PrepararEmpresasIngreso(respuesta);
    } else {
        pramix::messageBox(QStringLiteral("El Usuario \"") + gStUsuario
                               + QStringLiteral("\" no tiene permisos para la(s) empresa(s) del sistema."),
                           app.title(), pramix::MessageIcon::Error);
    }
}

QStringList TfrmFormaReporte::ObtenerDireccionesIP()
{
    return pramix::SystemInfo::ipv4Addresses();
}

// Derives the user, company and user type from what the host supplied, then points the connection
// at the server for the chosen protocol. It must see the host's gStPermisos, so it has to run
// before the login answer overwrites it.
void TfrmFormaReporte::ConfigurarConexion()
{
    gStUsuarioRed = pramix::SystemInfo::logonName().left(254);

    gStUsuario.clear();
    gStEmpresa.clear();
    // Without a host user gStUsuario stays empty, and ValidarAcceso later refuses the login.
    if (!gStUsuarioHost.isEmpty()) {
        gStUsuario = gStUsuarioHost;
        pnlUsuario->setCaption(gStUsuarioRed + QLatin1Char(':') + gStUsuario);
        NotasPramix->setUsuario(gStUsuario);
    }

    if (!gStPermisos.isEmpty()) {
        // A "C" anywhere wins over an earlier "D" or "A".
        qsizetype posicion = -1;
        for (QChar tipo : {u'C', u'D', u'A'}) {
            posicion = gStPermisos.indexOf(tipo);
            if (posicion >= 0)
                break;
        }
        if (posicion < 0)
            throw pramix::Exception(QStringLiteral("Tipo de Usuario Invalido"));
        // Stored from 1, so 0 can mean no position. For "12C" the letter is at index 2: gSmPosTipo
        // becomes 3, the company "12" and the user type "C".
        gSmPosTipo = qint16(posicion + 1);
        gStEmpresa = gStPermisos.left(posicion);
        gStEmpresaIngreso = gStEmpresa;
        gStTipoUsuario = gStPermisos.mid(posicion, 1);
    }

    DCOMCnction->setComputerName(gStComputador);
    DCOMCnction->setServerGUID(gStServerGUID);
    DCOMCnction->setServerName(gStServerName);
    // These setters differ from the ones above only in the case of their first letter, but they
    // are separate methods. DCOM clears this second set; the other protocols fill both.
    DCOMCnction->SetServerGUID(QString());
    DCOMCnction->SetServerName(QString());
    DCOMCnction->SetPublicKeyToken(QString());
    if (gStProtocolo != QLatin1String("DCOM")) {
        DCOMCnction->setComputerName(QString());
        DCOMCnction->setServerGUID(gStServerGUIDNet);
        DCOMCnction->setServerName(gStServerNameNet);
        DCOMCnction->SetServerGUID(gStServerGUIDNet);
        DCOMCnction->SetServerName(gStServerNameNet);
        DCOMCnction->SetPublicKeyToken(gStPublicToken);
    }
}

// The size is counted in UTF-16 units, as QString does, without a terminator.
void TfrmFormaReporte::ObtenerNombreMaquina()
{
    gStMachine = pramix::SystemInfo::computerName();
    gWrTamano = quint32(gStMachine.size());
    gStMaquina = gStMachine;
}

// Returns whether the login may go on, having told the user why when it may not. The missing user
// is checked first, so it is reported even if the server also blocked the access. The third
// argument is ignored.
bool TfrmFormaReporte::ValidarAcceso(const QString &Mensaje, bool Bloqueado, bool)
{
    if (gStUsuario.isEmpty()) {
        pramix::messageDlg(QStringLiteral("PramiX\rNo Existe Usuario de Conexión a PramiX!!"), pramix::MessageIcon::Error,
                           pramix::MessageButton::Ok);
        return false;
    }
    if (!Bloqueado)
        return true;
    const QString titulo = NotasPramix->TituloForma();
    // If showing the server's message throws, a fixed text is shown instead; access is refused
    // either way.
    try {
        pramix::messageBox(QStringLiteral("PramiX\r") + Mensaje, titulo, pramix::MessageIcon::Error);
    } catch (...) {
        pramix::messageBox(QStringLiteral("PramiX\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"), titulo,
                           pramix::MessageIcon::Error);
    }
    return false;
}

// Decides whether the user may run the program, and sets gBoUsuarioTipoA for InicializarSeleccion.
// Types A and D are enough by themselves; type C also needs an "S" five places after its letter.
// With gSmPosTipo 3, i is 2, so "12C0000S" has its letter at index 2 and its flag at index 7, and
// is allowed.
void TfrmFormaReporte::ValidarPermisosPrograma()
{
    // The server's string read at the type position of the host's string.
    gBoUsuarioTipoA = false;
    bool permitido = false;
    if (!gStUsuario.isEmpty()) {
        const qsizetype i = gSmPosTipo - 1;
        const QString letra = i >= 0 ? gStPermisos.mid(i, 1) : QString();
        const QString bandera = i >= 0 ? gStPermisos.mid(i + 5, 1) : QString();
        // mid gives an empty string past the end, so a short text is no error: a C without its
        // flag stays refused, while an A or D passes.
        if (!bandera.isEmpty() || (!letra.isEmpty() && letra != QLatin1String("C"))) {
            if (letra == QLatin1String("C")) {
                permitido = bandera == QLatin1String("S");
            } else if (letra == QLatin1String("A")) {
                permitido = true;
                gBoUsuarioTipoA = true;
            } else if (letra == QLatin1String("D")) {
                permitido = true;
            }
        }
    }
    if (!permitido) {
        pramix::showMessage(QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa"));
        // Takes effect back in the event loop: the login's remaining steps still run.
        pramix::Application::instance().terminate();
    }
}
