/*
 * Checks writing date-times by pattern and reading them back from text, both ruled by the
 * process-wide format settings. Each test installs its settings through a FormatSettingsGuard
 * before it calls a formatter or parser, and the guard puts the previous ones back at the end of
 * its scope. Tables of cases feed loops, with SCOPED_TRACE naming the row that failed. The last
 * test closes the loop by handing the output of DateToStr to StrToDate.
 */
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using namespace pramix;

namespace {

struct PatternCase
{
    const char *pattern;
    const char *expected;
};

// Sunday 5 January 2020, 14:07:09.045.
DateTime sample()
{
    // A date-time is one number, whole days plus the time as a fraction of a day, so the two parts
    // simply add. The one-digit day, month and hour parts make padding visible: "d" gives 5 and
    // "dd" gives 05.
    return EncodeDate(2020, 1, 5) + EncodeTime(14, 7, 9, 45);
}

// The result depends on the settings in force, so the caller must hold its FormatSettingsGuard
// while this runs.
void checkPatterns(DateTime value, std::initializer_list<PatternCase> cases)
{
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), value), QString::fromUtf8(c.expected));
    }
}

} // namespace

TEST(FormatDateTime, PatternLetters)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    // Letters count in either case, and quoted text is copied unread. A single letter drops the
    // padding, so 45 ms is "45" under "z" and "045" under "zzz". A twelve-hour marker anywhere in
    // the pattern changes the hour before it: 14 becomes 2. "ddddd", "t" and "tt" stand for the
    // short date, short time and long time formats, and "c" joins the short date with the long
    // time. A letter without a meaning, such as "x", is copied.
    checkPatterns(sample(), {
        {"d/m/yy", "5/1/20"},
        {"dd/mm/yyyy", "05/01/2020"},
        {"DD/MM/YYYY", "05/01/2020"},
        {"y", "20"},
        {"ddd dddd", "Sun Sunday"},
        {"mmm mmmm", "Jan January"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"z", "45"},
        {"h:n:s", "14:7:9"},
        {"hh:mm", "14:07"},   // "m" right after an hour is the minute
        {"h' h 'm", "14 h 7"}, // also across quoted text
        {"mm hh", "01 14"},   // but not before it
        {"h:mm am/pm", "2:07 pm"},
        {"h:mm AM/PM", "2:07 PM"},
        {"hh a/p", "02 p"},
        {"h ampm", "2 PM"},
        {"'day' d", "day 5"},
        {"\"mm\" mm", "mm 01"},
        {"yyyy-mm-dd", "2020-01-05"},
        {"ddddd", "05/01/2020"},
        {"tt", "14:07:09"},
        {"t", "14:07"},
        {"c", "05/01/2020 14:07:09"},
        {"x", "x"},
    });
    // Half past midnight is hour 12 on the twelve-hour clock but 00 on the other one.
    checkPatterns(EncodeDate(2020, 1, 5) + EncodeTime(0, 30, 0, 0), {{"h:nn am/pm", "12:30 am"}, {"hh", "00"}});
    // With a time of exactly midnight only the date is written, without "00:00:00".
    EXPECT_EQ(DateTimeToStr(EncodeDate(2020, 1, 5)), QStringLiteral("05/01/2020"));
    EXPECT_EQ(DateToStr(sample()), QStringLiteral("05/01/2020"));
    EXPECT_EQ(TimeToStr(sample()), QStringLiteral("14:07:09"));
}

TEST(FormatDateTime, SeparatorsAndNamesComeFromTheSettings)
{
    FormatSettings fs = coretest::colombianSettings();
    // The "/" and ":" of a pattern are placeholders for the separators in the settings, so
    // "dd/mmm/yyyy" comes out with dashes and "hh:nn" with a point.
    fs.dateSeparator = QLatin1Char('-');
    fs.timeSeparator = QLatin1Char('.');
    FormatSettingsGuard guard(fs);
    checkPatterns(sample(), {
        {"dd/mmm/yyyy", "05-ene-2020"},
        {"dddd d 'de' mmmm", "domingo 5 de enero"},
        {"hh:nn", "14.07"},
    });
}

TEST(FormatDateTime, SpanishAbbreviatedMonthsUnderColombianSettings)
{
    FormatSettingsGuard guard(coretest::colombianSettings());
    // The pattern field holds a month number here, not a pattern: "03" becomes month 3 and has to
    // print as "mar".
    const PatternCase months[] = {{"01", "01/ene/2020"}, {"03", "01/mar/2020"}, {"12", "01/dic/2020"}};
    for (const PatternCase &c : months) {
        SCOPED_TRACE(c.pattern);
        const DateTime d = EncodeDate(2020, quint16(QString::fromUtf8(c.pattern).toInt()), 1);
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mmm/yyyy"), d), QString::fromUtf8(c.expected));
    }
}

TEST(FormatDateTime, AFormatThatNamesItselfStops)
{
    FormatSettings fs = coretest::plainSettings();
    // "ddddd" means the short date format, which is now "ddddd" again. The expansion of "c" runs
    // into this circle and has to end with empty text, not recurse without limit.
    fs.shortDateFormat = QStringLiteral("ddddd");
    FormatSettingsGuard guard(fs);
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2020, 1, 5)), QString());
}

namespace {

struct ParseCase
{
    const char *shortDateFormat;
    const char *text;
    int y, m, d; // 0 when the text is not a date
};

} // namespace

// The order of day, month and year comes from the short date format in force.
TEST(StrToDate, ReadsInTheOrderOfTheShortDateFormat)
{
    // A text without a year takes the current one, so the expected year of "5/1" has to be
    // computed.
    const int thisYear = QDate::currentDate().year();
    // The parser doesn't swap parts to rescue a text: "13/01/2020" is 13 January under
    // "dd/mm/yyyy" but an error under "mm/dd/yyyy", which has no month 13. Blanks around the parts
    // are allowed and quoted text in the format doesn't affect the order. A wrong separator, a
    // trailing word, a five-digit year or a lone number fails.
    const ParseCase cases[] = {
        {"dd/mm/yyyy", "05/01/2020", 2020, 1, 5},
        {"dd/mm/yyyy", "5/1/2020", 2020, 1, 5},
        {"dd/mm/yyyy", " 5 / 1 / 2020 ", 2020, 1, 5},
        {"dd/mm/yyyy", "29/02/2020", 2020, 2, 29},
        {"dd/mm/yyyy", "5/1", thisYear, 1, 5},
        {"dd/mm/yyyy", "13/01/2020", 2020, 1, 13},
        {"mm/dd/yyyy", "01/05/2020", 2020, 1, 5},
        {"mm/dd/yyyy", "5/1", thisYear, 5, 1},
        {"m/d/yy", "12/31/2019", 2019, 12, 31},
        {"yyyy/mm/dd", "2020/01/05", 2020, 1, 5},
        {"'fecha' dd/mm/yyyy", "05/01/2020", 2020, 1, 5},
        {"mm/dd/yyyy", "13/01/2020", 0, 0, 0},
        {"dd/mm/yyyy", "29/02/2019", 0, 0, 0},
        {"dd/mm/yyyy", "32/01/2020", 0, 0, 0},
        {"dd/mm/yyyy", "00/01/2020", 0, 0, 0},
        {"dd/mm/yyyy", "2020-01-05", 0, 0, 0},
        {"dd/mm/yyyy", "05/01/2020 x", 0, 0, 0},
        {"dd/mm/yyyy", "05/01/20201", 0, 0, 0},
        {"dd/mm/yyyy", "05/01/", 0, 0, 0},
        {"dd/mm/yyyy", "5", 0, 0, 0},
        {"dd/mm/yyyy", "", 0, 0, 0},
        {"dd/mm/yyyy", "Unknown", 0, 0, 0},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(std::string(c.shortDateFormat) + " " + c.text);
        FormatSettings fs = coretest::plainSettings();
        fs.shortDateFormat = QString::fromUtf8(c.shortDateFormat);
        FormatSettingsGuard guard(fs);
        const QString text = QString::fromUtf8(c.text);
        // The odd start value shows that a failed TryStrToDate leaves its output untouched.
        DateTime v = -7;
        if (c.y) {
            EXPECT_TRUE(TryStrToDate(text, v));
            EXPECT_EQ(v, EncodeDate(quint16(c.y), quint16(c.m), quint16(c.d)));
            EXPECT_EQ(StrToDate(text), v);
        } else {
            EXPECT_FALSE(TryStrToDate(text, v));
            EXPECT_EQ(v, -7);
            // The throwing form must refuse the same texts and quote them unchanged, even when
            // empty.
            EXPECT_EQ(coretest::messageOf<ConversionError>([&] { StrToDate(text); }),
                      QStringLiteral("'%1' is not a valid date").arg(text));
        }
    }
}

TEST(StrToDate, TwoDigitYearsFallInTheCenturyWindow)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    const int thisYear = QDate::currentDate().year();
    // The window is the hundred years from base on. With a window of 50 in 2024, base is 1974, so
    // "75" reads as 1975 and "49" as 2049. Computing it from today's date keeps the test valid in
    // later years.
    const int base = thisYear - formatSettings().twoDigitYearCenturyWindow;
    for (int yy : {0, 30, 49, 50, 75, 99}) {
        SCOPED_TRACE(yy);
        quint16 y, m, d;
        DecodeDate(StrToDate(QStringLiteral("01/01/%1").arg(yy, 2, 10, QLatin1Char('0'))), y, m, d);
        EXPECT_GE(y, base);
        EXPECT_LT(y, base + 100);
        // Only one year in a span of a hundred has given last two digits, so the three checks
        // together fix the result.
        EXPECT_EQ(y % 100, yy);
    }
    // Four digits are taken as written.
    quint16 y, m, d;
    DecodeDate(StrToDate(QStringLiteral("01/01/0030")), y, m, d);
    EXPECT_EQ(y, 30);
}

TEST(StrToDateTime, ReadsADateWithAnOptionalTime)
{
    FormatSettingsGuard guard(coretest::plainSettings());
    const DateTime day = EncodeDate(2020, 1, 5);
    // A time without a date gets day zero, so "14:07" equals the bare fraction. "12:15 am" is hour
    // 0. Digits after the point count milliseconds, so ".5" is 5 ms and not half a second.
    const std::pair<const char *, DateTime> good[] = {
        {"05/01/2020", day},
        {"05/01/2020 14:07:09", day + EncodeTime(14, 7, 9, 0)},
        {"05/01/2020 14:07", day + EncodeTime(14, 7, 0, 0)},
        {"05/01/2020 2:07 PM", day + EncodeTime(14, 7, 0, 0)},
        {"05/01/2020 12:15 am", day + EncodeTime(0, 15, 0, 0)},
        {"05/01/2020 14:07:09.5", day + EncodeTime(14, 7, 9, 5)},
        {"14:07", EncodeTime(14, 7, 0, 0)},
    };
    for (const auto &[text, value] : good) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToDateTime(QString::fromUtf8(text)), value);
    }
    // With a PM marker 13 lies outside the twelve-hour clock, and a bare "14" after the date is no
    // time because the minutes are missing.
    for (const char *bad : {"25:00", "05/01/2020 25:00", "05/01/2020 13:00 PM", "05/01/2020 14", "abc", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(coretest::messageOf<ConversionError>([&] { StrToDateTime(QString::fromUtf8(bad)); }),
                  QStringLiteral("'%1' is not a valid date and time").arg(QString::fromUtf8(bad)));
    }
    EXPECT_EQ(StrToTime(QStringLiteral("8:30")), EncodeTime(8, 30, 0, 0));
    EXPECT_EQ(coretest::messageOf<ConversionError>([] { StrToTime(QStringLiteral("8h")); }),
              QStringLiteral("'8h' is not a valid time"));
}

TEST(StrToDate, FormattedDatesReadBack)
{
    for (const char *format : {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "d/m/yyyy"}) {
        SCOPED_TRACE(format);
        FormatSettings fs = coretest::plainSettings();
        fs.shortDateFormat = QString::fromUtf8(format);
        // The changed separator proves that both directions take it from the settings. Day 3 and
        // month 11 would also be valid when swapped, so a mix-up of the order shows as a wrong
        // date and not as an error.
        fs.dateSeparator = QLatin1Char('.');
        FormatSettingsGuard guard(fs);
        const DateTime d = EncodeDate(2024, 11, 3);
        EXPECT_EQ(StrToDate(DateToStr(d)), d);
    }
}
