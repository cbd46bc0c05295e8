/*
 * Checks number formatting, number parsing and rounding to integers against tables of input and
 * expected output. Tests that depend on separators first put a settings guard in force, then walk
 * their table, with SCOPED_TRACE naming the case that failed. The parsing tests run the Try
 * functions, which report failure through their result, beside the throwing ones, whose
 * ConversionError message has to quote the input. The rounding test at the end needs no settings,
 * since it works on numbers alone.
 */
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pramix;

namespace {

// One row for the two pattern tests. The value is a double, so these rows exercise the 15-digit
// path; the long double path has its own test below.
struct PatternCase
{
    const char *pattern;
    double value;
    const char *expected;
};

} // namespace

// Halves round away from zero on the value's 15 significant decimal digits, so 2.675 (held as
// 2.67499999999999982...) shows as 2.68, as a user reading the amount expects.
TEST(FormatFloat, PatternsWithPointAndCommaSettings)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // Placeholders fill from the right: 12345 in "000-00" puts 45 after the dash and 123 before
    // it, and 5 in "00#" still pads to 005. A negative that rounds to zero loses its sign, so
    // -0.001 gives 0.00. An empty negative section falls back to the first one with a minus sign,
    // as -2 in "0.00;;'cero'" shows. An empty pattern gives the general format.
    const PatternCase cases[] = {
        {"0", 1234.4, "1234"},
        {"0", 1234.5, "1235"},
        {"0", -0.4, "0"},
        {"0.00", 2.3456, "2.35"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 1e-20, "0.00"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 123, "123.00"},
        {"#,##0.00", 1e15, "1,000,000,000,000,000.00"},
        {"$#,##0.00", 1234.5, "$1,234.50"},
        {"$#,##0.00", -1500.5, "-$1,500.50"},
        {"$#,##0.00", 0, "$0.00"},
        {"00#", 5, "005"},
        {"00#", 99, "099"},
        {"00#", 1234, "1234"},
        {"0.##", 5, "5"},
        {"0.##", 5.1, "5.1"},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"000-00", 12345, "123-45"},
        {"'Total: '0", 7, "Total: 7"},
        {"\"#\"0", 7, "#7"},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"0.00;(0.00);'cero'", 0, "cero"},
        {"0.00;;'cero'", -2, "-2.00"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.0E-0", 0.00012, "1.2E-4"},
        {"0.0E-0", 12000, "1.2E4"},
        {"0.00E+00", 0, "0.00E+00"},
        {"", 12.5, "12.5"},
    };
    for (const PatternCase &c : cases) {
        // std::to_string prints six decimals, so 1e-20 appears as 0.000000 in the trace; the
        // pattern beside it helps to tell the rows apart.
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatFloat, UsesTheSeparatorsInForce)
{
    FormatSettingsGuard guard(coretest::colombianSettings());
    // Patterns are written with comma and point whatever the settings; just the output changes
    // separators. -0.5 keeps its minus sign here because it doesn't round to zero at two decimals.
    const PatternCase cases[] = {
        {"$#,##0.00", 1234567.5, "$1.234.567,50"},
        {"#,##0.00", -0.5, "-0,50"},
        {"0.00", 3, "3,00"},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatFloat, LongDoubleKeepsEighteenDigits)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // 2.345 rounded to hundredths with a single-precision 0.01.
    const long double x = 2.34999994747340679168701171875L;
    const QString pattern = QStringLiteral("0.0000000000000000");
    // At 18 significant digits the value is 2.34999994747340679, which rounds to ...4068 at 16
    // decimals. Narrowed to double it is first cut to 15 digits, 2.34999994747341, and the pattern
    // pads the last two places with zeros. FloatToStr gives 15 digits even for a long double.
    EXPECT_EQ(FormatFloat(pattern, x), QStringLiteral("2.3499999474734068"));
    EXPECT_EQ(FormatFloat(pattern, double(x)), QStringLiteral("2.3499999474734100"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), x), QStringLiteral("2.35"));
    EXPECT_EQ(FloatToStr(x), QStringLiteral("2.34999994747341"));
}

TEST(FloatToStr, GeneralFormatWithFifteenDigits)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // The switch to exponent form is checked on both sides: 123456789012345 has 15 digits and
    // prints in full, while 1e15 needs 16 and becomes 1E15. At the small end 0.0001 stays plain
    // and 0.00001 turns into 1E-5. Negative zero prints without a sign.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {100, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-10, "1.5E-10"},
        {1e300, "1E300"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FloatToStr(value), QString::fromUtf8(text));
    }
    // This guard is set while the first is still alive, and the newer settings are the ones that
    // count.
    FormatSettingsGuard comma(coretest::colombianSettings());
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
}

TEST(StrToFloat, ReadsWithTheDecimalSeparatorInForce)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    const std::pair<const char *, double> good[] = {
        {"1.5", 1.5}, {" 2 ", 2}, {"-3.25e2", -325}, {"+.5", 0.5}, {"7.", 7}, {"1E-3", 0.001},
    };
    for (const auto &[text, value] : good) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToFloat(QString::fromUtf8(text)), value);
    }
    // Thousands separators are refused even when they match the settings, and so is INF, although
    // FloatToStr writes that text for infinity. 1e999 is well formed but too large for a double.
    for (const char *bad : {"", " ", "abc", "1,5", "1.2.3", "1e", "--1", "1 2", "1e999", "INF", "0x10", "1,000"}) {
        SCOPED_TRACE(bad);
        // The preset 42 shows that a failed read leaves the caller's variable alone.
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(bad), v));
        EXPECT_EQ(v, 42);
        EXPECT_EQ(coretest::messageOf<ConversionError>([&] { StrToFloat(QString::fromUtf8(bad)); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(bad)));
    }
    FormatSettingsGuard comma(coretest::colombianSettings());
    EXPECT_EQ(StrToFloat(QStringLiteral("1,5")), 1.5);
    EXPECT_THROW(StrToFloat(QStringLiteral("1.5")), ConversionError);
    long double ld = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("0,1"), ld));
    // Where long double is wider than double, this fails if the text is read as a double first,
    // because the widened 0.1 differs from 0.1L.
    EXPECT_EQ(ld, 0.1L);
    EXPECT_EQ(StrToFloatExtended(QStringLiteral("2,35")), 2.35L);
    EXPECT_EQ(coretest::messageOf<ConversionError>([] { StrToFloatExtended(QStringLiteral("2.35")); }),
              QStringLiteral("'2.35' is not a valid floating point value"));
}

TEST(StrToInt, ReadsDecimalIntegersWithinRange)
{
    // The two flags say which widths accept the text. The value is compared through StrToInt64
    // when int64 is true, so the zeros in the refused rows are placeholders.
    struct Case
    {
        const char *text;
        bool int32;
        bool int64;
        // A leading blank is accepted but a trailing one is not, unlike StrToFloat, which reads "
        // 2 ". The limits are tried on both sides: 2147483647 fits 32 bits, 2147483648 needs 64.
        qint64 value;
    } cases[] = {
        {"123", true, true, 123},
        {" -45", true, true, -45},
        {"+7", true, true, 7},
        {"2147483647", true, true, 2147483647},
        {"-2147483648", true, true, -2147483648LL},
        {"2147483648", false, true, 2147483648LL},
        {"9223372036854775807", false, true, INT64_MAX},
        {"-9223372036854775808", false, true, INT64_MIN},
        {"9223372036854775808", false, false, 0},
        {"12 ", false, false, 0},
        {"1.0", false, false, 0},
        {"abc", false, false, 0},
        {"", false, false, 0},
        {"-", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        int i32 = 0;
        qint64 i64 = 0;
        EXPECT_EQ(TryStrToInt(text, i32), c.int32);
        EXPECT_EQ(TryStrToInt64(text, i64), c.int64);
        if (c.int64) {
            EXPECT_EQ(StrToInt64(text), c.value);
        }
        const QString error = QStringLiteral("'%1' is not a valid integer value").arg(text);
        if (!c.int32) {
            EXPECT_EQ(coretest::messageOf<ConversionError>([&] { StrToInt(text); }), error);
        }
        if (!c.int64) {
            EXPECT_EQ(coretest::messageOf<ConversionError>([&] { StrToInt64(text); }), error);
        }
    }
}

TEST(Round, TiesGoToTheEvenNeighbour)
{
    // 2.5 and 1.5 both give 2, since a tie goes to the even side. 2.4999 and 2.5001 aren't ties
    // and go to the nearer integer.
    const std::pair<long double, qint64> cases[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {1.5L, 2},
        {2.4999L, 2}, {2.5001L, 3}, {-0.4L, 0}, {12.0L, 12},
    };
    for (const auto &[value, rounded] : cases) {
        SCOPED_TRACE(double(value));
        EXPECT_EQ(Round(value), rounded);
    }
    // Trunc drops the fraction toward zero, so -2.7 gives -2, where a floor would give -3.
    EXPECT_EQ(Trunc(-2.7L), -2);
    EXPECT_EQ(Trunc(2.7L), 2);
    // 1e30 is far beyond the qint64 limit of about 9.2e18, and NaN has no integer value; both have
    // to raise instead of returning an arbitrary number.
    EXPECT_THROW(Round(1e30L), ConversionError);
    EXPECT_THROW(Trunc(std::numeric_limits<long double>::quiet_NaN()), ConversionError);
}
