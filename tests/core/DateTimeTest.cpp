/*
 * Checks the numbers behind DateTime: whole days counted from 30 December 1899, with the time of
 * day as the fraction. Calendar parts are encoded to such a number, decoded again and exchanged
 * with Qt's date types, and parts that form no real date or time must raise ConversionError. Dates
 * before the epoch get cases of their own, since there the number is negative while the time still
 * runs forward from midnight.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace pramix;

namespace {

struct DateCase
{
    const char *name;
    quint16 y, m, d;
    double serial;
};

// Expected day numbers, worked out apart from the code under test. 31 December 1899 is day 1, so 1
// January 1900 is day 2. The last two rows are the ends of the accepted range, years 1 and 9999.
const DateCase dateCases[] = {
    {"epoch", 1899, 12, 30, 0},
    {"day before epoch", 1899, 12, 29, -1},
    {"first of 1900", 1900, 1, 1, 2},
    {"first of 2020", 2020, 1, 1, 43831},
    {"leap day 2020", 2020, 2, 29, 43890},
    {"leap day 2000", 2000, 2, 29, 36585},
    {"first day of the calendar", 1, 1, 1, -693593},
    {"last day of the calendar", 9999, 12, 31, 2958465},
};

} // namespace

TEST(DateTime, EncodeAndDecodeDates)
{
    for (const DateCase &c : dateCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        quint16 y, m, d;
        // The time of day does not change the date; before the epoch it is subtracted.
        DecodeDate(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, InvalidPartsRaiseTheEncodeError)
{
    // The parts are unsigned 16-bit values, so a day of -1 arrives as 65535 and has to fail as a
    // day past the end of the month.
    struct Case
    {
        const char *name;
        quint16 y, m, d;
    } cases[] = {
        {"29 February of a common year", 2019, 2, 29},
        {"1900 is not a leap year", 1900, 2, 29},
        {"31 April", 2020, 4, 31},
        {"month 13", 2020, 13, 1},
        {"month 0", 2020, 0, 1},
        {"day 0", 2020, 1, 0},
        {"year 0", 0, 1, 1},
        {"year 10000", 10000, 1, 1},
        {"a negative day passed as 16 bits", 2020, 1, quint16(-1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The start value must survive a failed TryEncodeDate. The throwing form gives the same
        // message whichever part is wrong.
        DateTime out = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
        EXPECT_EQ(out, 123);
        EXPECT_EQ(coretest::messageOf<ConversionError>([&] { EncodeDate(c.y, c.m, c.d); }),
                  QStringLiteral("Invalid argument to date encode"));
    }
}

TEST(DateTime, EncodeAndDecodeTimes)
{
    // Half and quarter days are exact in binary, so these can be compared without a tolerance.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    quint16 h, n, s, z;
    // The last millisecond of the day must come back whole; a careless rounding would turn it into
    // 24:00 or lose the 999.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::vector<int>{h, n, s, z}), (std::vector<int>{23, 59, 59, 999}));
    // Each row puts one part at the first value past its range and leaves the others at zero, so a
    // missing range check shows by itself.
    for (auto bad : {std::array<quint16, 4>{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}}) {
        EXPECT_EQ(coretest::messageOf<ConversionError>([&] { EncodeTime(bad[0], bad[1], bad[2], bad[3]); }),
                  QStringLiteral("Invalid argument to time encode"));
    }
}

// Before the epoch the whole part counts back while the fraction counts from midnight; a
// moment a fraction of a millisecond before midnight belongs to the next day.
TEST(DateTime, DecodeRoundsToTheMillisecondAndHandlesDatesBeforeTheEpoch)
{
    // In -1.25 the -1 is 29 December and the .25 is six in the morning, not six hours before
    // midnight. 0.4 ms before day 1 rounds up to day 1 itself, which is 31 December at 00:00. In
    // the last row 9045 ms are the 9 s and 45 ms.
    struct Case
    {
        const char *name;
        double value;
        int y, m, d, h, n, s, z;
    } cases[] = {
        {"six in the morning before the epoch", -1.25, 1899, 12, 29, 6, 0, 0, 0},
        {"less than half a millisecond before midnight", 1.0 - 0.4 / 86400000.0, 1899, 12, 31, 0, 0, 0, 0},
        {"a millisecond before midnight", 43831 + 86399999.0 / 86400000.0, 2020, 1, 1, 23, 59, 59, 999},
        {"14:07:09.045", 43835 + (14 * 3600000.0 + 7 * 60000 + 9045) / 86400000.0, 2020, 1, 5, 14, 7, 9, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quint16 y, m, d, h, n, s, z;
        // Date and time are decoded by separate calls from the same value, so both must round
        // alike. If only the time rounded up, the result would be midnight of the wrong day.
        DecodeDate(c.value, y, m, d);
        DecodeTime(c.value, h, n, s, z);
        EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s, c.z}));
    }
}

TEST(DateTime, DayOfWeekCountsFromSunday)
{
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);   // Monday
    // A late hour must not push the day on to Monday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2020, 1, 5) + 0.9), 1);
    // This is day -6. A plain C++ remainder is negative below zero, so the weekday needs care
    // before the epoch.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1); // before the epoch
}

TEST(DateTime, LeapYearsFollowTheGregorianRule)
{
    // 2000 and 1600 are leap years because 400 divides them; 1900 and 2100, divisible by 100 only,
    // are not.
    for (quint16 y : {2000, 2020, 2024, 1600})
        EXPECT_TRUE(IsLeapYear(y)) << y;
    for (quint16 y : {1900, 2019, 2100, 2023})
        EXPECT_FALSE(IsLeapYear(y)) << y;
    EXPECT_EQ(DaysInAMonth(2020, 2), 29);
    EXPECT_EQ(DaysInAMonth(2019, 2), 28);
    // A month that doesn't exist has zero days and raises no error.
    EXPECT_EQ(DaysInAMonth(2019, 13), 0);
}

TEST(DateTime, ConvertsToAndFromQt)
{
    const QDateTime qt(QDate(2020, 2, 29), QTime(18, 30, 15, 250));
    const DateTime v = fromQDateTime(qt);
    // 18:30:15.250 is 66615.25 s, and divided by 86400 that is about 0.77101. The literal is
    // rounded, hence the tolerance, while the way back is exact to the millisecond.
    EXPECT_NEAR(v, 43890 + 0.77100983796, 1e-9);
    EXPECT_EQ(toQDateTime(v), qt);
    EXPECT_EQ(toQDate(v), QDate(2020, 2, 29));
    EXPECT_EQ(fromQDate(QDate(1899, 12, 30)), 0);

    const QDateTime before(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(fromQDateTime(before), -1.25);
    EXPECT_EQ(toQDateTime(-1.25), before);

    // The two directions fail differently: an invalid Qt value raises, while a number far beyond
    // year 9999 gives an invalid QDate.
    EXPECT_THROW(fromQDate(QDate()), ConversionError);
    EXPECT_THROW(fromQDateTime(QDateTime()), ConversionError);
    EXPECT_FALSE(toQDate(1e9).isValid());
}

TEST(DateTime, NowAndDateAreToday)
{
    // Date is read before Now. In the other order a midnight between the calls could make today
    // later than now.
    const DateTime today = Date();
    const DateTime now = Now();
    EXPECT_EQ(today, std::floor(today));
    EXPECT_EQ(toQDate(today), QDate::currentDate());
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 1.0 + 1e-6); // midnight may pass between the two calls
}
