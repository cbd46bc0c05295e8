/*
 * Base widget for client forms; its one helper hands a named call, with its input and out
 * arguments, to the connection's application server.
 */
#include "platform/ui/TFrmCliAncestro.h"

#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"

namespace pramix {

TFrmCliAncestro::TFrmCliAncestro(QWidget *parent)
    : QWidget(parent)
{
}

int TFrmCliAncestro::ExecRemoteFunction(SDCOMConnection *connection, const QString &FunctionName,
                                        const Variant &pDataIn, Variant &pDataOut, QString &pStError)
{
    if (!connection)
        throw DatabaseError(QStringLiteral("No connection for the remote function %1").arg(FunctionName));
    // The call gets this local variant, since pDataIn is const.
    Variant dataIn = pDataIn;
    return connection->appServer().call(FunctionName, dataIn, pDataOut, pStError).toInt();
}

} // namespace pramix
