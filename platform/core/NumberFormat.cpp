/*
 * Turns numbers into text and text into numbers. Output goes through a decimal form: toDecimal
 * takes the significant digits and the exponent, roundDigits shortens them to what a pattern
 * shows, and floatToStr or formatFloat lays them out. Parsing scans the text by hand; the Try
 * forms report failure by returning false, the Str forms by raising ConversionError. The
 * floating-point paths read formatSettings() at each call, so a changed decimal separator alters
 * both what is written and what is accepted, while the integer paths ignore it.
 */
#include "platform/core/NumberFormat.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <string>

namespace pramix {

namespace {

// A finite non-zero value as significant digits d1 d2 ... and a decimal exponent e, meaning
// 0.d1d2... x 10^e (so e is the count of digits left of the decimal point).
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    int exponent = 0;
};

// The value must be finite. precision counts significant digits: 1234.5 becomes the digits 12345
// with exponent 4. Zero returns early without digits, but -0.0 still sets negative, so callers
// also look at whether digits is empty.
template <typename T>
Decimal toDecimal(T value, int precision)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   precision - 1);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    // Scientific notation has one digit before the point and Decimal has none, hence the added 1.
    d.exponent = std::stoi(s.substr(e + 1)) + 1;
    // Without trailing zeros the digit count shows whether a fraction exists; floatToStr relies on
    // that to leave out the separator for whole numbers.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the decimal digits.
void roundDigits(Decimal &d, int keep)
{
    if (keep >= int(d.digits.size()))
        return;
    // The first digit lies at least two places below the last one kept, too small to round up:
    // 0.07 shown without decimals has exponent -1 and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // keep may be 0 here, and the first digit then decides alone: 0.7 shown without decimals loses
    // its 7 and becomes 1 through the carry below.
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        // Carries through the nines. For 9.99 at two digits both nines turn to 0 and i ends at -1;
        // the inserted 1 gives 100, cut back to 10, and the exponent rises from 1 to 2, which
        // reads as 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.resize(size_t(keep > 0 ? keep : 1));
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

template <typename T>
QString special(T value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Works with 15 significant digits whatever T is, so a long double shows no more digits here than
// a double.
template <typename T>
QString floatToStr(T value)
{
    if (!std::isfinite(value))
        return special(value);
    Decimal d = toDecimal(value, 15);
    if (d.digits.empty())
        return QStringLiteral("0");
    const QChar dec = formatSettings().decimalSeparator;
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const int n = int(d.digits.size());
    // This exponent is one above the scientific one. 0.0001 has -3 and stays in fixed form,
    // 0.00001 has -4 and becomes 1E-5, and 1E15 has 16 and keeps its E.
    if (d.exponent > 15 || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1) {
            out += dec;
            out += QString::fromLatin1(d.digits.data() + 1, n - 1);
        }
        out += QLatin1Char('E') + QString::number(d.exponent - 1);
        return out;
    }
    // 0.05 is held as the digit 5 with exponent -1, so one zero goes between the separator and the
    // digit.
    if (d.exponent <= 0) {
        out += QLatin1Char('0');
        out += dec;
        out += QString(-d.exponent, QLatin1Char('0'));
        out += QString::fromLatin1(d.digits.data(), n);
        return out;
    }
    // Puts back the zeros that toDecimal removed: 1200 is held as 12 with exponent 4.
    for (int i = 0; i < d.exponent; ++i)
        out += QLatin1Char(i < n ? d.digits[size_t(i)] : '0');
    if (n > d.exponent) {
        out += dec;
        out += QString::fromLatin1(d.digits.data() + d.exponent, n - d.exponent);
    }
    return out;
}

// One section of a pattern, read once before the number is laid out in it.
struct Section
{
    QString text;
    int intPlaces = 0;       // digit placeholders before the decimal point
    int minInt = 0;          // from the first "0" before the decimal point
    int decPlaces = 0;       // digit placeholders after it
    int minDec = 0;          // up to the last "0" after it
    bool hasPoint = false;
    bool grouping = false;
    bool scientific = false;
    bool expPlus = false;    // "E+": sign always shown
    int expDigits = 0;
    int expPos = -1;         // index of the "E"
    int expEnd = -1;         // index after the exponent's digits
};

// Splits at semicolons outside quotes. The quote marks stay in the pieces because parseSection and
// formatFloat scan for them again. The result has at least one piece, even if empty, so index 0 is
// valid.
QStringList splitSections(const QString &pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Must agree with the layout loop in formatFloat on what is quoted and what is a placeholder,
// since that loop relies on these counts to place the digits.
Section parseSection(const QString &text)
{
    Section s;
    s.text = text;
    QChar quote;
    int firstZero = -1;
    int lastDecZero = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        switch (c.unicode()) {
        case '\'':
        case '"':
            quote = c;
            break;
        case '0':
        case '#':
            if (s.hasPoint) {
                ++s.decPlaces;
                if (c == QLatin1Char('0'))
                    lastDecZero = s.decPlaces;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
            break;
        case '.':
            if (!s.hasPoint && !s.scientific)
                s.hasPoint = true;
            break;
        // Where the comma stands among the integer placeholders does not matter; it turns on
        // grouping by threes for the whole integer part.
        case ',':
            if (!s.hasPoint)
                s.grouping = true;
            break;
        case 'E':
        case 'e':
            // An E starts an exponent when a sign and at least one 0 follow it; otherwise it stays
            // ordinary text, which formatFloat copies.
            if (!s.scientific && i + 1 < n
                && (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'))) {
                int j = i + 2;
                while (j < n && text.at(j) == QLatin1Char('0'))
                    ++j;
                if (j > i + 2) {
                    s.scientific = true;
                    s.expPlus = text.at(i + 1) == QLatin1Char('+');
                    s.expDigits = qMin(j - i - 2, 4);
                    s.expPos = i;
                    s.expEnd = j;
                    i = j - 1;
                }
            }
            break;
        default:
            break;
        }
    }
    // In "#,##0.0#" three of the four integer placeholders come before the first 0, so minInt is 4
    // - 3 = 1; the last decimal 0 is the first of two places, so minDec is 1.
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    s.minDec = lastDecZero;
    return s;
}

// Picks a section, rounds to its placeholders, builds the integer and decimal digits as two
// strings, then walks the section again to merge them with its literal text. An empty pattern goes
// to floatToStr, which ignores precision.
template <typename T>
QString formatFloat(const QString &pattern, T value, int precision)
{
    if (!std::isfinite(value))
        return special(value);
    if (pattern.isEmpty())
        return floatToStr(value);
    const FormatSettings &fs = formatSettings();
    const QStringList sections = splitSections(pattern);

    Decimal d = toDecimal(value, precision);
    const bool negative = d.negative && !d.digits.empty();
    int index = 0;
    // The choice uses the value before it is rounded to the pattern: -0.001 under "0.00;(0.00)"
    // takes the second section and gives (0.00). An empty section falls back to the first.
    if (d.digits.empty()) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            index = 2;
    } else if (negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        index = 1;
    }
    const Section s = parseSection(sections.at(index));

    // Lay the digits out: integer digits right-aligned on the integer placeholders (extra ones
    // go to the first), decimals left-aligned on the decimal ones.
    std::string intDigits;
    std::string decDigits;
    int exponent = 0;
    if (s.scientific) {
        // 12345 under "0.00E+00" keeps 1 + 2 digits, 123 with exponent 5; taking off the one
        // leading digit leaves 4, so the text is 1.23E+04.
        const int sig = qMax(1, s.intPlaces) + s.decPlaces;
        roundDigits(d, sig);
        const int lead = qMax(1, s.intPlaces);
        if (!d.digits.empty())
            exponent = d.exponent - lead;
        std::string all = d.digits;
        all.resize(size_t(sig), '0');
        intDigits = all.substr(0, size_t(lead));
        decDigits = all.substr(size_t(lead));
        // Zero alone has leading zeros at this point; they are cut down to minInt digits, but one
        // stays.
        size_t start = 0;
        while (start + 1 < intDigits.size() && intDigits[start] == '0'
               && int(intDigits.size() - start) > s.minInt)
            ++start;
        intDigits = intDigits.substr(start);
    } else {
        // The exponent counts the integer digits, so 1234.567 with two decimals keeps 4 + 2 digits
        // and becomes 123457. A carry can raise the exponent, so the loops below read it afresh:
        // 9.99 under "0.0" gives 10.0.
        roundDigits(d, d.exponent + s.decPlaces);
        const int n = int(d.digits.size());
        for (int i = 0; i < d.exponent; ++i)
            intDigits += i < n ? d.digits[size_t(i)] : '0';
        // k is negative for the zeros right after the point: 0.05 gives k = -1 and 0, hence the
        // decimals 0 and 5.
        for (int i = 0; i < s.decPlaces; ++i) {
            const int k = d.exponent + i;
            decDigits += (k >= 0 && k < n) ? d.digits[size_t(k)] : '0';
        }
    }
    // Looks at the rounded digits, so that -0.001 under "0.00" prints 0.00 without a minus sign.
    const bool showsZero = intDigits.find_first_not_of('0') == std::string::npos
        && decDigits.find_first_not_of('0') == std::string::npos;
    while (int(intDigits.size()) < s.minInt)
        intDigits.insert(intDigits.begin(), '0');
    // Decimals past the last 0 placeholder are optional: 1.5 under "0.0#" stays 1.5.
    while (int(decDigits.size()) > s.minDec && !decDigits.empty() && decDigits.back() == '0')
        decDigits.pop_back();
    if (s.intPlaces == 0 && s.decPlaces == 0 && !s.scientific)
        intDigits.clear();

    QString out;
    // The second section marks negatives in its own way, so the minus is added for the first one.
    if (negative && index == 0 && !showsZero)
        out += QLatin1Char('-');
    const int intCount = int(intDigits.size());
    int intPlace = 0;  // integer placeholders met so far
    int intNext = 0;   // next integer digit to write
    int decPlace = 0;
    bool pointWritten = false;
    // Counts digits from the right, so the grouping does not depend on which placeholder writes
    // the digit.
    auto writeIntDigit = [&](int k) {
        out += QLatin1Char(intDigits[size_t(k)]);
        const int fromRight = intCount - 1 - k;
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += fs.thousandSeparator;
    };
    QChar quote;
    const int n = int(s.text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s.text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (i == s.expPos) {
            out += c;
            if (exponent < 0 || s.expPlus)
                out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
            // expDigits is a minimum width; a longer exponent is written in full.
            out += QString::number(std::abs(exponent)).rightJustified(s.expDigits, QLatin1Char('0'));
            i = s.expEnd - 1;
            continue;
        }
        switch (c.unicode()) {
        case '\'':
        case '"':
            quote = c;
            break;
        case '0':
        case '#':
            if (!pointWritten && !(s.hasPoint && intPlace >= s.intPlaces)) {
                // Integer placeholder number intPlace of intPlaces.
                const int remaining = s.intPlaces - intPlace; // this one included
                // The first placeholder also takes the surplus digits: 1234567 under "#,##0" has
                // seven digits for four places, so four are written here. A number with too few
                // digits leaves the leftmost placeholders empty.
                if (intPlace == 0) {
                    while (intNext < intCount - (remaining - 1))
                        writeIntDigit(intNext++);
                } else if (intCount - intNext >= remaining) {
                    writeIntDigit(intNext++);
                }
                ++intPlace;
            } else {
                if (decPlace < int(decDigits.size()))
                    out += QLatin1Char(decDigits[size_t(decPlace)]);
                ++decPlace;
            }
            break;
        case '.':
            if (s.hasPoint && !pointWritten) {
                // Integer digits are still waiting when no placeholder stands before the point:
                // 12.3 under ".00" gives 12.30.
                while (intNext < intCount)
                    writeIntDigit(intNext++);
                pointWritten = true;
                // 5 under "0.##" has no decimals left, and a separator would stand at the end with
                // nothing after it.
                if (!decDigits.empty())
                    out += fs.decimalSeparator;
            }
            break;
        case ',':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Copies the accepted characters into a buffer for from_chars, which expects a point whatever
// separator is in force. Blanks may stand at both ends, thousand separators are refused, and value
// is left alone on failure.
template <typename T>
bool tryStrToFloat(const QString &text, T &value)
{
    const QChar dec = formatSettings().decimalSeparator;
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    std::string buf;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        buf += char(text.at(i++).unicode());
    int mantissaDigits = 0;
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        buf += char(text.at(i++).unicode());
        ++mantissaDigits;
    }
    if (i < n && text.at(i) == dec) {
        buf += '.';
        ++i;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            buf += char(text.at(i++).unicode());
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough: "5." and ".5" pass, a lone sign or
    // separator does not.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        buf += 'e';
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            buf += char(text.at(i++).unicode());
        int expDigits = 0;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            buf += char(text.at(i++).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i != n)
        return false;
    // from_chars accepts a leading minus but no plus.
    const char *first = buf.data();
    if (*first == '+')
        ++first;
    T result{};
    const auto res = std::from_chars(first, buf.data() + buf.size(), result);
    // A number too large for T, such as 1E400 for a double, fails here instead of becoming
    // infinity.
    if (res.ec != std::errc() || res.ptr != buf.data() + buf.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

[[noreturn]] void invalidFloat(const QString &text)
{
    throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void invalidInteger(const QString &text)
{
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// The lower bound is inclusive because -2^63 fits; NaN and infinities raise the same error as
// values out of range.
qint64 checkedInt64(long double value)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(value) || value >= 9223372036854775808.0L || value < -9223372036854775808.0L)
        throw ConversionError(QStringLiteral("Invalid floating point operation"));
    return qint64(value);
}

} // namespace

// Fifteen digits hide the binary error of a double: 1.005 is stored slightly below that value, but
// reads as 1.00500000000000 and so gives 1.01 under "0.00".
QString FormatFloat(const QString &pattern, double value)
{
    return formatFloat(pattern, value, 15);
}

QString FormatFloat(const QString &pattern, long double value)
{
    return formatFloat(pattern, value, 18);
}

QString FloatToStr(double value)
{
    return floatToStr(value);
}

QString FloatToStr(long double value)
{
    return floatToStr(value);
}

bool TryStrToFloat(const QString &text, double &value)
{
    return tryStrToFloat(text, value);
}

bool TryStrToFloat(const QString &text, long double &value)
{
    return tryStrToFloat(text, value);
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!tryStrToFloat(text, v))
        invalidFloat(text);
    return v;
}

long double StrToFloatExtended(const QString &text)
{
    long double v = 0;
    if (!tryStrToFloat(text, v))
        invalidFloat(text);
    return v;
}

// Takes leading blanks and one sign, then digits up to the end; unlike the float parser it refuses
// trailing blanks. value changes on success alone.
bool TryStrToInt64(const QString &text, qint64 &value)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        neg = text.at(i++) == QLatin1Char('-');
    if (i == n)
        return false;
    quint64 acc = 0;
    const quint64 limit = neg ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        const quint64 digit = c - '0';
        // Tests before multiplying, so acc cannot pass the limit. With acc at 922337203685477580,
        // a next digit of 7 is accepted, while 8 is accepted only after a minus sign.
        if (acc > (limit - digit) / 10)
            return false;
        acc = acc * 10 + digit;
    }
    // Negates while unsigned, because 2^63 has no positive qint64 form.
    value = neg ? qint64(0 - acc) : qint64(acc);
    return true;
}

bool TryStrToInt(const QString &text, int &value)
{
    qint64 v = 0;
    if (!TryStrToInt64(text, v) || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString &text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        invalidInteger(text);
    return v;
}

qint64 StrToInt64(const QString &text)
{
    qint64 v = 0;
    if (!TryStrToInt64(text, v))
        invalidInteger(text);
    return v;
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

// Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, whereas FormatFloat rounds halves away
// from zero.
qint64 Round(long double value)
{
    // nearbyint follows the default rounding mode, which rounds ties to even.
    return checkedInt64(std::nearbyint(value));
}

// Cuts toward zero, so -2.7 gives -2.
qint64 Trunc(long double value)
{
    return checkedInt64(std::trunc(value));
}

} // namespace pramix
