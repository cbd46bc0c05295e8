// Error report of TDtmGnLibre: the client-only messages and a database log under the company's
// header.
#include "library/TDtmGnLibre.h"

#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

using namespace pramix;

// Must run before GenerarRptError, which uses the report and the sources made here. CdsRptErrores
// and QryGnDloge are bound at this point, so they have to exist already; the company source starts
// without a data set and gets one per report.
void TDtmGnLibre::createRptErrores()
{
    RptErrores = std::make_unique<report::Report>(QStringLiteral("RptErrores"));
    RptErrores->loadTemplate(QStringLiteral(":/library/RptErrores.json"));
    frxDtsErrorres = std::make_unique<report::DataSetSource>(QStringLiteral("CdsRptErrores"), CdsRptErrores);
    frxDtsGnEmpre = std::make_unique<report::DataSetSource>(QStringLiteral("QryGnEmpre"));
    frxDtsGnDloge = std::make_unique<report::DataSetSource>(QStringLiteral("QryGnDloge"), QryGnDloge);
    for (report::DataSetSource *ds : {frxDtsErrorres.get(), frxDtsGnEmpre.get(), frxDtsGnDloge.get()})
        RptErrores->setDataSource(ds->name(), ds);
    // The handler holds this module's pointer, so the module must outlive any run of the report.
    RptErrores->OnGetValue = [this](const QString &name, Variant &value) { RptErroresGetValue(name, value); };
}

void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, SClientDataSet *pQryGnEmpre, bool pBoCliente)
{
    Q_UNUSED(pBoCliente)
    frxDtsGnEmpre->setDataSet(pQryGnEmpre);
    // The log is read through the same server as the caller's company data.
    QryGnDloge->setRemoteServer(pQryGnEmpre ? pQryGnEmpre->remoteServer() : nullptr);
    // Closed before the parameters change, so that open() fetches the rows of this company and
    // session and does not keep those of an earlier report.
    QryGnDloge->close();
    QryGnDloge->paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(pInSessionID);
    QryGnDloge->open();
    RptErrores->ShowReport(true);
}

// Adds to CdsRptErrores without emptying it: messages of several calls pile up in one report.
void TDtmGnLibre::CopiarErrores(const QString &pStErrores)
{
    CdsRptErrorAux->setXmlData(pStErrores);
    // Fetched once before the loop; it reads whichever record next() has made current.
    Field &texto = CdsRptErrorAux->fieldByName(QStringLiteral("TEX_EROR"));
    for (CdsRptErrorAux->first(); !CdsRptErrorAux->eof(); CdsRptErrorAux->next()) {
        CdsRptErrores->append();
        CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).setAsString(texto.asString());
        CdsRptErrores->post();
    }
}

// Names are compared case-sensitively, and an unlisted one leaves Value untouched. Only a title of
// exactly one blank becomes "Reporte Errores"; an empty title stays empty.
void TDtmGnLibre::RptErroresGetValue(const QString &VarName, Variant &Value)
{
    if (VarName == QLatin1String("gStCodUsua"))
        Value = Variant(gStCodUsua);
    else if (VarName == QLatin1String("gStNomProg"))
        Value = Variant(gStCodProg);
    else if (VarName == QLatin1String("gStTituloReporte"))
        Value = Variant(gStTituloRpt == QLatin1String(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt);
    else if (VarName == QLatin1String("gStRptDefinicion"))
        Value = Variant(gStRptDefinicion);
}
