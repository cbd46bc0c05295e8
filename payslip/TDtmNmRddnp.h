#pragma once

#include <QObject>

// The payslip data module: the report's datasets, its SQL and its report handlers.
class TDtmNmRddnp : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmRddnp(QObject *owner = nullptr);
};

extern TDtmNmRddnp *DtmNmRddnp;
