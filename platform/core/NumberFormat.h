#pragma once

#include <QString>

namespace pramix {

// Number formatting and parsing with the process-wide separators (formatSettings()).

// Pattern formatting: "0" digit or zero, "#" digit or nothing, "." decimal separator, "," (before
// the decimal point) thousands grouping, "E+0"/"E-0" exponent, quoted text and any other character
// copied as is, and up to three sections "positive;negative;zero". A negative value without its
// own section gets a leading "-", unless it shows as zero. The double form rounds from 15
// significant digits, the long double form from 18.
QString FormatFloat(const QString &pattern, double value);
QString FormatFloat(const QString &pattern, long double value);

// General format: up to 15 significant digits, no trailing zeros, exponent form ("1.5E20",
// "1E-5") below 0.0001 and from 10^15 on; "INF", "-INF", "NAN" for the special values.
QString FloatToStr(double value);
QString FloatToStr(long double value);

// Reads an optionally signed decimal number with the decimal separator in force and an optional
// exponent; blanks around it are allowed, thousands separators are not. StrToFloat raises
// ConversionError "'x' is not a valid floating point value".
double StrToFloat(const QString &text);
long double StrToFloatExtended(const QString &text);
bool TryStrToFloat(const QString &text, double &value);
bool TryStrToFloat(const QString &text, long double &value);

// Decimal integers with an optional sign and leading blanks; out-of-range values are invalid.
// The Str forms raise ConversionError "'x' is not a valid integer value".
int StrToInt(const QString &text);
bool TryStrToInt(const QString &text, int &value);
qint64 StrToInt64(const QString &text);
bool TryStrToInt64(const QString &text, qint64 &value);
QString IntToStr(qint64 value);

// Rounds to the nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); Trunc
// drops the fraction. Values outside the 64-bit range, infinities and NaN raise ConversionError.
qint64 Round(long double value);
qint64 Trunc(long double value);

} // namespace pramix
