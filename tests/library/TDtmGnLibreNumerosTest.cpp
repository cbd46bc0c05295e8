/*
 * Checks the rounding, formatting, type test, text and range helpers of TDtmGnLibre against tables
 * of inputs and expected results. The fixture puts the C locale's format settings in place before
 * each test, and tests about separators or dates then change formatSettings() themselves. Extended
 * results are compared as digit texts, so a difference in the last bits counts. Failures are
 * compared by their exact message through messageOf.
 */
#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace pramix;
using librarytest::messageOf;

namespace {

// The guard is declared before the module, so the settings are in place when lib is built and are
// still there when it is destroyed.
class LibraryNumbers : public ::testing::Test
{
protected:
    LibraryNumbers() : guard(FormatSettings::fromLocale(QLocale::c())) {}
    FormatSettingsGuard guard;
    TDtmGnLibre lib;
};

// Every digit of an extended value, so that a failure shows the last one that differs.
std::string digits(long double v)
{
    char buf[80];
    // Thirty significant digits are more than an 80-bit extended value needs to be told from its
    // neighbours, so equal texts mean equal values.
    std::snprintf(buf, sizeof buf, "%.30Lg", v);
    return buf;
}

} // namespace

TEST_F(LibraryNumbers, RedondearFloatToAPowerOfTenHeldAsASingle)
{
    // The power says which digit to keep: 2 rounds to hundreds, -2 to hundredths. The results
    // match adding a half and then cutting towards zero: -199 / 100 + 0.5 is -1.49, cut to -1,
    // which gives -100, and 150 gives 200.
    const struct
    {
        long double x;
        qint16 p;
        long double expected;
    } cases[] = {
        {123.4567L, 2, 100},
        {150, 2, 200},
        {-150, 2, -100},
        {-199, 2, -100},
        {2.5L, 0, 3},
        {-2.5L, 0, -2},
        {1235, 1, 1240},
        // 0.01 as a single is 0.00999999977648258209228515625, and its error stays in the result.
        {2.345L, -2, 2.34999994747340679168701171875L},
        {0, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(digits(c.x) + " p " + std::to_string(c.p));
        EXPECT_EQ(digits(lib.RedondearFloat(c.x, c.p)), digits(c.expected));
    }
    // The error of the single power lies far behind the second decimal, so the formatted value
    // still shows 2.35.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), lib.RedondearFloat(2.345L, -2)), QStringLiteral("2.35"));
}

TEST_F(LibraryNumbers, RedondearFloatFailsOutsideTheSingleRange)
{
    // A single ends near 3.4E38, so 10 to the 39th overflows. 10 to the -50th is below its
    // smallest value and becomes zero, which makes the division fail instead.
    EXPECT_EQ(messageOf<Exception>([&] { lib.RedondearFloat(5, 39); }), QStringLiteral("Floating point overflow"));
    EXPECT_EQ(messageOf<Exception>([&] { lib.RedondearFloat(5, -50); }),
              QStringLiteral("Floating point division by zero"));
}

TEST_F(LibraryNumbers, RedondearValorToAStep)
{
    // Values are moved to a multiple of the step, and a value that already is one stays: 1200
    // remains 1200 in each mode. Negative values come back unchanged, as -1250 does although it is
    // no multiple of 100.
    const struct
    {
        long double x;
        qint32 step;
        TTipoRedondeo mode;
        long double expected;
    } cases[] = {
        {1234, 100, trNormal, 1200},   {1250, 100, trNormal, 1300},    {1201, 100, trPorArriba, 1300},
        {1299, 100, trPorAbajo, 1200}, {1200, 100, trPorArriba, 1200}, {1200, 100, trPorAbajo, 1200},
        {-1250, 100, trNormal, -1250}, {-1250, 100, trPorArriba, -1250}, {-1250, 100, trPorAbajo, -1250},
        {7.5L, 5, trNormal, 10},       {0.4L, 1, trPorArriba, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(digits(c.x) + " step " + std::to_string(c.step) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(digits(lib.RedondearValor(c.x, c.step, c.mode)), digits(c.expected));
    }
    EXPECT_EQ(messageOf<Exception>([&] { lib.RedondearValor(5, 0, trNormal); }),
              QStringLiteral("Floating point division by zero"));
    // Zero divided by zero is an invalid operation and not a division by zero, so the message
    // differs from the one above.
    EXPECT_EQ(messageOf<Exception>([&] { lib.RedondearValor(0, 0, trNormal); }),
              QStringLiteral("Invalid floating point operation"));
}

// The value goes to thousandths first and then to hundredths: 1.2349 becomes 1.235 and then 1.24,
// and 0.0049 becomes 0.005 and then 0.01. Negative values are no mirror image, as -1.2349 gives
// -1.23.
TEST_F(LibraryNumbers, RedondearVenezRoundsHundredthsInTwoStages)
{
    // The result is a whole number of hundredths divided by 100 in extended precision.
    const struct
    {
        long double x;
        int hundredths;
        const char *shown;
    } cases[] = {
        {1.2346L, 124, "1.24"},   {1.2344L, 123, "1.23"},    {1.2349L, 124, "1.24"}, // one stage would give 1.23
        {0.0049L, 1, "0.01"},     {1.9999L, 200, "2.00"},    {-1.2349L, -123, "-1.23"},
        {-1.235L, -124, "-1.24"}, {1234.5L, 123450, "1234.50"}, {0, 0, "0.00"},
        {2.675L, 268, "2.68"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(digits(c.x));
        const long double r = lib.RedondearVenez(c.x);
        // The divisor is a long double on purpose. A double quotient would differ in the later
        // digits, and the text comparison would fail.
        EXPECT_EQ(digits(r), digits(c.hundredths / 100.0L));
        EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), r), QString::fromLatin1(c.shown));
    }
}

// The value is formatted with the pattern and the text is then read back as a number. A pattern
// that adds thousand separators or literal text therefore ends in a conversion error.
TEST_F(LibraryNumbers, FormatearFloatReadsBackWhatThePatternShows)
{
    EXPECT_EQ(digits(lib.FormatearFloat(QStringLiteral("0.00"), 2.3456L)), digits(2.35L));
    EXPECT_EQ(digits(lib.FormatearFloat(QStringLiteral("0"), 2.5L)), digits(3));
    EXPECT_EQ(messageOf<ConversionError>([&] { lib.FormatearFloat(QStringLiteral("#,##0.00"), 1234.5L); }),
              QStringLiteral("'1,234.50' is not a valid floating point value"));
    EXPECT_THROW(lib.FormatearFloat(QStringLiteral("0.00 'kg'"), 2), ConversionError);

    // Writing and reading use the same decimal separator, so the result does not change when it
    // becomes a comma.
    formatSettings().decimalSeparator = u',';
    formatSettings().thousandSeparator = u'.';
    EXPECT_EQ(digits(lib.FormatearFloat(QStringLiteral("0.00"), 2.3456L)), digits(2.35L));
}

// The default goes through the pattern too, so 1.5 appears as "1.50". A null takes the default,
// but an empty Variant counts as zero.
TEST_F(LibraryNumbers, FormatFloatDefFormatsTheDefaultForNonNumbers)
{
    const QString pattern = QStringLiteral("0.00");
    const struct
    {
        const char *name;
        Variant value;
        const char *expected;
    } cases[] = {
        {"double", Variant(3.14159), "3.14"},
        {"integer", Variant(7), "7.00"},
        {"numeric text", Variant(QStringLiteral("2.5")), "2.50"},
        {"text", Variant(QStringLiteral("abc")), "1.50"},
        {"null", Variant::null(), "1.50"},
        {"empty counts as zero", Variant(), "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.FormatFloatDef(pattern, c.value, 1.5L), QString::fromLatin1(c.expected));
    }
}

// The point does not depend on the decimal separator of the settings, which is set to a comma
// halfway. Very large values come out with an exponent.
TEST_F(LibraryNumbers, FStFormatearFlotanteAlwaysWritesAPoint)
{
    EXPECT_EQ(lib.FStFormatearFlotante(12.5L), QStringLiteral("12.5"));
    EXPECT_EQ(lib.FStFormatearFlotante(1e20L), QStringLiteral("1E20"));
    formatSettings().decimalSeparator = u',';
    EXPECT_EQ(lib.FStFormatearFlotante(12.5L), QStringLiteral("12.5"));
    EXPECT_EQ(lib.FStFormatearFlotante(-0.25L), QStringLiteral("-0.25"));
    EXPECT_EQ(lib.FStFormatearFlotante(3), QStringLiteral("3"));
}

TEST_F(LibraryNumbers, FormatearNumeroJoinsIntegerAndDecimalDigits)
{
    // The separator comes from the argument and not from the format settings. An empty one joins
    // both parts, so 12 with two decimals gives "1200", and a half goes up, so 0.125 gives "0,13".
    const struct
    {
        long double x;
        const char *separator;
        qint16 decimals;
        const char *expected;
    } cases[] = {
        {12, ",", 2, "12,00"},
        {12, "", 2, "1200"},
        {2.7L, ",", 2, "2,70"},       // integer digits truncated, not rounded
        {1.05L, ",", 2, "1,05"},      // decimals padded
        {1.999L, ",", 2, "2,00"},     // rounding up to a whole unit carries
        {-1.25L, ",", 2, "-1,25"},    // one sign
        {-0.5L, ".", 1, "-0.5"},
        {-0.001L, ",", 2, "0,00"},    // no sign for what shows as zero
        {1234567.891L, ".", 3, "1234567.891"},
        {0.125L, ",", 2, "0,13"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(digits(c.x));
        EXPECT_EQ(lib.FormatearNumero(c.x, QString::fromLatin1(c.separator), c.decimals),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(LibraryNumbers, EsNumeroAndEsFecha)
{
    // The day-first format is needed for "15/01/2020": read month first, it would have no valid
    // month.
    formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    formatSettings().dateSeparator = u'/';
    // Numbers, dates and booleans pass both tests because a date is held as a number of days. Only
    // for text do the two answers differ.
    const struct
    {
        const char *name;
        Variant value;
        bool numero, fecha;
    } cases[] = {
        {"integer", Variant(5), true, true},
        {"double", Variant(45000.5), true, true},
        {"date", Variant::fromDateTime(45000), true, true},
        {"numeric text", Variant(QStringLiteral("12.5")), true, false},
        {"date text", Variant(QStringLiteral("15/01/2020")), false, true},
        {"other text", Variant(QStringLiteral("abc")), false, false},
        {"null", Variant::null(), false, false},
        {"boolean", Variant(true), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.EsNumero(c.value), c.numero);
        EXPECT_EQ(lib.EsFecha(c.value), c.fecha);
    }
}

TEST_F(LibraryNumbers, CorregirLongitudCutsOrFills)
{
    const struct
    {
        qint16 length;
        const char *text;
        char16_t cut, fill, justify;
        const char *expected;
    } cases[] = {
        {5, "abc", u'X', u'0', u'D', "00abc"},
        {5, "abc", u'X', u'0', u'I', "abc00"},
        {5, "abc", u'X', u'0', u'd', ""},
        {2, "abcd", u'D', u'0', u'X', "ab"},
        {2, "abcd", u'I', u'0', u'X', "cd"},
        {2, "abcd", u'i', u'0', u'X', ""},
        {0, "abcd", u'D', u'0', u'X', ""},
        {-1, "abcd", u'D', u'0', u'X', ""},
        {3, "abc", u'?', u'?', u'?', "abc"},
        {0, "", u'?', u'?', u'?', ""},
        {3, "", u'D', u' ', u'I', "   "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.length));
        EXPECT_EQ(lib.CorregirLongitud(c.length, QString::fromLatin1(c.text), c.cut, c.fill, c.justify),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(LibraryNumbers, SepararPalabrasSplitsOnBlanksOnly)
{
    // Only the blank separates words. A tab or line break next to letters stays part of the word,
    // but a piece made of a tab alone is left out.
    const struct
    {
        const char *name;
        QString phrase;
        TArrayPalabras expected;
    } cases[] = {
        {"runs of blanks", QStringLiteral("  uno   dos "), {QStringLiteral("uno"), QStringLiteral("dos")}},
        {"empty", QString(), {}},
        {"only blanks", QStringLiteral("    "), {}},
        {"tab kept in the word", QStringLiteral("\tuno dos"), {QStringLiteral("\tuno"), QStringLiteral("dos")}},
        {"line break inside a word", QStringLiteral("uno\ndos tres"), {QStringLiteral("uno\ndos"), QStringLiteral("tres")}},
        {"a lone tab is no word", QStringLiteral("a \t b"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib.SepararPalabras(c.phrase), c.expected);
    }
}

TEST_F(LibraryNumbers, SepararPalabrasSplitsLongPhrasesWhole)
{
    // Twenty thousand words of three characters make 60000 characters, more than a signed 16-bit
    // position can hold. The last word is w9 because 19999 ends in 9.
    QString phrase;
    for (int i = 0; i < 20000; ++i)
        phrase += QStringLiteral("w%1 ").arg(i % 10);
    ASSERT_GT(phrase.size(), 32767);
    const TArrayPalabras words = lib.SepararPalabras(phrase);
    ASSERT_EQ(words.size(), 20000);
    EXPECT_EQ(words.last(), QStringLiteral("w9"));
}

TEST_F(LibraryNumbers, IntersecRangNumOfClosedRanges)
{
    // The result runs from the larger lower bound to the smaller upper bound: 1 to 10 and 5 to 20
    // give 5 to 10. Bounds belong to the range, so 1 to 5 and 5 to 9 meet in 5 to 5.
    const struct
    {
        const char *name;
        Variant a1, b1, a2, b2;
        Variant low, high;
    } cases[] = {
        {"overlap", 1, 10, 5, 20, 5, 10},
        {"overlap, other order", 5, 20, 1, 10, 5, 10},
        {"touching", 1, 5, 5, 9, 5, 5},
        {"inside", 1, 100, 20, 30, 20, 30},
        {"mixed kinds", 1.5, 3, 2, 10.0, 2, 3},
        {"apart", 1, 4, 5, 9, Variant::null(), Variant::null()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TArrayVar r = lib.IntersecRangNum(c.a1, c.b1, c.a2, c.b2);
        // A null lower bound marks a case without overlap, where both elements must be null.
        // Otherwise the bounds are compared as doubles, since integers and fractions are mixed.
        if (c.low.isNull()) {
            EXPECT_TRUE(r[0].isNull());
            EXPECT_TRUE(r[1].isNull());
        } else {
            EXPECT_EQ(r[0].toDouble(), c.low.toDouble());
            EXPECT_EQ(r[1].toDouble(), c.high.toDouble());
        }
    }
}
