#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "platform/data/FieldType.h"

#include <QList>
#include <QString>

#include <span>

namespace pramix {

// A parameter as a dataset hands it to a provider: bound by name, with its declared type.
struct ProviderParam
{
    QString name;
    FieldType dataType = ftUnknown;
    ParamType paramType = ptInput;
    Variant value;
};

// The application server as the module sees it: methods called late-bound by name and dataset
// providers called by name. Implementations: the in-process stand-in, test fakes, or a proxy
// over a remote transport. Failures are raised as DatabaseError (or a subclass) with a message
// that says what failed; an unknown method or provider is such a failure.
class RemoteServer
{
public:
    virtual ~RemoteServer();

    // Calls `method`. Every argument is passed by reference: the method reads them and may
    // replace any of them (answer arrays, error texts). The answer is the method's result
    // (an empty variant for methods without one).
    virtual Variant invoke(const QString &method, std::span<Variant> args) = 0;

    // Runs `commandText` through the provider `provider`, with `params` bound by name, and
    // answers the rows with their field descriptions.
    virtual DataTable fetch(const QString &provider, const QString &commandText,
                            const QList<ProviderParam> &params) = 0;
};

} // namespace pramix
