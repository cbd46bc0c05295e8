#pragma once

#include "platform/core/Variant.h"

#include <QList>
#include <QString>

namespace pramix {

// Text helpers with the original runtime's rules.

// Trimming removes characters of code 32 or below (blanks and control characters).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// Only the ASCII letters change, as the original does; the Ansi forms change every letter.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
QString AnsiUpperCase(const QString &s);
QString AnsiLowerCase(const QString &s);

// 1-based position of the first occurrence of sub in s; 0 when absent or when sub is empty.
int Pos(const QString &sub, const QString &s);
// count characters from the 1-based index, clamped to the text (an index below 1 counts as 1).
QString Copy(const QString &s, int index, int count);

// printf-like formatting with directives "%" [index ":"] ["-"] [width] ["." precision] type and
// "%%". Types: d (integer; precision is the least number of digits, "%.3d" of 1 is "001"),
// u (unsigned), x (hexadecimal) and s (any value as text; precision cuts it). Width and
// precision may be "*", taken from the arguments. A directive whose argument is missing or of
// the wrong kind, or an unknown type, raises FormatError ("Format '%d' invalid or
// incompatible with argument", "No argument for format '%s'").
QString Format(const QString &format, const QList<Variant> &args);

} // namespace pramix
