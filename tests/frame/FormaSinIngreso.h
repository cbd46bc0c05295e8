#pragma once

#include "frame/TfrmFormaReporte.h"

// The base form without the login that its first show runs, for tests of the window and its
// services that have no application server.
class FormaSinIngreso : public TfrmFormaReporte {
public:
    using TfrmFormaReporte::TfrmFormaReporte;
    void FormCreate(QObject *) override {}
};
