/*
 * Stores the UTF-8 text up front, so what() needs no conversion.
 */
#include "platform/core/Exception.h"

namespace pramix {

Exception::Exception(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

void Abort()
{
    throw AbortError();
}

} // namespace pramix
