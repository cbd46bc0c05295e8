#pragma once

#include "frame/TfrmFormaReporte.h"

// The payslip parameter window that the host embeds.
class TFrmNmTalqo : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmTalqo(QWidget *parent = nullptr);

    // Binds the grid and the selection button to the employees and names the program, then
    // logs in.
    void FormCreate(QObject *Sender) override;
};

extern TFrmNmTalqo *FrmNmTalqo;
