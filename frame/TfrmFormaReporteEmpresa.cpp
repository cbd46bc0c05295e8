// The base form's current company and the grid's data.
#include "frame/TfrmFormaReporte.h"

#include "frame/ModuleState.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"

void TfrmFormaReporte::cmbEmpresaChange(QObject *)
{
    const QString codigo = cmbEmpresa->CodigoSeleccionado();
    gStEmpresa = codigo;
    const int empresa = pramix::StrToInt(codigo);
    pramix::Application::instance().setTag(empresa);

    pramix::Variant empresas = pramix::Variant::arrayOf({pramix::Variant(qint32(empresa))});
    DCOMCnction->appServer().call(QStringLiteral("AsignaEmpresa"), empresas);

    // The grid stays empty until the user selects again.
    DBQbe1->setCodigoEmpresa(codigo);
    DBQbe1->Zquery(QStringLiteral(" AND 1=0 "));

    CdsGnEmpre->close();
    // A small integer, but never cut to 16 bits: a number beyond the column's range must not
    // name another company.
    pramix::Param &parametro = CdsGnEmpre->paramByName(QStringLiteral("PSM_COD_EMPR"));
    parametro.setDataType(pramix::ftSmallint);
    parametro.setValue(pramix::Variant(qint32(empresa)));
    CdsGnEmpre->open();

    // Another colour marks work on a company other than the login's; the codes compare as texts.
    ColorearPanelesEstado(gStEmpresaIngreso == gStEmpresa ? pramix::clBtnFace : pramix::clInfoBk);
}

void TfrmFormaReporte::ColorearPanelesEstado(pramix::TColor Color)
{
    const QColor color = pramix::toQColor(Color);
    for (pramix::Panel *panel : {PnlHint, pnlUsuario, pnlPrograma, pnlEmpresa})
        panel->setColor(color);
}

void TfrmFormaReporte::AbrirDatosGrilla()
{
    pramix::DataSet *datos = DtsFrm->dataSet();
    if (!datos)
        throw pramix::DatabaseError(QStringLiteral("%1: Missing DataSet").arg(DBGFrm->objectName()));
    if (!datos->active())
        datos->open();
    if (gBoUsuarioTipoA) {
        for (const char *campo : {"act_usua", "act_hora", "act_esta"})
            DBGFrm->addColumn(QLatin1String(campo));
    }
    pramix::Application::instance().setCursor(pramix::Cursor::Default);
}

void TfrmFormaReporte::ActivarQBE(QObject *)
{
    DBQbe1->click();
}

void TfrmFormaReporte::QBE1Click(QObject *)
{
    DBQbe1->click();
}
