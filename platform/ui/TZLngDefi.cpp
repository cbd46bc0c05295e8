/*
 * Hands its owner to QObject, which deletes it with the owner.
 */
#include "platform/ui/TZLngDefi.h"

namespace pramix {

TZLngDefi::TZLngDefi(QObject *owner)
    : QObject(owner)
{
}

} // namespace pramix
