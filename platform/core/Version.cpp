/*
 * Supplies the runtime's version as one fixed string literal.
 */
#include "platform/core/Version.h"

namespace pramix {

QString platformVersion()
{
    return QStringLiteral("0.1.0");
}

} // namespace pramix
