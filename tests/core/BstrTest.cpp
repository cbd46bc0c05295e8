/*
 * Pins the memory layout and the null rules of BSTR strings: a four-byte count in front of the
 * text, a zero unit behind it, and null read as an empty string. Every string allocated here is
 * released by the test itself with SysFreeString.
 */
#include "platform/core/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pramix;

TEST(Bstr, LengthPrefixedAndTerminated)
{
    const char16_t text[] = u"Nómina";
    BSTR b = SysAllocString(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 6u);
    uint32_t bytes = 0;
    // The count sits just before the address the caller holds. Six UTF-16 units of two bytes give
    // 12 here, while SysStringLen gives 6.
    std::memcpy(&bytes, reinterpret_cast<const char *>(b) - 4, 4);
    EXPECT_EQ(bytes, 12u); // the prefix counts bytes
    EXPECT_EQ(b[6], u'\0');
    EXPECT_EQ(fromBSTR(b), QStringLiteral("Nómina"));
    SysFreeString(b);
}

TEST(Bstr, ExplicitLengthKeepsEmbeddedZerosAndNullIsEmpty)
{
    const char16_t text[] = {u'a', 0, u'b'};
    // The given length carries the copy past the zero in the middle, where a search for the
    // terminator would stop after one unit.
    BSTR b = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(fromBSTR(b), QStringView(text, 3).toString());
    SysFreeString(b);

    // A null source with a length gives a string of that many zero units, not null.
    BSTR zeroed = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(zeroed), 4u);
    EXPECT_EQ(fromBSTR(zeroed), QString(4, QChar(0)));
    SysFreeString(zeroed);

    EXPECT_EQ(SysAllocString(static_cast<const char16_t *>(nullptr)), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(fromBSTR(nullptr), QString());
    SysFreeString(nullptr);
    // This many two-byte units overflow a 32-bit byte count, so the call must give null and not a
    // block that is too short.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);

    BSTR fromQt = SysAllocString(QStringLiteral("ZNmTalqo"));
    EXPECT_EQ(fromBSTR(fromQt), QStringLiteral("ZNmTalqo"));
    SysFreeString(fromQt);
}
