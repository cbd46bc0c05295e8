#pragma once

#include <QString>
#include <QStringList>

namespace pramix::test {

// The first lines of the payslip's employee query as the module writes them, before the
// payment-form, company and order lines it adds for each run.
inline const QStringList kEmployeeSelect = {
    QStringLiteral("SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT,"),
    QStringLiteral("       A.IND_ACTI, A.COD_TNOM, A.COD_CCOS, A.COD_CENP, A.COD_GPRO,"),
    QStringLiteral("       A.SUE_BASI, A.CON_FIJ1, A.CON_FIJ2, A.CON_FIJ3,"),
    QStringLiteral("       B.COD_INTE, A.COD_CARG, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3,"),
    QStringLiteral("       A.COD_NIV4, A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE,"),
    QStringLiteral("       A.ACT_ESTA, A.ACT_USUA, A.ACT_HORA, A.FEC_INGR, A.TIP_RETE,"),
    QStringLiteral("       B.TEL_TRAB, B.DIR_PART, A.COD_ARBO, A.IDE_ARBO"),
    QStringLiteral("FROM NM_CONTR A, BI_EMPLE B"),
    QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"),
    QStringLiteral("  AND A.COD_EMPL = B.COD_EMPL"),
};

} // namespace pramix::test
