// The report buttons of the payslip window: the selected employees in the chosen order, the
// concept rows' query, the company datasets, then the preview of the chosen layout.

#include "payslip/TFrmNmTalqo.h"

#include "library/TDtmGnLibre.h"
#include "payslip/Modulos.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/RadioGroup.h"

#include <QAction>
#include <QPushButton>

#include <iterator>

using namespace pramix;

namespace {

// The order clauses of RdGrpOrden, by item index; each is added as the employee query's last line.
const QString kOrden[] = {
    QStringLiteral("order by a.cod_empl, b.ape_empl, b.nom_empl"),
    QStringLiteral("order by b.ape_empl, b.nom_empl"),
    QStringLiteral("order by a.cod_cenp, b.ape_empl, b.nom_empl"),
    QStringLiteral("order by a.cod_ccos, b.ape_empl, b.nom_empl"),
    // Two runs of ten blanks, after "a.cod_niv3," and after "a.cod_niv6,".
    QStringLiteral("order by a.cod_niv1, a.cod_niv2, a.cod_niv3,          a.cod_niv4, a.cod_niv5, a.cod_niv6,"
                   "          a.cod_niv7, a.rmt_nive, b.ape_empl, b.nom_empl"),
};
constexpr int kOrdenes = int(std::size(kOrden));

// The two summary layouts list the centres one after another, whatever the user's order.
const QString kOrdenCentroCosto = QStringLiteral("ORDER BY A.COD_CCOS, B.APE_EMPL, B.NOM_EMPL");
// The payslips of the summary layouts' order read their centre as the dependency order does.
constexpr qint16 kOrdenDeCentros = 4;

using modulos::datos;
using modulos::libreria;

// Replaces the query's order by `clausula` (none when empty) and opens it again. Everything
// before the first "ORDER BY" (any letter case) stays as it is, so a run replaces the clause
// that the previous run added instead of stacking another one.
void ordenar(SClientDataSet &consulta, const QString &clausula)
{
    consulta.close();
    const QString texto = consulta.commandText();
    // Searched without changing the text's letters: an upper-cased copy can differ in length
    // (a letter that upper-cases to two), which would misplace the cut.
    const qsizetype p = texto.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    SqlLines &sql = consulta.sql();
    if (p >= 0) {
        sql.clear();
        sql.append(texto.left(p));
    }
    if (!clausula.isEmpty())
        sql.append(clausula);
    consulta.open();
}

} // namespace

void TFrmNmTalqo::bindReporte()
{
    bindEvent(BitBtnPrelimin, &QAbstractButton::clicked, this, [this] { BitBtnReporte(BitBtnPrelimin); });
    bindEvent(BitBtnImprimir, &QAbstractButton::clicked, this, [this] { BitBtnReporte(BitBtnImprimir); });
    bindEvent(PresentacinPreliminar1, &QAction::triggered, this,
              [this] { BitBtnReporte(PresentacinPreliminar1); });
    bindEvent(Imprimir1, &QAction::triggered, this, [this] { BitBtnReporte(Imprimir1); });
}

void TFrmNmTalqo::BitBtnReporte(QObject *)
{
    PrepararReporte();
    ConsultarDatosEmpresa();
    TDtmNmRddnp &dtm = datos();
    switch (RdGrpReporte->itemIndex()) {
    case 0:
        dtm.frxRptRddnp->ShowReport(true);
        break;
    case 1:
        OrdenarPorCentroCosto();
        dtm.frxRptRdemp->ShowReport(true);
        break;
    case 2:
        OrdenarPorCentroCosto();
        dtm.frxRptRdcon->ShowReport(true);
        break;
    default:
        break;
    }
}

void TFrmNmTalqo::PrepararReporte()
{
    TDtmNmRddnp &dtm = datos();
    if (!dtm.QryNmContr->active() || dtm.QryNmContr->isEmpty())
        throw Exception(QStringLiteral("No Seleccionado Empleados para Procesar"));
    AplicarOrdenamiento();
    // After the ordering: the concept rows that its opening fetched for the first employee came
    // from the old text; the layout's walk opens them again with this one.
    dtm.GenerarSQLAcumu();
}

void TFrmNmTalqo::AplicarOrdenamiento()
{
    TDtmNmRddnp &dtm = datos();
    const int indice = RdGrpOrden->itemIndex();
    ordenar(*dtm.QryNmContr, indice >= 0 && indice < kOrdenes ? kOrden[indice] : QString());
    dtm.gByOrden = qint16(indice);
}

void TFrmNmTalqo::OrdenarPorCentroCosto()
{
    TDtmNmRddnp &dtm = datos();
    ordenar(*dtm.QryNmContr, kOrdenCentroCosto);
    dtm.gByOrden = kOrdenDeCentros;
}

void TFrmNmTalqo::ConsultarDatosEmpresa()
{
    TDtmNmRddnp &dtm = datos();
    const QList<Variant> empresa{Variant(Application::instance().tag())};
    for (SClientDataSet *ds : {dtm.QryGnEmpre, dtm.QryGnCcost, dtm.QryNiveles, dtm.QryBiCargo, dtm.QryNmParco})
        libreria().ReConsultar(ds, empresa);
}
