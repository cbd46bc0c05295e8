#include "payslip/TFrmNmTalqo.h"

#include "frame/ModuleState.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZSDBQbe.h"

TFrmNmTalqo *FrmNmTalqo = nullptr;

TFrmNmTalqo::TFrmNmTalqo(QWidget *parent)
    : TfrmFormaReporte(parent)
{
    setObjectName(QStringLiteral("FrmNmTalqo"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE REC. DE HUMANOS - Nómina - Reporte Desprendible Quiroval"));
    NotasPramix->setTituloForma(QStringLiteral("Reporte Desprendible Quiroval"));
}

void TFrmNmTalqo::FormCreate(QObject *Sender)
{
    if (DtmNmRddnp) {
        DtsFrm->setDataSet(DtmNmRddnp->QryNmContr);
        DBQbe1->SetDataset(DtmNmRddnp->QryNmContr);
    }
    gStPrograma = QStringLiteral("ZNmTalqo");
    TfrmFormaReporte::FormCreate(Sender);
}
