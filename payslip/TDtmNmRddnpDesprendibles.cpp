// The payslip layout frxRptRddnp of the data module: its template, script and handlers.

#include "payslip/TDtmNmRddnp.h"

#include "payslip/MontoEscrito.h"
#include "payslip/RddnpScript.h"
#include "payslip/TDtmNmRddnp_p.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/StringUtils.h"

using namespace pramix;
using namespace rddnp;

namespace {

// Shown when the employee's code finds no row in the lookup dataset; a dependency that is not
// found reads as kNoAsignado instead.
const QString kNoExiste = QStringLiteral("NO EXISTE BASE DE DATOS");
const QString kNoAsignado = QStringLiteral("NO ASIGNADO");

// Fetches a script argument by its zero-based index and throws when the script passed too few. The
// message counts from one: index 2 missing in CalculaSaldo reads as argument 3. The result refers
// into params and lives no longer than that vector.
const Variant &argumento(const std::vector<Variant> &params, std::size_t i, const QString &funcion)
{
    if (i >= params.size())
        throw Exception(QStringLiteral("%1 needs argument %2").arg(funcion).arg(i + 1));
    return params[i];
}

} // namespace

// The report object must already exist. The dataset names given here are the ones the template
// refers to, so QryGnEmpre has to go in as QryGnEmpre2. The script is kept in a member so that it
// outlives this call.
void TDtmNmRddnp::createPayslipLayout()
{
    frxRptRddnp->loadTemplate(QStringLiteral(":/payslip/frxRptRddnp.json"));
    frxRptRddnp->setDataSource(QStringLiteral("QryGnEmpre2"), &frxDBGnEmpre);
    frxRptRddnp->setDataSource(QStringLiteral("QryNmContr"), &frxDBNmContr);
    frxRptRddnp->setDataSource(QStringLiteral("QryNmAcumu"), &frxDBNmAcumu);
    frxRptRddnp->setDataSource(QStringLiteral("QryNmParco"), &frxDBNmParco);
    m_scriptRddnp = std::make_unique<RddnpScript>();
    m_scriptRddnp->bind(*frxRptRddnp);
}

// Names are compared with exact letter case. Employee values come from the current row of
// QryNmContr, and several branches move or requery shared lookup datasets, so each result is
// copied into Value before another request can change them.
void TDtmNmRddnp::frxRptRddnpGetValue(const QString &VarName, Variant &Value)
{
    const auto es = [&VarName](const char *nombre) { return VarName == QLatin1String(nombre); };
    const int empresa = empresaActual();

    if (es("gBoIncFijo")) {
        Value = Variant(gBoIncFijo);
    } else if (es("gDtFecImpr")) {
        // Handed over as text already formatted, unlike the two period dates below, which stay
        // dates.
        Value = Variant(DateToStr(gDtFecImpr));
    } else if (es("gDoPorRet")) {
        // Each request runs a query on QryTemporal.
        Value = Variant(PorcentajeRetencion(valor(QryNmContr, "cod_empl").toDouble(),
                                            VarToStr(valor(QryNmContr, "nro_cont"))));
    } else if (es("gStNomCargo")) {
        // locate moves the dataset to the matching row, so the name must be read after it and only
        // when it succeeds.
        if (QryBiCargo->locate(QStringLiteral("cod_carg"), valor(QryNmContr, "cod_carg")))
            Value = Variant(Trim(VarToStr(valor(QryBiCargo, "nom_carg"))));
        else
            Value = Variant(kNoExiste);
    } else if (es("gStLblCentCost") || es("gStCentro")) {
        // Caption and name share one branch so that both follow the same gByOrden: 0 to 3 give the
        // cost centre, 4 the dependency, and other values leave both blank.
        const bool titulo = es("gStLblCentCost");
        if (gByOrden >= 0 && gByOrden <= 3) {
            if (titulo)
                Value = Variant(QStringLiteral("Centro de Costos"));
            else if (QryGnCcost->locate(QStringLiteral("cod_ccos"), valor(QryNmContr, "cod_ccos")))
                Value = Variant(VarToStr(valor(QryGnCcost, "nom_ccos")).left(35));
            else
                Value = Variant(kNoExiste);
        } else if (gByOrden == 4) {
            if (titulo)
                Value = Variant(QStringLiteral("Dependencia"));
            else if (QryNiveles->locate(QStringLiteral("rmt_aniv"), valor(QryNmContr, "rmt_nive")))
                Value = Variant(VarToStr(valor(QryNiveles, "nom_nive")).left(35));
            else
                Value = Variant(kNoAsignado);
        } else {
            Value = Variant(QString());
        }
    } else if (es("gStCuenta") || es("gStBanco")) {
        // QryNmCuent is read as it stands, so it must already be on the current contract. The
        // summary layouts differ here: entidadPago requeries it first.
        if (QryNmCuent->isEmpty()) {
            Value = Variant(QString());
        } else if (es("gStCuenta")) {
            Value = Variant(VarToStr(valor(QryNmCuent, "NRO_CUEN")));
        } else {
            libreria().ReConsultar(
                QryNmEntid, {Variant(empresa), valor(QryNmCuent, "TIP_ENTI"), valor(QryNmCuent, "COD_ENTI")});
            Value = Variant(QryNmEntid->isEmpty() ? QString() : VarToStr(valor(QryNmEntid, "nom_enti")));
        }
    } else if (es("gStEntPension") || es("gStEntSalud") || es("gStEntCesantias")) {
        // The same type code selects the employee's account of that kind and then, with the
        // account's entity code, the entity's name.
        const QString tipo = es("gStEntPension") ? QStringLiteral("AFP")
                             : es("gStEntSalud") ? QStringLiteral("EPS")
                                                 : QStringLiteral("AFC");
        libreria().ReConsultar(QryNmCuent2,
                               {Variant(empresa), Variant(valor(QryNmContr, "cod_empl").toDouble()),
                                Variant(VarToStr(valor(QryNmContr, "nro_cont"))), Variant(tipo)});
        if (QryNmCuent2->isEmpty()) {
            Value = Variant(QString());
        } else {
            // This reuses QryNmEntid, which gStBanco also requeries; neither branch may count on
            // the row the other left.
            libreria().ReConsultar(QryNmEntid,
                                   {Variant(empresa), Variant(tipo), valor(QryNmCuent2, "cod_enti")});
            Value = Variant(QryNmEntid->isEmpty() ? QString() : VarToStr(valor(QryNmEntid, "nom_enti")));
        }
    } else if (es("gStNomTabl")) {
        Value = Variant(gStNomTabl.texto());
    } else if (es("gDtFecInic")) {
        Value = Variant::fromDateTime(gDtFecInic);
    } else if (es("gDtFecFina")) {
        Value = Variant::fromDateTime(gDtFecFina);
    } else if (es("gExSecuenc")) {
        Value = Variant(gExSecuenc);
    } else if (es("gInTotalReg")) {
        // One less than the number of concept rows: 12 rows give 11, and an empty dataset gives
        // -1.
        Value = Variant(QryNmAcumu->recordCount() - 1);
    }
}

// Both sides are converted to upper case before comparing. Errors about missing arguments still
// show the name as the script wrote it.
Variant TDtmNmRddnp::frxRptRddnpUserFunction(const QString &MethodName, const std::vector<Variant> &Params)
{
    const QString nombre = MethodName.toUpper();
    if (nombre == QStringLiteral("CalculaSaldo").toUpper()) {
        return Variant(CalculaSaldo(argumento(Params, 0, MethodName).toDouble(),
                                    argumento(Params, 1, MethodName).toString(),
                                    qint16(argumento(Params, 2, MethodName).toInt())));
    }
    if (nombre == QStringLiteral("MontoEscrito").toUpper())
        return Variant(MontoEscrito(argumento(Params, 0, MethodName).toDouble()));
    return Variant();
}
