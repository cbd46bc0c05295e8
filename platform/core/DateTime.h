#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace pramix {

// A moment as the original runtime holds it: days since 30 December 1899 with the time of day
// as the fraction (one hour is 1/24). Before the epoch the whole part counts back and the
// fraction still counts forward from midnight: -1.25 is 29 December 1899, 06:00.
using DateTime = double;

// Date and time parts are 16-bit numbers, as the original API takes and returns them.
// The encoders raise ConversionError ("Invalid argument to date encode" / "... time encode")
// for parts outside the calendar; the Try forms return false instead.
DateTime EncodeDate(quint16 year, quint16 month, quint16 day);
DateTime EncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec);
bool TryEncodeDate(quint16 year, quint16 month, quint16 day, DateTime &result);
bool TryEncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec, DateTime &result);
void DecodeDate(DateTime value, quint16 &year, quint16 &month, quint16 &day);
void DecodeTime(DateTime value, quint16 &hour, quint16 &min, quint16 &sec, quint16 &msec);

// Both parts of a moment, rounded to the millisecond first so that 23:59:59.9996 is the next day.
struct DateTimeParts
{
    qint64 day = 0;     // days since the epoch
    qint64 msecs = 0;   // milliseconds since midnight, 0 to 86399999
};
DateTimeParts SplitDateTime(DateTime value);

bool IsLeapYear(quint16 year);
quint16 DaysInAMonth(quint16 year, quint16 month);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(DateTime value);

// The current local moment, and today at midnight.
DateTime Now();
DateTime Date();

// Conversion to and from Qt's types (local time, no time zone). An invalid QDate or QDateTime
// raises ConversionError; a DateTime outside years 1 to 9999 gives an invalid QDate.
QDate toQDate(DateTime value);
QDateTime toQDateTime(DateTime value);
DateTime fromQDate(const QDate &date);
DateTime fromQDateTime(const QDateTime &dateTime);

} // namespace pramix
