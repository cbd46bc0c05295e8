/*
 * Builds, measures and frees length-prefixed UTF-16 buffers. Both SysAllocString forms end in
 * SysAllocStringLen, which alone lays out a block. Reading the length and freeing both step back
 * from the text pointer through header().
 */
#include "platform/core/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace pramix {

namespace {

uint32_t *header(const char16_t *text)
{
    return reinterpret_cast<uint32_t *>(const_cast<char16_t *>(text)) - 1;
}

} // namespace

BSTR SysAllocStringLen(const char16_t *text, uint32_t length)
{
    // The byte count must fit the 32-bit prefix.
    if (length > (std::numeric_limits<uint32_t>::max() - 8) / 2)
        return nullptr;
    const size_t bytes = size_t(length) * 2;
    // Prefix, characters and terminator: three characters take 4 + 6 + 2 = 12 bytes, with 6 in the
    // prefix.
    auto *block = static_cast<unsigned char *>(std::malloc(sizeof(uint32_t) + bytes + 2));
    if (!block)
        return nullptr;
    const uint32_t prefix = uint32_t(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto *chars = reinterpret_cast<char16_t *>(block + sizeof(uint32_t));
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const char16_t *text)
{
    if (!text)
        return nullptr;
    size_t n = 0;
    while (text[n])
        ++n;
    if (n > std::numeric_limits<uint32_t>::max())
        return nullptr;
    return SysAllocStringLen(text, uint32_t(n));
}

uint32_t SysStringLen(const char16_t *text)
{
    return text ? *header(text) / 2 : 0;
}

void SysFreeString(BSTR text)
{
    // malloc returned the address of the prefix, so that address, not the text pointer, must go to
    // free.
    if (text)
        std::free(header(text));
}

BSTR SysAllocString(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<const char16_t *>(text.utf16()), uint32_t(text.size()));
}

QString fromBSTR(const char16_t *text)
{
    // The length comes from the prefix, so zeros inside the text survive.
    return text ? QString::fromUtf16(text, qsizetype(SysStringLen(text))) : QString();
}

} // namespace pramix
