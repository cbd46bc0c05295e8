#include "frame/TCaptura.h"

TCaptura *Captura = nullptr;

TCaptura::TCaptura(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Captura"));
}
