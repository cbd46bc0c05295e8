#include "payslip/TFrmNmTalqo.h"

TFrmNmTalqo *FrmNmTalqo = nullptr;

TFrmNmTalqo::TFrmNmTalqo(QWidget *parent)
    : TfrmFormaReporte(parent)
{
    setObjectName(QStringLiteral("FrmNmTalqo"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE REC. DE HUMANOS - Nómina - Reporte Desprendible Quiroval"));
}
