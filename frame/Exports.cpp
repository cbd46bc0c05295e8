/*
 * Forwards the exported C entry points to the module's lifecycle functions, its report window and
 * its identity constants. Both load variants turn their texts into the same HostStrings, in the
 * same order, and end in IniciarModulo. The size calls act only while gFormaReporte is set, which
 * is between a start and the end.
 */
#include "frame/Exports.h"

#include "frame/ModuleLifecycle.h"
#include "frame/ModuleState.h"
#include "frame/TfrmFormaReporte.h"
#include "platform/core/NumberFormat.h"

using pramix::fromBSTR;

extern "C" {

WId ZOpLoadDll(int32_t, pramix::BSTR protocolo, pramix::BSTR datoHost3, pramix::BSTR computador,
               pramix::BSTR usuario, pramix::BSTR datoHost6, pramix::BSTR permisos, pramix::BSTR condiciones,
               pramix::BSTR versionFecha)
{
    return IniciarModulo({fromBSTR(protocolo), fromBSTR(datoHost3), fromBSTR(computador), fromBSTR(usuario),
                          fromBSTR(datoHost6), fromBSTR(permisos), fromBSTR(condiciones), fromBSTR(versionFecha)});
}

WId ZOpLoadDllW(int32_t, const char16_t *protocolo, const char16_t *datoHost3, const char16_t *computador,
                const char16_t *usuario, const char16_t *datoHost6, const char16_t *permisos,
                const char16_t *condiciones, const char16_t *versionFecha)
{
    // Maps a null pointer to an empty text before fromUtf16 reads up to the terminator.
    auto text = [](const char16_t *t) { return t ? QString::fromUtf16(t) : QString(); };
    return IniciarModulo({text(protocolo), text(datoHost3), text(computador), text(usuario), text(datoHost6),
                          text(permisos), text(condiciones), text(versionFecha)});
}

void ZOpUnLoadDll()
{
    TerminarModulo();
}

void CambiarAltura(int32_t Alto)
{
    if (gFormaReporte)
        gFormaReporte->CambiarAltura(Alto);
}

void CambiarTamano(int32_t Alto, int32_t Ancho)
{
    if (gFormaReporte)
        gFormaReporte->CambiarTamano(Alto, Ancho);
}

void CambiarTamanoW(const QString &Alto, const QString &Ancho)
{
    // Both texts are converted before the window is touched, so "600" with "abc" raises the error
    // and leaves the height as it was.
    const int alto = pramix::StrToInt(Alto);
    const int ancho = pramix::StrToInt(Ancho);
    CambiarTamano(alto, ancho);
}

pramix::BSTR getServerGuidNet()
{
    // Allocates a new BSTR on each call, so the caller can free it without touching the constant.
    return pramix::SysAllocString(ServerIdentity::guidNet());
}

pramix::BSTR getServerNameNet()
{
    return pramix::SysAllocString(ServerIdentity::nameNet());
}

pramix::BSTR getServerPublicT()
{
    return pramix::SysAllocString(ServerIdentity::publicToken());
}

void getServerGuidNetW(const char16_t **texto)
{
    // A null destination is ignored.
    if (texto)
        *texto = ServerIdentity::guidNet();
}

void getServerNameNetW(const char16_t **texto)
{
    if (texto)
        *texto = ServerIdentity::nameNet();
}

void getServerPublicTW(const char16_t **texto)
{
    if (texto)
        *texto = ServerIdentity::publicToken();
}

} // extern "C"
