#include "platform/core/StringUtils.h"

#include "platform/core/Exception.h"

namespace pramix {

namespace {

bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString Trim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s.at(b)))
        ++b;
    while (e > b && isTrimmed(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s.at(b)))
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s.at(e - 1)))
        --e;
    return s.left(e);
}

QString UpperCase(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    return out;
}

QString LowerCase(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return out;
}

QString AnsiUpperCase(const QString &s)
{
    return s.toUpper();
}

QString AnsiLowerCase(const QString &s)
{
    return s.toLower();
}

int Pos(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return 0;
    return int(s.indexOf(sub)) + 1;
}

QString Copy(const QString &s, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

QString Format(const QString &format, const QList<Variant> &args)
{
    // The original quotes at most 31 characters of the format in its messages.
    auto invalid = [&]() -> FormatError {
        return FormatError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format.left(31)));
    };
    auto missing = [&]() -> FormatError {
        return FormatError(QStringLiteral("No argument for format '%1'").arg(format.left(31)));
    };
    QString out;
    int argIndex = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto readNumber = [&](int &value) -> bool {
        // A number or "*"; false when neither is there.
        if (i < n && format.at(i) == QLatin1Char('*')) {
            ++i;
            if (argIndex >= args.size())
                throw missing();
            const Variant &a = args.at(argIndex++);
            if (!a.isOrdinal())
                throw invalid();
            value = a.toInt();
            return true;
        }
        if (i >= n || !format.at(i).isDigit() || format.at(i).unicode() > '9')
            return false;
        qint64 v = 0;
        while (i < n && format.at(i).unicode() >= '0' && format.at(i).unicode() <= '9') {
            v = v * 10 + (format.at(i).unicode() - '0');
            if (v > 1000000)
                throw invalid();
            ++i;
        }
        value = int(v);
        return true;
    };
    while (i < n) {
        const QChar c = format.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i < n && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int number = 0;
        bool leftAlign = false;
        int width = -1, precision = -1;
        if (readNumber(number)) {
            if (i < n && format.at(i) == QLatin1Char(':')) {
                ++i;
                argIndex = number;
            } else {
                width = number;
            }
        }
        if (width < 0) {
            if (i < n && format.at(i) == QLatin1Char('-')) {
                leftAlign = true;
                ++i;
            }
            if (!readNumber(width))
                width = -1;
        }
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            throw invalid();
        const char16_t type = format.at(i++).toLower().unicode();
        if (type != 'd' && type != 'u' && type != 'x' && type != 's')
            throw invalid();
        if (argIndex < 0 || argIndex >= args.size())
            throw missing();
        const Variant &arg = args.at(argIndex++);
        QString text;
        if (type == 's') {
            if (arg.isArray())
                throw invalid();
            text = VarToStr(arg);
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
        } else {
            if (!arg.isOrdinal())
                throw invalid();
            QString digits;
            bool negative = false;
            if (arg.varType() == varUInt64) {
                const quint64 v = arg.toUInt64();
                digits = type == 'x' ? QString::number(v, 16).toUpper() : QString::number(v);
            } else {
                const qint64 v = arg.toInt64();
                if (type == 'd') {
                    negative = v < 0;
                    digits = QString::number(negative ? 0 - quint64(v) : quint64(v));
                } else {
                    // Negative values show as two's complement of their own width.
                    const quint64 bits = (v < 0 && arg.varType() != varInt64) ? quint64(quint32(v)) : quint64(v);
                    digits = type == 'u' ? QString::number(bits) : QString::number(bits, 16).toUpper();
                }
            }
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = negative ? QLatin1Char('-') + digits : digits;
        }
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

} // namespace pramix
