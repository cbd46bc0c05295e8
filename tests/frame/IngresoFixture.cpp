#include "IngresoFixture.h"

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "frame/ModuleState.h"
#include "platform/core/SuiteFolder.h"
#include "platform/core/UserSettingsStore.h"
#include "platform/core/Variant.h"
#include "platform/ui/Application.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <dlfcn.h>

using namespace pramix;

namespace {

// The settings key and the value name under it that hold the token; the helpers that write and
// read it share them.
const QString kClave = QStringLiteral("CoSymUndoAsq");
const QString kValor = QStringLiteral("CusVerZ");

// Loaded once and kept for the whole process. Loading the same file again yields the same library,
// so text set here is also what other code in the process reads from it.
void *parametros()
{
    static void *lib = dlopen(QFile::encodeName(SuiteFolder::libraryPath(QStringLiteral("ZOpParams"))).constData(),
                              RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// The assertion returns from this helper only, so the calling test goes on after such a failure.
void ponerParametros(const QString &texto)
{
    auto set = reinterpret_cast<void (*)(const char16_t *)>(dlsym(parametros(), "SetParams"));
    ASSERT_NE(set, nullptr) << "the parameter library is missing";
    set(reinterpret_cast<const char16_t *>(texto.utf16()));
}

// Module state that a login fills: every test starts from a fresh load.
void estadoInicial()
{
    for (QString *s : {&gStPrograma, &gStUsuario, &gStUsuarioRed, &gStEmpresa, &gStEmpresaIngreso, &gStTipoUsuario,
                       &gStDireccionIP, &gStMotor, &gStBaseDatos, &gStServidorBD})
        s->clear();
    gSmPosTipo = 0;
    gBoUsuarioTipoA = false;
    gInDatoLogin12 = 0;
    gBoColoresCambiados = false;
    Application::instance().setTag(0);
    Application::instance().setTitle(QString());
}

} // namespace

// The call is noted before it is passed on, so one that throws is listed too. An AsignaEmpresa
// whose first argument is an array starting with 2 becomes "AsignaEmpresa(2)"; other calls keep
// just their name unless they are a Set_Appserver with two arguments.
Variant ServidorIntermedio::invoke(const QString &method, std::span<Variant> args)
{
    QString llamada = method;
    if (method == QLatin1String("AsignaEmpresa") && !args.empty() && args[0].isArray())
        llamada += QStringLiteral("(%1)").arg(VarToStr(args[0].at(0)));
    else if (method == QLatin1String("Set_Appserver") && args.size() == 2)
        llamada += QStringLiteral("(%1,%2)").arg(VarToStr(args[0]), VarToStr(args[1]));
    llamadas << llamada;
    // The shared server is asked for on every call instead of being kept, because the fixture
    // resets it around each test.
    Variant codigo = appserver::StandInServer::shared()->invoke(method, args);
    // The second argument carries the answer back, so it is changed in place once the server has
    // filled it in.
    if (method == QLatin1String("ProgramLogin") && reescribirRespuesta && args.size() > 1)
        reescribirRespuesta(args[1]);
    return codigo;
}

DataTable ServidorIntermedio::fetch(const QString &provider, const QString &commandText,
                                    const QList<ProviderParam> &params)
{
    return appserver::StandInServer::shared()->fetch(provider, commandText, params);
}

void IngresoTest::SetUp()
{
    estadoInicial();
    baseDatos = suite.home() + QStringLiteral("/Version/nomina.sqlite");
    {
        QSqlDatabase db = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + baseDatos).open(QStringLiteral("ingreso"));
        db::Schema::create(db);
        db::DemoGenerator::generate(db, {12, 1});
        db.close();
    }
    // Qt wants no handle on a connection left when it is removed; the inner block above ends the
    // handle's life first.
    QSqlDatabase::removeDatabase(QStringLiteral("ingreso"));
    qputenv("PRAMIX_DB", (QStringLiteral("sqlite:") + baseDatos).toUtf8());
    appserver::StandInServer::resetShared();

    // Both names lead to the same object, so calls by either route land in one list. The factory
    // holds its own share of the object.
    auto fabrica = [s = servidor](const pramix::ServerIdentity &) { return std::static_pointer_cast<RemoteServer>(s); };
    registroDcom = std::make_unique<RemoteServerRegistration>(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"), fabrica);
    registroRed = std::make_unique<RemoteServerRegistration>(QStringLiteral("ZNmTalqoBD.ZNmTalqo"), fabrica);

    ponerParametros(QString());
    // The context object belongs to the fixture, so the connection ends with it and the counter is
    // never touched afterwards.
    QObject::connect(&Application::instance(), &Application::terminateRequested, &contexto, [this] { ++terminaciones; });
}

void IngresoTest::TearDown()
{
    // The module ends first, while both names are still registered, so that its closing calls can
    // reach the server.
    TerminarModulo();
    registroDcom.reset();
    registroRed.reset();
    appserver::StandInServer::resetShared();
    appserver::StandInServer::registerInProcess();
    qunsetenv("PRAMIX_DB");
    ponerParametros(QString());
    estadoInicial();
}

HostStrings IngresoTest::anfitrion(const QString &usuario, const QString &permisos, const QString &protocolo)
{
    HostStrings h;
    h.protocolo = protocolo;
    h.datoHost3 = QStringLiteral("dato3");
    h.computador = QStringLiteral("SRVAPP");
    h.usuario = usuario;
    h.datoHost6 = QStringLiteral("dato6");
    h.permisos = permisos;
    h.versionFecha = QStringLiteral("5.2;30/07/2024 10:00");
    return h;
}

WId IngresoTest::iniciar(const HostStrings &host)
{
    return IniciarModulo(host);
}

// Uses a connection of its own, opened and removed for each statement; the query and the handle
// must be gone before the removal.
void IngresoTest::sql(const QString &statement)
{
    {
        QSqlDatabase db =
            db::DatabaseUrl::parse(QStringLiteral("sqlite:") + baseDatos).open(QStringLiteral("ingreso-sql"));
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ingreso-sql"));
}

void IngresoTest::abrirSesion(const QString &usuario)
{
    appserver::StandInServer::shared()->recordMenuSession(usuario);
}

void IngresoTest::dejarTokenParametros(const QString &token)
{
    ponerParametros(token);
}

// An empty result means an empty token or a library without this function.
QString IngresoTest::tokenParametros() const
{
    auto get = reinterpret_cast<const char16_t *(*)()>(dlsym(parametros(), "GetParams"));
    return get ? QString::fromUtf16(get()) : QString();
}

void IngresoTest::dejarTokenRegistro(const QString &token)
{
    UserSettingsStore store;
    ASSERT_TRUE(store.openKey(kClave, true));
    store.writeString(kValor, token);
    store.closeKey();
}

QString IngresoTest::tokenRegistro() const
{
    UserSettingsStore store;
    // The marker tells a key that does not exist from one whose value is empty.
    if (!store.openKey(kClave, false))
        return QStringLiteral("<no key>");
    return store.readString(kValor);
}

QString nombreIcono(MessageIcon icono)
{
    switch (icono) {
    case MessageIcon::Information: return QStringLiteral("information");
    case MessageIcon::Warning: return QStringLiteral("warning");
    case MessageIcon::Error: return QStringLiteral("error");
    case MessageIcon::Question: return QStringLiteral("question");
    case MessageIcon::None: break;
    }
    return QStringLiteral("none");
}

// One string for each dialog in the order shown, so a test can compare icons, captions, texts and
// order at once.
QStringList IngresoTest::mensajes() const
{
    QStringList out;
    for (const ScriptedDialogs::Shown &s : dialogos.shown())
        out << nombreIcono(s.icon) + QLatin1Char('|') + s.caption + QLatin1Char('|') + s.text;
    return out;
}
