/*
 * Checks trimming, case change, one-based searching and copying, and the Format function. The
 * first three tests compare single calls with literal results, while Format is driven by two
 * tables, one of accepted directives and one of refused ones. The accepted table runs under plain
 * settings because a number passed to %s is written with the decimal separator in force.
 */
#include "platform/core/Exception.h"
#include "platform/core/StringUtils.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using namespace pramix;

TEST(Trim, RemovesCodesUpToBlankOnly)
{
    // Trimming removes codes up to 32 from the ends. The no-break space is code 160, so it stays,
    // and it also shields the \x1f before it, which would go if it stood at the end.
    const QString s = QStringLiteral("\t\r\n  uno dos \x1f\u00a0 \n");
    EXPECT_EQ(Trim(s), QStringLiteral("uno dos \x1f\u00a0"));
    EXPECT_EQ(TrimLeft(s), QStringLiteral("uno dos \x1f\u00a0 \n"));
    EXPECT_EQ(TrimRight(s), QStringLiteral("\t\r\n  uno dos \x1f\u00a0"));
    EXPECT_EQ(Trim(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(TrimRight(QString()), QString());
}

TEST(UpperCase, ChangesOnlyAsciiLettersUnlessAnsi)
{
    // UpperCase leaves ñ as it is and keeps Á, which was already upper case; the Ansi versions
    // convert accented letters too.
    EXPECT_EQ(UpperCase(QStringLiteral("niño Ábc")), QStringLiteral("NIñO ÁBC"));
    EXPECT_EQ(LowerCase(QStringLiteral("NIÑO Ábc")), QStringLiteral("niÑo Ábc"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("niño")), QStringLiteral("NIÑO"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÁRBOL")), QStringLiteral("árbol"));
}

TEST(Pos, IsOneBasedAndZeroWhenAbsent)
{
    EXPECT_EQ(Pos(QStringLiteral("ORDER BY"), QStringLiteral("SELECT 1 ORDER BY 2")), 10);
    EXPECT_EQ(Pos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    // An empty search text counts as not found, unlike QString::indexOf, which would report a
    // match at the start.
    EXPECT_EQ(Pos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    // A start of 0 is treated as 1 without shortening the count, so two characters still come
    // back. A count past the end is cut to what is left, and a start past the end or a negative
    // count gives an empty text.
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 5, 100), QStringLiteral("ef"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 7, 1), QString());
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 1, -1), QString());
}

TEST(Format, Directives)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // Precision means minimum digits for %d, so -5 with %.3d gives -005, but maximum length for
    // %s. With %*d the width is taken from the arguments: 4 is the width and 7 the value. %1:s
    // picks an argument by its zero-based index. %u shows -1 as its 32-bit unsigned value, and
    // both empty and null print as nothing under %s.
    struct Case
    {
        const char *format;
        QList<Variant> args;
        const char *expected;
    } cases[] = {
        {"No se ha asignado el parámetro %d de la consulta %s", {1, QStringLiteral("QryGnEmpre")},
         "No se ha asignado el parámetro 1 de la consulta QryGnEmpre"},
        {"%.3d", {1}, "001"},
        {"%.3d", {1234}, "1234"},
        {"%.3d", {-5}, "-005"},
        {"%s%s_%s%s", {QStringLiteral("/tmp/"), QStringLiteral("err"), QStringLiteral("001"), QStringLiteral(".txt")},
         "/tmp/err_001.txt"},
        {"CON %s/100", {QStringLiteral("5")}, "CON 5/100"},
        {"%s", {12.5}, "12.5"},
        {"%s|%s", {Variant(), Variant::null()}, "|"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%*d", {4, 7}, "   7"},
        {"%.2s", {QStringLiteral("abc")}, "ab"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"%x %u", {255, -1}, "FF 4294967295"},
        {"%d", {qint64(-1) << 40}, "-1099511627776"},
        {"%d", {quint64(18446744073709551615ull)}, "18446744073709551615"},
        {"100%%", {}, "100%"},
        {"%D", {3}, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(Format, BadDirectivesRaiseTheFormatError)
{
    // Arguments aren't converted to suit a directive: %d refuses the text "5" and the double 2.5.
    // An index past the list, as in %5:s, is reported as a missing argument. The last row shows
    // that the message quotes just the first 31 characters of a long format.
    struct Case
    {
        const char *format;
        QList<Variant> args;
        const char *message;
    } cases[] = {
        {"%d", {QStringLiteral("5")}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {2.5}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {}, "No argument for format '%s'"},
        {"%s %s", {QStringLiteral("a")}, "No argument for format '%s %s'"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"abc %", {1}, "Format 'abc %' invalid or incompatible with argument"},
        {"%5:s", {1}, "No argument for format '%5:s'"},
        {"%s", {Variant::arrayOf({1})}, "Format '%s' invalid or incompatible with argument"},
        {"%99999999d", {1}, "Format '%99999999d' invalid or incompatible with argument"},
        {"0123456789012345678901234567890123456789 %d", {QStringLiteral("x")},
         "Format '0123456789012345678901234567890' invalid or incompatible with argument"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(coretest::messageOf<FormatError>([&] { Format(QString::fromUtf8(c.format), c.args); }),
                  QString::fromUtf8(c.message));
    }
    // A format error is a conversion error, as the error hook classifies it.
    EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), ConversionError);
}
