#pragma once

// What the payslip data module's source files share; not a public header.

#include "library/TDtmGnLibre.h"
#include "payslip/Modulos.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Application.h"

namespace rddnp {

// The company the module runs for: the application's tag, set at login and company change.
inline int empresaActual()
{
    return pramix::Application::instance().tag();
}

// Every lookup goes through the general library data module, created before this one.
using modulos::libreria;

inline pramix::Variant valor(pramix::DataSet *ds, const char *campo)
{
    return ds->fieldByName(QString::fromLatin1(campo)).value();
}

} // namespace rddnp
