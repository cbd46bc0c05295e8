#pragma once

#include <QString>

#include <cstdint>

namespace pramix {

// Texts handed across the module's plain entry points: a UTF-16 buffer with its length in
// bytes in the 4 bytes before it and a terminating zero after it. The pointer points at the
// first character, so it also reads as a null-terminated text. The receiver frees it with
// SysFreeString. A null pointer is a valid, empty text.
using BSTR = char16_t *;

// A copy of a null-terminated text; null for a null text or when memory runs out.
BSTR SysAllocString(const char16_t *text);
// length characters copied from text, or zeroed when text is null; null when memory runs out.
BSTR SysAllocStringLen(const char16_t *text, uint32_t length);
uint32_t SysStringLen(const char16_t *text);
void SysFreeString(BSTR text);

// Conversions for the code on either side.
BSTR SysAllocString(const QString &text);
QString fromBSTR(const char16_t *text);

} // namespace pramix
