/*
 * Converts between calendar parts, Qt dates and a day count held in a double. Encoding checks the
 * parts, then counts days from the epoch's Julian day or takes the time as a fraction of a day.
 * Decoding goes through SplitDateTime, so date, time and weekday agree on how one value is
 * rounded. The Qt conversions build on the same epoch and rounding.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exception.h"

#include <cmath>

namespace pramix {

namespace {

constexpr qint64 MSecsPerDay = 86400000;

// Julian day number of 30 December 1899.
qint64 epochJulianDay()
{
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

} // namespace

bool IsLeapYear(quint16 year)
{
    // 1900 is not a leap year, 2000 is.
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

quint16 DaysInAMonth(quint16 year, quint16 month)
{
    static const quint16 days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : days[month - 1];
}

bool TryEncodeDate(quint16 year, quint16 month, quint16 day, DateTime &result)
{
    // On failure result keeps its old value. 1 January 1900 encodes as 2.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = double(QDate(year, month, day).toJulianDay() - epochJulianDay());
    return true;
}

DateTime EncodeDate(quint16 year, quint16 month, quint16 day)
{
    DateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw ConversionError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

bool TryEncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec, DateTime &result)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    // Summed in whole milliseconds, so rounding can occur only in the division: 06:00 gives
    // 21600000 / 86400000 = 0.25.
    const qint64 ms = ((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    result = double(ms) / double(MSecsPerDay);
    return true;
}

DateTime EncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec)
{
    DateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw ConversionError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

DateTimeParts SplitDateTime(DateTime value)
{
    DateTimeParts parts;
    // NaN and the infinities return zero parts, the epoch at midnight.
    if (!std::isfinite(value))
        return parts;
    // Rounded as a whole first, so the time never reaches 24:00 and the day is the one the
    // rounded moment falls on; the fraction of a negative value still counts from midnight.
    const double total = std::nearbyint(value * double(MSecsPerDay));
    // Clamped because casting a double beyond the 64-bit range is undefined. The lower bound is
    // INT64_MIN + 1 so that the negation below cannot overflow.
    const qint64 ms = total > 9.2e18 ? INT64_MAX : total < -9.2e18 ? INT64_MIN + 1 : qint64(total);
    parts.day = ms / MSecsPerDay;
    // For -1.25, ms is -108000000: the division truncates to day -1, and the absolute value leaves
    // 21600000, or 06:00.
    parts.msecs = (ms < 0 ? -ms : ms) % MSecsPerDay;
    return parts;
}

void DecodeDate(DateTime value, quint16 &year, quint16 &month, quint16 &day)
{
    const QDate d = QDate::fromJulianDay(SplitDateTime(value).day + epochJulianDay());
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
        // Three zeros mark a date out of range; toQDate recognises it by the zero year.
        year = month = day = 0;
        return;
    }
    year = quint16(d.year());
    month = quint16(d.month());
    day = quint16(d.day());
}

void DecodeTime(DateTime value, quint16 &hour, quint16 &min, quint16 &sec, quint16 &msec)
{
    qint64 ms = SplitDateTime(value).msecs;
    msec = quint16(ms % 1000);
    ms /= 1000;
    sec = quint16(ms % 60);
    ms /= 60;
    min = quint16(ms % 60);
    hour = quint16(ms / 60);
}

int DayOfWeek(DateTime value)
{
    // The epoch, 30 December 1899, was a Saturday.
    qint64 r = (SplitDateTime(value).day + 6) % 7;
    // A C++ remainder keeps the dividend's sign: day -7 leaves -1, which becomes 6 and returns 7,
    // Saturday.
    if (r < 0)
        r += 7;
    return int(r) + 1;
}

DateTime Now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime Date()
{
    return fromQDate(QDate::currentDate());
}

QDate toQDate(DateTime value)
{
    quint16 y, m, d;
    DecodeDate(value, y, m, d);
    return y ? QDate(y, m, d) : QDate();
}

QDateTime toQDateTime(DateTime value)
{
    const QDate date = toQDate(value);
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(SplitDateTime(value).msecs)));
}

DateTime fromQDate(const QDate &date)
{
    if (!date.isValid())
        throw ConversionError(QStringLiteral("Invalid argument to date encode"));
    return double(date.toJulianDay() - epochJulianDay());
}

DateTime fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        throw ConversionError(QStringLiteral("Invalid argument to date encode"));
    const double day = fromQDate(dateTime.date());
    // 29 December 1899, 06:00 has day -1 and frac 0.25, giving -1.25, which SplitDateTime takes
    // apart again.
    const double frac = double(dateTime.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    // Before the epoch the fraction still counts forward from midnight.
    return day < 0 ? day - frac : day + frac;
}

} // namespace pramix
