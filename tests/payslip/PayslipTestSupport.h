#pragma once

#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/core/DateTime.h"
#include "support/PayslipFixture.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace pramix::test {

// The two data modules of a load on the payslip fixture database, company 7 current, the
// payslip module wired to the fixture's server.
class PayslipModules
{
public:
    explicit PayslipModules(std::unique_ptr<PayslipDb> database)
        : db(std::move(database)), server(*db), company(7)
    {
        savedLibre = DtmGnLibre;
        savedDtm = DtmNmRddnp;
        DtmGnLibre = &libre;
        DtmNmRddnp = &dtm;
        dtm.setRemoteServer(&server.connection());
    }
    ~PayslipModules()
    {
        DtmGnLibre = savedLibre;
        DtmNmRddnp = savedDtm;
    }

    // Period, data source, payroll types and grouping as "Datos" would leave them, then the
    // concept-row SQL and the employee SQL over all four payment forms.
    void prepararCorrida(DateTime inicio, DateTime fin, const QString &tabla, const QString &tipos, bool agrupar)
    {
        dtm.gDtFecInic = inicio;
        dtm.gDtFecFina = fin;
        dtm.gStNomTabl = tabla;
        dtm.gStTipNomi = tipos;
        dtm.gBoAgrupar = agrupar;
        dtm.gStForPago = QStringLiteral("'G', 'E', 'D', 'C'");
        dtm.GenerarSQLAcumu();
        dtm.EstructurarSQL();
        dtm.QryNmContr->open();
    }

    // Moves the employees to a contract, which re-opens its concept rows.
    void irAContrato(double empleado, const QString &contrato)
    {
        ASSERT_TRUE(dtm.QryNmContr->locate(QStringLiteral("cod_empl;nro_cont"),
                                           QList<Variant>{Variant(empleado), Variant(contrato)}));
    }

    // The concept rows as "code|name|days|quantity|value".
    QStringList filasConceptos()
    {
        QStringList rows;
        DataSet *a = dtm.QryNmAcumu;
        for (a->first(); !a->eof(); a->next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(a->fieldByName(QStringLiteral("cod_conc")).asInteger())
                        .arg(a->fieldByName(QStringLiteral("nom_conc")).asString())
                        .arg(a->fieldByName(QStringLiteral("num_dias")).asFloat())
                        .arg(a->fieldByName(QStringLiteral("can_acum")).asFloat())
                        .arg(a->fieldByName(QStringLiteral("val_acum")).asFloat(), 0, 'f', 0);
        return rows;
    }

    int requests(const char *provider) const { return server.requests(QString::fromLatin1(provider)); }

    std::unique_ptr<PayslipDb> db;
    PayslipServer server;
    CompanyGuard company;
    TDtmGnLibre libre;
    TDtmNmRddnp dtm;

private:
    TDtmGnLibre *savedLibre;
    TDtmNmRddnp *savedDtm;
};

inline DateTime fecha(int y, int m, int d)
{
    return EncodeDate(quint16(y), quint16(m), quint16(d));
}

} // namespace pramix::test
