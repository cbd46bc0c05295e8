/*
 * Turns date values into text by walking a pattern, and reads them back with a cursor over the
 * text. For output the value is decoded once into its parts, and appendFormat then walks the
 * pattern, calling itself for letters that stand for a whole format from the settings. For input
 * scanDate and scanTime share one cursor, so a time is read from where the date stopped.
 * Separators, names and patterns come from formatSettings() on each call, so a change there
 * applies to the next one. The Try functions write their result only after the whole text has been
 * accepted; the StrTo functions wrap them and throw.
 */
#include "platform/core/DateTimeFormat.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <QDate>

namespace pramix {

namespace {

// Changes only a to z, so accented letters never match a pattern letter.
QChar upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
}

// Near the end of s, mid() gives a shorter piece, which compares unequal, so callers need no
// length check.
bool startsWithI(const QString &s, int at, QLatin1String what)
{
    return s.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Pads but never cuts: number(7, 2) is "07" while number(2024, 2) stays "2024", so a two-digit
// year must be reduced first.
QString number(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

struct Parts
{
    quint16 year = 0, month = 0, day = 0;
    quint16 hour = 0, min = 0, sec = 0, msec = 0;
    // From 1 for Sunday, one more than the index into the day name lists.
    int dayOfWeek = 1;
    bool midnight = true;
};

// A 12-hour clock applies when the first "a" after the hour, outside quotes and before the
// next hour, starts an am/pm marker.
bool twelveHourAhead(const QString &fmt, int from)
{
    bool quoted = false;
    for (int i = from; i < fmt.size(); ++i) {
        const QChar c = upperAscii(fmt.at(i));
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('A')) {
            // The first unquoted "a" settles the answer, even when it starts no marker.
            return startsWithI(fmt, i, QLatin1String("am/pm")) || startsWithI(fmt, i, QLatin1String("a/p"))
                || startsWithI(fmt, i, QLatin1String("ampm"));
        } else if (!quoted && c == QLatin1Char('H')) {
            return false;
        }
    }
    return false;
}

// Nested formats (c, ddddd, t ...) may name each other; two levels are enough for any real
// settings and stop a format that names itself.
void appendFormat(QString &out, const QString &fmt, const Parts &p, int level)
{
    const FormatSettings &fs = formatSettings();
    // The last letter handled, which separators and quoted text leave alone: in "hh:mm" the "mm"
    // still follows the hour and means minutes. Each nested call starts with none, so an "m" that
    // opens a nested format is a month.
    QChar lastToken;
    const int n = int(fmt.size());
    int i = 0;
    // Length of the run of one letter from start, ignoring case, so "Dd" counts as two.
    auto count = [&](int start) {
        const QChar c = upperAscii(fmt.at(start));
        int j = start + 1;
        while (j < n && upperAscii(fmt.at(j)) == c)
            ++j;
        return j - start;
    };
    // At level 2 this adds nothing. With "c" as the pattern, the short date format runs at level 1
    // and a "ddddd" inside it at level 2, where the chain ends.
    auto nested = [&](const QString &sub) {
        if (level < 2)
            appendFormat(out, sub, p, level + 1);
    };
    while (i < n) {
        const QChar c = fmt.at(i);
        QChar token = upperAscii(c);
        if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
            // Only the token changes, not the pattern, so count() in the minutes case still
            // measures the run of "m". The token is then stored as N, so another "m" group after
            // it is a month again.
            if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            lastToken = token;
        }
        switch (token.unicode()) {
        case 'Y': {
            const int k = count(i);
            // For 2024, "yy" gives 24; three or more letters give all four digits.
            out += k <= 2 ? number(p.year % 100, 2) : number(p.year, 4);
            i += k;
            break;
        }
        case 'M': {
            const int k = count(i);
            const int m = p.month;
            if (k == 1)
                out += QString::number(m);
            else if (k == 2)
                out += number(m, 2);
            else if (m >= 1 && m <= 12)
                out += (k == 3 ? fs.shortMonthNames : fs.longMonthNames).value(m - 1);
            i += k;
            break;
        }
        case 'N': {
            const int k = count(i);
            out += k == 1 ? QString::number(p.min) : number(p.min, 2);
            i += k;
            break;
        }
        case 'D': {
            const int k = count(i);
            switch (k) {
            case 1:
                out += QString::number(p.day);
                break;
            case 2:
                out += number(p.day, 2);
                break;
            case 3:
                out += fs.shortDayNames.value(p.dayOfWeek - 1);
                break;
            case 4:
                out += fs.longDayNames.value(p.dayOfWeek - 1);
                break;
            case 5:
                nested(fs.shortDateFormat);
                break;
            // Six letters or more.
            default:
                nested(fs.longDateFormat);
            }
            i += k;
            break;
        }
        case 'H': {
            const int k = count(i);
            int h = p.hour;
            // The search starts after this run, because its own "h" would end it at once.
            if (twelveHourAhead(fmt, i + k)) {
                // Hour 0 gives 0 and then 12, hour 12 also ends as 12, and hour 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += k == 1 ? QString::number(h) : number(h, 2);
            i += k;
            break;
        }
        case 'S': {
            const int k = count(i);
            out += k == 1 ? QString::number(p.sec) : number(p.sec, 2);
            i += k;
            break;
        }
        case 'Z': {
            const int k = count(i);
            // Two letters pad like three: 7 milliseconds give "7" for "z" and "007" for "zz" or
            // "zzz".
            out += k == 1 ? QString::number(p.msec) : number(p.msec, 3);
            i += k;
            break;
        }
        case 'T': {
            const int k = count(i);
            nested(k == 1 ? fs.shortTimeFormat : fs.longTimeFormat);
            i += k;
            break;
        }
        case 'C':
            nested(fs.shortDateFormat);
            // A single millisecond past midnight is enough to show the time.
            if (!p.midnight) {
                out += QLatin1Char(' ');
                nested(fs.longTimeFormat);
            }
            ++i;
            break;
        case 'A': {
            // Noon counts as pm and midnight as am, in step with the 12 that the hour shows for
            // both.
            const bool pm = p.hour >= 12;
            if (startsWithI(fmt, i, QLatin1String("am/pm"))) {
                // The marker keeps the letter case that the pattern gives it.
                out += fmt.mid(pm ? i + 3 : i, 2);
                // Skipping the whole marker keeps its "m" from being taken for a month.
                i += 5;
            } else if (startsWithI(fmt, i, QLatin1String("a/p"))) {
                // The letters sit at offsets 0 and 2 of the marker, so their case is kept here
                // too.
                out += fmt.at(pm ? i + 2 : i);
                i += 3;
            } else if (startsWithI(fmt, i, QLatin1String("ampm"))) {
                // This marker's text comes from the settings, not from the pattern.
                out += pm ? fs.timePMString : fs.timeAMString;
                i += 4;
            } else {
                // An "a" that starts no marker is plain text.
                out += c;
                ++i;
            }
            break;
        }
        case '/':
            out += fs.dateSeparator;
            ++i;
            break;
        case ':':
            out += fs.timeSeparator;
            ++i;
            break;
        case '\'':
        case '"': {
            int j = i + 1;
            // Only the same kind of quote closes the text, so an apostrophe can stand inside
            // double quotes. Without a closing quote the rest of the pattern is copied, and i ends
            // past n, which stops the main loop.
            while (j < n && fmt.at(j) != c)
                out += fmt.at(j++);
            i = j + 1;
            break;
        }
        default:
            out += c;
            ++i;
        }
    }
}

// Splits the value once, so nested formats all show the same moment.
Parts decode(DateTime value)
{
    Parts p;
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.min, p.sec, p.msec);
    p.dayOfWeek = DayOfWeek(value);
    p.midnight = p.hour == 0 && p.min == 0 && p.sec == 0 && p.msec == 0;
    return p;
}

// Reading: a cursor over the text.
struct Scanner
{
    // Only a reference: the text must outlive the scanner.
    const QString &s;
    // Moves forward only. A failed scan does not put it back, so another attempt needs a new
    // scanner.
    int pos = 0;

    void skipBlanks()
    {
        while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
            ++pos;
    }
    bool atEnd() const { return pos >= s.size(); }
    bool scanChar(QChar c)
    {
        // Blanks are skipped before the comparison, so "1 / 2 / 2024" reads like "1/2/2024".
        skipBlanks();
        if (pos < s.size() && s.at(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Up to four digits; `digits` tells how many were written.
    bool scanNumber(int &value, int &digits)
    {
        skipBlanks();
        value = 0;
        digits = 0;
        while (pos < s.size() && s.at(pos).unicode() >= '0' && s.at(pos).unicode() <= '9') {
            // A fifth digit fails the scan instead of ending the number. This keeps values at 9999
            // or below, so the later casts to quint16 lose nothing.
            if (++digits > 4)
                return false;
            value = value * 10 + (s.at(pos).unicode() - '0');
            ++pos;
        }
        return digits > 0;
    }
};

enum class DateOrder { MDY, DMY, YMD };

// The first d, m or y outside quotes decides alone: "dd/mm/yyyy" gives DMY and "yyyy-mm-dd" gives
// YMD. A format without any of them counts as MDY.
DateOrder dateOrder(const QString &format)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        switch (upperAscii(c).unicode()) {
        case 'D':
            return DateOrder::DMY;
        case 'M':
            return DateOrder::MDY;
        case 'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

bool scanDate(Scanner &sc, DateTime &value)
{
    const FormatSettings &fs = formatSettings();
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    // The first two numbers and the separator between them are required. A text such as "10:30"
    // fails here, which is how TryStrToDateTime tells a time alone from a date.
    if (!sc.scanNumber(n1, l1) || !sc.scanChar(fs.dateSeparator) || !sc.scanNumber(n2, l2))
        return false;
    const int currentYear = QDate::currentDate().year();
    int y, m, d, yearDigits;
    const DateOrder order = dateOrder(fs.shortDateFormat);
    // A second separator promises a third number, so "1/2/" is refused.
    if (sc.scanChar(fs.dateSeparator)) {
        if (!sc.scanNumber(n3, l3))
            return false;
        switch (order) {
        case DateOrder::MDY:
            m = n1, d = n2, y = n3, yearDigits = l3;
            break;
        case DateOrder::DMY:
            d = n1, m = n2, y = n3, yearDigits = l3;
            break;
        default:
            y = n1, m = n2, d = n3, yearDigits = l1;
        }
        // The digits written matter, not just the value: "24" is placed in a century, while "0024"
        // stays the year 24.
        if (y <= 99 && yearDigits <= 2) {
            // With 2024 as the current year and a window of 50, base is 1974 and its century 1900.
            // Then 80 becomes 1980, while 30 becomes 1930, lies before base and moves to 2030. A
            // window of 0 keeps the current century.
            const int base = currentYear - fs.twoDigitYearCenturyWindow;
            y += base / 100 * 100;
            if (fs.twoDigitYearCenturyWindow > 0 && y < base)
                y += 100;
        }
    } else {
        // Without a year, a year-first order reads month and then day, like MDY.
        y = currentYear;
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    // No range check on day or month is made here; the answer of TryEncodeDate is passed on.
    return TryEncodeDate(quint16(y), quint16(m), quint16(d), value);
}

// An empty marker must not match: it would compare equal to an empty piece of text and turn each
// time into an am or pm one. On a match the cursor moves past the marker, otherwise it stays.
bool matchMarker(Scanner &sc, const QString &marker)
{
    if (marker.isEmpty() || sc.s.mid(sc.pos, marker.size()).compare(marker, Qt::CaseInsensitive) != 0)
        return false;
    sc.pos += int(marker.size());
    return true;
}

bool scanTime(Scanner &sc, DateTime &value)
{
    const FormatSettings &fs = formatSettings();
    int h, m = 0, s = 0, z = 0, l;
    if (!sc.scanNumber(h, l))
        return false;
    bool hasMinutes = false;
    if (sc.scanChar(fs.timeSeparator)) {
        if (!sc.scanNumber(m, l))
            return false;
        hasMinutes = true;
        if (sc.scanChar(fs.timeSeparator)) {
            if (!sc.scanNumber(s, l))
                return false;
            // The digits are taken as a count of milliseconds, not as a decimal fraction.
            if (sc.scanChar(fs.decimalSeparator) && !sc.scanNumber(z, l))
                return false;
        }
    }
    sc.skipBlanks();
    int half = -1; // 0 am, 1 pm
    if (matchMarker(sc, fs.timeAMString) || matchMarker(sc, QStringLiteral("AM")))
        half = 0;
    else if (matchMarker(sc, fs.timePMString) || matchMarker(sc, QStringLiteral("PM")))
        half = 1;
    // A lone number is no time: "7" is refused, "7 pm" and "7:00" are read.
    if (!hasMinutes && half < 0)
        return false;
    if (half >= 0) {
        // With a marker the hour must be 1 to 12. Then 12 am becomes 0, 12 pm stays 12 and 7 pm
        // becomes 19.
        if (h > 12 || h == 0)
            return false;
        if (half == 0 && h == 12)
            h = 0;
        else if (half == 1 && h < 12)
            h += 12;
    }
    return TryEncodeTime(quint16(h), quint16(m), quint16(s), quint16(z), value);
}

// In a value before day zero the fraction still counts the time forward, away from zero: day -1 at
// 06:00 is -1.25, not -0.75.
DateTime combine(DateTime date, DateTime time)
{
    return date < 0 ? date - time : date + time;
}

} // namespace

QString FormatDateTime(const QString &pattern, DateTime value)
{
    QString out;
    // An empty pattern means the general format "c".
    appendFormat(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, decode(value), 0);
    return out;
}

QString DateToStr(DateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(DateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

QString DateTimeToStr(DateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

bool TryStrToDate(const QString &text, DateTime &value)
{
    Scanner sc{text};
    DateTime d = 0;
    if (!scanDate(sc, d))
        return false;
    sc.skipBlanks();
    // Anything left after the date, even a valid time, makes the text no date.
    if (!sc.atEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString &text, DateTime &value)
{
    Scanner sc{text};
    DateTime t = 0;
    if (!scanTime(sc, t))
        return false;
    sc.skipBlanks();
    if (!sc.atEnd())
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString &text, DateTime &value)
{
    Scanner sc{text};
    DateTime d = 0, t = 0;
    if (scanDate(sc, d)) {
        sc.skipBlanks();
        // Whatever follows the date must be a time that reaches the end of the text. If it is not,
        // the call fails without trying the text as a time alone.
        if (!sc.atEnd() && (!scanTime(sc, t) || (sc.skipBlanks(), !sc.atEnd())))
            return false;
        value = combine(d, t);
        return true;
    }
    // Starts again from the whole text, because the failed scanDate has already moved the cursor.
    return TryStrToTime(text, value);
}

DateTime StrToDate(const QString &text)
{
    DateTime v = 0;
    if (!TryStrToDate(text, v))
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}

DateTime StrToDateTime(const QString &text)
{
    DateTime v = 0;
    if (!TryStrToDateTime(text, v))
        throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return v;
}

DateTime StrToTime(const QString &text)
{
    DateTime v = 0;
    if (!TryStrToTime(text, v))
        throw ConversionError(QStringLiteral("'%1' is not a valid time").arg(text));
    return v;
}

} // namespace pramix
