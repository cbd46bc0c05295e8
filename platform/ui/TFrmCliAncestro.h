#pragma once

#include "platform/core/Variant.h"

#include <QWidget>

namespace pramix {

class SDCOMConnection;

// The suite's base client form: the forms of the report modules derive from it.
class TFrmCliAncestro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCliAncestro(QWidget *parent = nullptr);

    // Calls the application server's function of that name with the data in; the function leaves
    // its answer and its error text in the out arguments and returns its code. A connection or
    // server failure raises its error.
    int ExecRemoteFunction(SDCOMConnection *connection, const QString &FunctionName, const Variant &pDataIn,
                           Variant &pDataOut, QString &pStError);
};

} // namespace pramix
