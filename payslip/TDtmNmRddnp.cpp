#include "payslip/TDtmNmRddnp.h"

TDtmNmRddnp *DtmNmRddnp = nullptr;

TDtmNmRddnp::TDtmNmRddnp(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmRddnp"));
}
