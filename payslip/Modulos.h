#pragma once

// The module's two data modules, created at load before any form: reaching one that is not
// there is a fault of the caller, reported as an exception rather than a null dereference.

#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/core/Exception.h"

namespace modulos {

inline TDtmGnLibre &libreria()
{
    if (!DtmGnLibre)
        throw pramix::Exception(QStringLiteral("The general library data module does not exist"));
    return *DtmGnLibre;
}

inline TDtmNmRddnp &datos()
{
    if (!DtmNmRddnp)
        throw pramix::Exception(QStringLiteral("The payslip data module does not exist"));
    return *DtmNmRddnp;
}

} // namespace modulos
