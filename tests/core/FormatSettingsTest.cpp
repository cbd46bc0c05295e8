/*
 * Checks where format settings come from and how the process-wide set is swapped. fromLocale turns
 * a QLocale into separators, patterns and names, and fromEnvironment chooses the locale from
 * LC_ALL or, without it, from LANG. Code then reads and edits one shared set through
 * formatSettings(), and FormatSettingsGuard puts the earlier state back at the end of its scope.
 */
#include "platform/core/FormatSettings.h"

#include "CoreTestSupport.h"
#include "support/SuiteHomeGuard.h"

#include <gtest/gtest.h>


using namespace pramix;

namespace {

struct LocaleCase
{
    const char *locale;
    QChar dateSep, timeSep, decimal, thousands;
    const char *shortDate, *longTime, *firstShortMonth, *firstLongDay;
};

} // namespace

TEST(FormatSettings, ReadFromTheLocale)
{
    // The patterns use the letters of the date formatter, not those of Qt: minutes are "nn", the
    // twelve-hour marker is "ampm", and the year has four digits in each row. Names are taken as
    // the locale gives them, so the German month keeps its point.
    const LocaleCase cases[] = {
        {"es_CO", u'/', u':', u',', u'.', "d/mm/yyyy", "h:nn:ss ampm", "ene", "domingo"},
        {"en_US", u'/', u':', u'.', u',', "m/d/yyyy", "h:nn:ss ampm", "Jan", "Sunday"},
        {"de_DE", u'.', u':', u',', u'.', "dd/mm/yyyy", "hh:nn:ss", "Jan.", "Sonntag"},
        {"C", u'/', u':', u'.', u',', "dd/mm/yyyy", "hh:nn:ss", "Jan", "Sunday"},
    };
    for (const LocaleCase &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale = QString::fromUtf8(c.locale) == QLatin1String("C") ? QLocale::c()
                                                                                 : QLocale(QString::fromUtf8(c.locale));
        const FormatSettings fs = FormatSettings::fromLocale(locale);
        EXPECT_EQ(fs.dateSeparator, c.dateSep);
        EXPECT_EQ(fs.timeSeparator, c.timeSep);
        EXPECT_EQ(fs.decimalSeparator, c.decimal);
        EXPECT_EQ(fs.thousandSeparator, c.thousands);
        EXPECT_EQ(fs.shortDateFormat, QString::fromUtf8(c.shortDate));
        EXPECT_EQ(fs.longTimeFormat, QString::fromUtf8(c.longTime));
        // The sizes are asserted because first() on an empty list is undefined. The day names
        // start with Sunday.
        ASSERT_EQ(fs.shortMonthNames.size(), 12);
        ASSERT_EQ(fs.longDayNames.size(), 7);
        EXPECT_EQ(fs.shortMonthNames.first(), QString::fromUtf8(c.firstShortMonth));
        EXPECT_EQ(fs.longDayNames.first(), QString::fromUtf8(c.firstLongDay));
    }
}

TEST(FormatSettings, EnvironmentPicksTheLocale)
{
    {
        // The encoding suffix must not get in the way of finding es_CO.
        pramix::test::EnvironmentGuard all("LC_ALL", "es_CO.UTF-8");
        EXPECT_EQ(FormatSettings::fromEnvironment().decimalSeparator, QLatin1Char(','));
    }
    {
        // LC_ALL outranks LANG, so it has to be cleared before LANG can have an effect.
        pramix::test::EnvironmentGuard all("LC_ALL", nullptr);
        pramix::test::EnvironmentGuard lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(FormatSettings::fromEnvironment().shortDateFormat, QStringLiteral("m/d/yyyy"));
    }
    {
        pramix::test::EnvironmentGuard all("LC_ALL", nullptr);
        // With neither variable set the short date is the same as in the "C" row above.
        pramix::test::EnvironmentGuard lang("LANG", nullptr);
        EXPECT_EQ(FormatSettings::fromEnvironment().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    }
}

TEST(FormatSettings, GuardRestoresTheProcessWideSet)
{
    const QString before = formatSettings().shortDateFormat;
    {
        // This guard gets no settings of its own: the next line edits the shared set directly, and
        // the guard's end must undo that edit.
        FormatSettingsGuard guard;
        formatSettings().shortDateFormat = QStringLiteral("yyyy/mm/dd");
        EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("yyyy/mm/dd"));
        {
            // Guards nest and unwind in reverse order. The end of this one must bring back the
            // edited "yyyy/mm/dd", not the format from before the test.
            FormatSettingsGuard inner(coretest::colombianSettings());
            EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
        }
        EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("yyyy/mm/dd"));
    }
    EXPECT_EQ(formatSettings().shortDateFormat, before);
}
