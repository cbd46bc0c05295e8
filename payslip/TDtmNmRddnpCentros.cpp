// The two summary layouts of the data module, frxRptRdemp (employee list) and frxRptRdcon
// (cost-centre consolidation): their templates, scripts and variable handlers.

#include "payslip/TDtmNmRddnp.h"

#include "frame/ModuleState.h"
#include "payslip/CentrosScript.h"
#include "payslip/TDtmNmRddnp_p.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

using namespace pramix;
using namespace rddnp;

namespace {

// The current contract's cost centre: the first 35 characters of its name as stored.
QString nombreCentro(TDtmNmRddnp &dtm)
{
    if (!dtm.QryGnCcost->locate(QStringLiteral("COD_CCOS"), valor(dtm.QryNmContr, "cod_ccos")))
        return QStringLiteral("NO EXISTE BASE DE DATOS");
    return VarToStr(valor(dtm.QryGnCcost, "NOM_CCOS")).left(35);
}

// The entity of the current contract's payment account; empty without an account or entity.
QString entidadPago(TDtmNmRddnp &dtm)
{
    const int empresa = empresaActual();
    libreria().ReConsultar(dtm.QryNmCuent,
                           {Variant(empresa), Variant(valor(dtm.QryNmContr, "cod_empl").toDouble()),
                            Variant(VarToStr(valor(dtm.QryNmContr, "nro_cont")))});
    if (dtm.QryNmCuent->isEmpty())
        return QString();
    libreria().ReConsultar(dtm.QryNmEntid,
                           {Variant(empresa), valor(dtm.QryNmCuent, "TIP_ENTI"), valor(dtm.QryNmCuent, "COD_ENTI")});
    return dtm.QryNmEntid->isEmpty() ? QString() : VarToStr(valor(dtm.QryNmEntid, "nom_enti"));
}

// Earnings minus everything else, from the current concept row to the last. The walk leaves the
// rows after their last one; it is asked once per contract, right after they were opened.
long double netoContrato(TDtmNmRddnp &dtm)
{
    DataSet *filas = dtm.QryNmAcumu;
    long double neto = 0;
    for (; !filas->eof(); filas->next()) {
        const Variant v = valor(filas, "val_acum");
        const long double monto = v.isEmptyOrNull() ? 0.0L : (long double)v.toDouble();
        if (VarToStr(valor(filas, "tip_conc")) == u"I")
            neto += monto;
        else
            neto -= monto;
    }
    return neto;
}

// The variables both layouts answer alike; false for any other name.
bool valorComun(TDtmNmRddnp &dtm, const QString &VarName, Variant &Value)
{
    const auto es = [&VarName](const char *nombre) { return VarName == QLatin1String(nombre); };
    if (es("gDtFecImpr"))
        Value = Variant::fromDateTime(dtm.gDtFecImpr);
    else if (es("gDtFecInic"))
        Value = Variant::fromDateTime(dtm.gDtFecInic);
    else if (es("gDtFecFina"))
        Value = Variant::fromDateTime(dtm.gDtFecFina);
    else if (es("gInAcumRecord"))
        Value = Variant(dtm.QryNmAcumu->recordCount());
    else if (es("gStDateFormat"))
        Value = Variant(formatSettings().shortDateFormat);
    else if (es("gSmCodEmpr"))
        Value = Variant(empresaActual());
    else if (es("gStCodUsua"))
        // What the payslip form's CodiUsua answers: the user of the host strings.
        Value = Variant(gStUsuario);
    else if (es("gStNomProg"))
        Value = Variant(QStringLiteral("ZNmTalqo"));
    else
        return false;
    return true;
}

} // namespace

void TDtmNmRddnp::createSummaryLayouts()
{
    m_scriptRdemp = std::make_unique<CentrosScript>(CentrosScript::Listado);
    m_scriptRdcon = std::make_unique<CentrosScript>(CentrosScript::Consolidado);
    const std::pair<report::Report *, CentrosScript *> layouts[] = {{frxRptRdemp.get(), m_scriptRdemp.get()},
                                                                    {frxRptRdcon.get(), m_scriptRdcon.get()}};
    for (const auto &[r, script] : layouts) {
        r->loadTemplate(QStringLiteral(":/payslip/%1.json").arg(r->name()));
        r->setDataSource(QStringLiteral("QryGnEmpre2"), &frxDBGnEmpre);
        r->setDataSource(QStringLiteral("QryNmContr"), &frxDBNmContr);
        script->bind(*r);
    }
    frxRptRdemp->OnGetValue = [this](const QString &name, Variant &value) { frxRptRdempGetValue(name, value); };
    frxRptRdcon->OnGetValue = [this](const QString &name, Variant &value) { frxRptRdconGetValue(name, value); };
}

void TDtmNmRddnp::frxRptRdempGetValue(const QString &VarName, Variant &Value)
{
    if (valorComun(*this, VarName, Value))
        return;
    if (VarName == u"gStCentroHead")
        Value = Variant(nombreCentro(*this));
    else if (VarName == u"gStEntPension")
        Value = Variant(entidadPago(*this));
    else if (VarName == u"gExNeto")
        Value = Variant(netoContrato(*this));
}

void TDtmNmRddnp::frxRptRdconGetValue(const QString &VarName, Variant &Value)
{
    if (valorComun(*this, VarName, Value))
        return;
    if (VarName == u"gStCentro")
        Value = Variant(nombreCentro(*this));
}
