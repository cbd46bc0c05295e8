#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// The module's state: the host strings, the application server's identities and what the login
// derives from them. Held once per loaded module; empty, false or zero until a start.

// Host strings.
extern QString gStProtocolo;
extern QString gStDatoHost3;
extern QString gStComputador;
extern QString gStUsuarioHost;
extern QString gStDatoHost6;
extern QString gStPermisos;
extern QString gStCondiciones;
extern QString gStVersionCliente;
extern QString gStFechaCliente;

// Application server identities, set at every start from the build's settings.
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicToken;

// Derived at login.
extern QString gStPrograma;
extern QString gStUsuario;
extern QString gStUsuarioRed;
extern QString gStEmpresa;
extern QString gStEmpresaIngreso;
extern qint16 gSmPosTipo;
extern QString gStTipoUsuario;
extern bool gBoUsuarioTipoA;
extern QString gStDireccionIP;
extern QString gStMotor;
extern QString gStBaseDatos;
extern QString gStServidorBD;
extern qint32 gInDatoLogin12;
extern QStringList gLsCondiciones;
extern bool gBoColoresCambiados;
extern WId gHAdmonTareas;

// The build's constant identities, as the server-identity exports hand them out.
namespace ServerIdentity {
const char16_t *guid();
const char16_t *name();
const char16_t *guidNet();
const char16_t *nameNet();
const char16_t *publicToken();
} // namespace ServerIdentity
