#pragma once

#include "platform/core/Bstr.h"

#include <QString>
#include <QWidget>

#include <cstdint>

// The module's entry points, the only symbols the library exports. Plain names take texts as
// BSTRs (owned by the caller) and return new BSTRs that the caller frees; names ending in W take
// null-terminated UTF-16 texts, and their getters store the address of the module's own constant
// text (valid while the module is loaded, never freed by the caller). Absent texts are empty.
//
// ordinal  export
//    12    ZOpLoadDll          7  ZOpLoadDllW        11  ZOpUnLoadDll
//     3    CambiarAltura       2  CambiarTamano       1  CambiarTamanoW
//    10    getServerGuidNet    9  getServerNameNet    8  getServerPublicT
//     6    getServerGuidNetW   5  getServerNameNetW   4  getServerPublicTW
extern "C" {

// The first argument is not used; the eight texts are the host strings in order. Returns the
// parameter window's handle for QWidget::find, also when the login failed.
WId ZOpLoadDll(int32_t reservado, pramix::BSTR protocolo, pramix::BSTR datoHost3, pramix::BSTR computador,
               pramix::BSTR usuario, pramix::BSTR datoHost6, pramix::BSTR permisos, pramix::BSTR condiciones,
               pramix::BSTR versionFecha);
WId ZOpLoadDllW(int32_t reservado, const char16_t *protocolo, const char16_t *datoHost3, const char16_t *computador,
                const char16_t *usuario, const char16_t *datoHost6, const char16_t *permisos,
                const char16_t *condiciones, const char16_t *versionFecha);
void ZOpUnLoadDll();

// Caps of the window from the host frame's size; nothing before a start or after the end.
void CambiarAltura(int32_t Alto);
void CambiarTamano(int32_t Alto, int32_t Ancho);
// The same from decimal texts; a text that is no integer raises the conversion error and
// nothing changes.
void CambiarTamanoW(const QString &Alto, const QString &Ancho);

pramix::BSTR getServerGuidNet();
pramix::BSTR getServerNameNet();
pramix::BSTR getServerPublicT();
void getServerGuidNetW(const char16_t **texto);
void getServerNameNetW(const char16_t **texto);
void getServerPublicTW(const char16_t **texto);
}
