/*
 * Holds the module's shared variables as plain globals and hands out the application server's
 * identities as UTF-16 literals. The accessors return pointers to static text, which stay valid
 * while the module is loaded and must not be freed.
 */
#include "frame/ModuleState.h"

QString gStProtocolo;
QString gStDatoHost3;
QString gStComputador;
QString gStUsuarioHost;
QString gStDatoHost6;
QString gStPermisos;
QString gStCondiciones;
QString gStVersionCliente;
QString gStFechaCliente;

QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicToken;

QString gStPrograma;
QString gStUsuario;
QString gStUsuarioRed;
QString gStEmpresa;
QString gStEmpresaIngreso;
qint16 gSmPosTipo = 0;
QString gStTipoUsuario;
bool gBoUsuarioTipoA = false;
QString gStDireccionIP;
QString gStMotor;
QString gStBaseDatos;
QString gStServidorBD;
qint32 gInDatoLogin12 = 0;
QStringList gLsCondiciones;
bool gBoColoresCambiados = false;
WId gHAdmonTareas = 0;

namespace ServerIdentity {

// The identities are settings of the build (see frame/CMakeLists.txt).
const char16_t *guid()
{
    // The empty u literal makes the build's narrow literal beside it UTF-16 too, as adjacent
    // literals join into one.
    return u"" PRAMIX_SERVER_GUID;
}

const char16_t *name()
{
    return u"ZNmTalqo.ZNmTalqoDmr";
}

const char16_t *guidNet()
{
    return u"" PRAMIX_SERVER_GUID_NET;
}

const char16_t *nameNet()
{
    return u"ZNmTalqoBD.ZNmTalqo";
}

const char16_t *publicToken()
{
    return u"" PRAMIX_SERVER_PUBLIC_TOKEN;
}

} // namespace ServerIdentity
