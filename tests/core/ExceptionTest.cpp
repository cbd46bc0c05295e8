/*
 * Pins what code that catches these exceptions relies on: the message as a QString and as UTF-8
 * bytes, the default texts, and which base class catches which kind.
 */
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace pramix;

TEST(Exception, WhatGivesTheMessageInUtf8)
{
    const Exception e(QStringLiteral("No se ha asignado el parámetro 1"));
    // Compared as bytes, so the accented letter must come out as its two-byte UTF-8 form.
    EXPECT_STREQ(e.what(), "No se ha asignado el parámetro 1");
    EXPECT_EQ(e.message(), QStringLiteral("No se ha asignado el parámetro 1"));
}

// The error hook tells kinds apart by catching in order, so the family tree matters.
TEST(Exception, KindsCatchAsTheirFamily)
{
    EXPECT_THROW(throw OutOfResourcesError(), OutOfMemoryError);
    EXPECT_THROW(throw FormatError(QStringLiteral("x")), ConversionError);
    EXPECT_THROW(throw VariantConversionError(QStringLiteral("x")), VariantError);
    EXPECT_THROW(Abort(), AbortError);
    try {
        throw InOutError(QStringLiteral("disk"), 28);
    } catch (const Exception &e) {
        // Catching by reference keeps the whole object, so the error code is still reachable from
        // the base type. The cast would throw if the object were of another kind.
        EXPECT_EQ(dynamic_cast<const InOutError &>(e).errorCode(), 28);
    }
    EXPECT_EQ(OutOfMemoryError().message(), QStringLiteral("Out of memory"));
    EXPECT_EQ(AbortError().message(), QStringLiteral("Operation aborted"));
}
