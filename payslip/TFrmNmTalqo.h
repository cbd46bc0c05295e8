#pragma once

#include "frame/TfrmFormaReporte.h"

// The payslip parameter window that the host embeds.
class TFrmNmTalqo : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmTalqo(QWidget *parent = nullptr);
};

extern TFrmNmTalqo *FrmNmTalqo;
