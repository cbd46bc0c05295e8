#pragma once

#include "platform/core/DateTime.h"

#include <QString>

namespace pramix {

// Date and time texts with the process-wide settings (formatSettings()).

// Pattern letters, in either case: d dd (day), ddd dddd (short, long day name), ddddd (short
// date format), dddddd (long date format), m mm (month; minutes right after an hour), mmm mmmm
// (short, long month name), yy yyyy, h hh, n nn, s ss, z zzz, t tt (short, long time format),
// c (short date, then the long time unless it is midnight), am/pm a/p ampm (12-hour clock),
// "/" and ":" (the separators in force), text in single or double quotes. Other characters
// are copied.
QString FormatDateTime(const QString &pattern, DateTime value);
QString DateToStr(DateTime value);
QString TimeToStr(DateTime value);
QString DateTimeToStr(DateTime value);

// Read a date of two or three numbers separated by the date separator, in the order of day,
// month and year that the short date format in force gives; a missing year is the current
// one and a two-digit year falls in the century window. StrToDateTime also takes a time after
// the date (h[:n[:s[.z]]] with an optional AM/PM) or a time alone. The Str forms raise
// ConversionError: "'x' is not a valid date", "... date and time", "... time".
DateTime StrToDate(const QString &text);
bool TryStrToDate(const QString &text, DateTime &value);
DateTime StrToDateTime(const QString &text);
bool TryStrToDateTime(const QString &text, DateTime &value);
DateTime StrToTime(const QString &text);
bool TryStrToTime(const QString &text, DateTime &value);

} // namespace pramix
