/*
 * Implements a compact tagged value: m_type says which member of the union m_u is live, so code
 * checks it before reading m_u. Texts and arrays sit in heap blocks whose reference counts
 * retain() and release() keep in step with copying and destruction; setAt() clones a shared array
 * before changing it. Conversions return a value or throw through cannotConvert() and overflow().
 * compare() picks a common kind for its two operands, using those conversions, and the relational
 * operators rest on its result.
 */
#include "platform/core/Variant.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"

#include <QAtomicInt>

#include <cmath>

namespace pramix {

// The count starts at 1 for the variant that creates the block. No method changes value
// afterwards, so shared texts need no copy step.
struct Variant::TextBlock
{
    QAtomicInt ref{1};
    QString value;
};

struct Variant::ArrayBlock
{
    QAtomicInt ref{1};
    int lowBound = 0;
    QList<Variant> items;
};

// The union takes 8 bytes and the tag 2, padded to 16 by alignment, so a larger payload has to
// stay behind a pointer.
static_assert(sizeof(Variant) == 16, "a variant must stay compact: datasets hold millions");

namespace {

[[noreturn]] void badIndex()
{
    throw VariantError(QStringLiteral("Variant or safe array index out of bounds"));
}

[[noreturn]] void overflow(VarType from, VarType to)
{
    throw VariantConversionError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                     .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

qint64 roundedInt64(double v, VarType from, VarType to)
{
    // Doubles become integers by rounding, ties to even.
    const double r = std::nearbyint(v);
    // 2^63 fits a double exactly but INT64_MAX does not, so the upper test is >= against 2^63,
    // while -2^63 itself is allowed. NaN would pass both comparisons and is stopped by isfinite.
    if (!std::isfinite(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        overflow(from, to);
    return qint64(r);
}

// NaN fails all three tests and yields NotEqual, for which ==, <, >, <= and >= on variants come
// out false.
template <typename T>
VarCompare order(T a, T b)
{
    if (a < b)
        return VarCompare::Less;
    if (b < a)
        return VarCompare::Greater;
    if (a == b)
        return VarCompare::Equal;
    return VarCompare::NotEqual; // NaN
}

QString currencyToStr(qint64 v)
{
    const bool neg = v < 0;
    // Negating as unsigned keeps the lowest qint64 value defined. For v = -120500, a is 120500,
    // the whole part 12 and frac 500, which is padded to "0500" and trimmed to "05": -12.05 with a
    // point as separator.
    const quint64 a = neg ? 0 - quint64(v) : quint64(v);
    QString out = QString::number(a / 10000);
    quint64 frac = a % 10000;
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        out += formatSettings().decimalSeparator + f;
    }
    return neg ? QLatin1Char('-') + out : out;
}

} // namespace

Currency Currency::fromDouble(double amount)
{
    const double scaled = std::nearbyint(amount * 10000.0);
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        overflow(varDouble, varCurrency);
    return Currency{qint64(scaled)};
}

Variant::Variant(const QString &text) : m_type(varUString)
{
    m_u.text = new TextBlock{1, text};
}

Variant::Variant(const char16_t *text) : Variant(QString::fromUtf16(text)) {}

Variant Variant::null() noexcept
{
    Variant v;
    v.m_type = varNull;
    return v;
}

Variant Variant::fromDateTime(DateTime value) noexcept
{
    Variant v(value);
    // A date shares m_u.d with a double; the tag alone tells them apart.
    v.m_type = varDate;
    return v;
}

Variant Variant::createArray(int lowBound, int highBound)
{
    // highBound may be one below lowBound: createArray(0, -1) gives an array of no items, while
    // createArray(0, -2) throws.
    if (highBound < lowBound - 1)
        throw VariantError(QStringLiteral("Error creating variant or safe array"));
    Variant v;
    v.m_u.arr = new ArrayBlock{1, lowBound, QList<Variant>(qsizetype(highBound) - lowBound + 1)};
    // Set after the block exists: if new throws, v is still empty and its destructor releases
    // nothing.
    v.m_type = varArray | varVariant;
    return v;
}

Variant Variant::arrayOf(std::initializer_list<Variant> values)
{
    return arrayOf(QList<Variant>(values));
}

Variant Variant::arrayOf(const QList<Variant> &values)
{
    Variant v;
    v.m_u.arr = new ArrayBlock{1, 0, values};
    v.m_type = varArray | varVariant;
    return v;
}

void Variant::retain() noexcept
{
    if (m_type == varUString)
        m_u.text->ref.ref();
    else if (isArray())
        m_u.arr->ref.ref();
}

// Drops one reference and deletes the block when the count reaches zero; deleting an array block
// destroys its items and so releases theirs. m_type and m_u keep their old contents, so a caller
// other than the destructor must store a new payload next.
void Variant::release() noexcept
{
    if (m_type == varUString) {
        if (!m_u.text->ref.deref())
            delete m_u.text;
    } else if (isArray()) {
        if (!m_u.arr->ref.deref())
            delete m_u.arr;
    }
}

Variant::Variant(const Variant &other) noexcept : m_u(other.m_u), m_type(other.m_type)
{
    retain();
}

Variant::Variant(Variant &&other) noexcept : m_u(other.m_u), m_type(other.m_type)
{
    // The reference moves over without a count change, so the source must become empty or the
    // block would be released twice.
    other.m_type = varEmpty;
    other.m_u.i = 0;
}

Variant &Variant::operator=(const Variant &other) noexcept
{
    if (this != &other) {
        // The copy takes its reference before the old block is released, so other may be an item
        // of the very array being dropped.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant &Variant::operator=(Variant &&other) noexcept
{
    if (this != &other) {
        release();
        m_u = other.m_u;
        m_type = other.m_type;
        other.m_type = varEmpty;
        other.m_u.i = 0;
    }
    return *this;
}

Variant::~Variant()
{
    release();
}

bool Variant::isText() const noexcept
{
    return m_type == varUString;
}

bool Variant::isNumeric() const noexcept
{
    return VarTypeIsOrdinal(m_type) || m_type == varSingle || m_type == varDouble || m_type == varCurrency;
}

bool Variant::isOrdinal() const noexcept
{
    return VarTypeIsOrdinal(m_type);
}

void Variant::cannotConvert(VarType to) const
{
    throw VariantConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                     .arg(VarTypeAsText(m_type), VarTypeAsText(to)));
}

QString Variant::toString() const
{
    switch (m_type) {
    case varEmpty:
        return QString();
    case varBoolean:
        return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case varUInt64:
        return QString::number(m_u.u);
    case varSingle:
        // Seven significant digits: what a single holds, without the noise of widening it.
        return FloatToStr(double(QString::number(m_u.f, 'g', 7).toDouble()));
    case varDouble:
        return FloatToStr(m_u.d);
    case varCurrency:
        return currencyToStr(m_u.i);
    case varDate:
        return DateTimeToStr(m_u.d);
    case varUString:
        return m_u.text->value;
    default:
        // The constructors widen the smaller integer types into m_u.i, so one read serves them;
        // null and arrays reach the throw.
        if (VarTypeIsOrdinal(m_type))
            return QString::number(m_u.i);
        cannotConvert(varUString);
    }
}

double Variant::toDouble() const
{
    switch (m_type) {
    case varEmpty:
        return 0;
    case varBoolean:
        return m_u.b ? -1 : 0;
    case varUInt64:
        return double(m_u.u);
    case varSingle:
        return m_u.f;
    case varDouble:
    case varDate:
        return m_u.d;
    case varCurrency:
        return double(m_u.i) / 10000.0;
    case varUString: {
        double v = 0;
        if (!TryStrToFloat(m_u.text->value, v))
            cannotConvert(varDouble);
        return v;
    }
    default:
        if (VarTypeIsOrdinal(m_type))
            return double(m_u.i);
        cannotConvert(varDouble);
    }
}

qint64 Variant::toInt64() const
{
    switch (m_type) {
    case varEmpty:
        return 0;
    case varBoolean:
        return m_u.b ? -1 : 0;
    case varUInt64:
        if (m_u.u > quint64(INT64_MAX))
            overflow(m_type, varInt64);
        return qint64(m_u.u);
    case varSingle:
        return roundedInt64(m_u.f, m_type, varInt64);
    case varDouble:
    case varDate:
        return roundedInt64(m_u.d, m_type, varInt64);
    case varCurrency: {
        // Ten-thousandths to units, ties to even.
        const qint64 q = m_u.i / 10000, r = m_u.i % 10000;
        // q & 1 tells odd units, also for negatives: 2.5 (q = 2, r = 5000) stays 2, 3.5 becomes 4
        // and -3.5 becomes -4.
        if (r > 5000 || (r == 5000 && (q & 1)))
            return q + 1;
        if (r < -5000 || (r == -5000 && (q & 1)))
            return q - 1;
        return q;
    }
    case varUString: {
        qint64 v = 0;
        // Tried as an integer first, because a double cannot hold all 64-bit values:
        // 9007199254740993 would come back as 9007199254740992.
        if (TryStrToInt64(m_u.text->value, v))
            return v;
        double d = 0;
        if (!TryStrToFloat(m_u.text->value, d))
            cannotConvert(varInt64);
        return roundedInt64(d, m_type, varInt64);
    }
    default:
        if (VarTypeIsOrdinal(m_type))
            return m_u.i;
        cannotConvert(varInt64);
    }
}

quint64 Variant::toUInt64() const
{
    if (m_type == varUInt64)
        return m_u.u;
    // Values from 2^63 up would overflow in toInt64(), so they are rounded here against a limit of
    // 2^64. Smaller ones take the common path, where -0.4 rounds to 0 and is accepted while -1 is
    // refused.
    if ((m_type == varDouble || m_type == varDate) && m_u.d >= 9223372036854775808.0) {
        const double r = std::nearbyint(m_u.d);
        if (!std::isfinite(r) || r >= 18446744073709551616.0)
            overflow(m_type, varUInt64);
        return quint64(r);
    }
    const qint64 v = toInt64();
    if (v < 0)
        overflow(m_type, varUInt64);
    return quint64(v);
}

qint32 Variant::toInt() const
{
    const qint64 v = toInt64();
    // 3000000000 passes toInt64() and fails here, so the message names Integer; a value beyond 64
    // bits has already failed with Int64.
    if (v < INT32_MIN || v > INT32_MAX)
        overflow(m_type, varInteger);
    return qint32(v);
}

qint16 Variant::toSmallInt() const
{
    const qint64 v = toInt64();
    if (v < INT16_MIN || v > INT16_MAX)
        overflow(m_type, varSmallint);
    return qint16(v);
}

bool Variant::toBool() const
{
    switch (m_type) {
    case varEmpty:
        return false;
    case varBoolean:
        return m_u.b;
    case varUString: {
        const QString &t = m_u.text->value;
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!TryStrToFloat(t, d))
            cannotConvert(varBoolean);
        return d != 0;
    }
    default:
        if (isNumeric() || m_type == varDate)
            return toDouble() != 0;
        cannotConvert(varBoolean);
    }
}

DateTime Variant::toDateTime() const
{
    if (m_type == varUString) {
        DateTime v = 0;
        if (!TryStrToDateTime(m_u.text->value, v))
            cannotConvert(varDate);
        return v;
    }
    // A number is taken unchanged as the date value.
    if (m_type == varEmpty || m_type == varBoolean || m_type == varDate || isNumeric())
        return toDouble();
    cannotConvert(varDate);
}

Currency Variant::toCurrency() const
{
    if (m_type == varCurrency)
        return Currency{m_u.i};
    // Whole numbers are scaled in integer arithmetic, which keeps digits a double would lose;
    // dividing the limits avoids overflow in the test itself. varUInt64 takes the double path
    // because its upper half would read as negative through m_u.i.
    if (VarTypeIsOrdinal(m_type) && m_type != varUInt64) {
        if (m_u.i > INT64_MAX / 10000 || m_u.i < INT64_MIN / 10000)
            overflow(m_type, varCurrency);
        return Currency{m_u.i * 10000};
    }
    const double d = toDouble();
    const double scaled = std::nearbyint(d * 10000.0);
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        overflow(m_type, varCurrency);
    return Currency{qint64(scaled)};
}

const Variant::ArrayBlock &Variant::array() const
{
    if (!isArray())
        badIndex();
    return *m_u.arr;
}

int Variant::lowBound() const
{
    return array().lowBound;
}

int Variant::highBound() const
{
    const ArrayBlock &a = array();
    return a.lowBound + int(a.items.size()) - 1;
}

Variant Variant::at(int index) const
{
    const ArrayBlock &a = array();
    // Widened to 64 bits so that far-apart values cannot overflow the subtraction. With lowBound
    // 1, index 3 gives k = 2.
    const qint64 k = qint64(index) - a.lowBound;
    if (k < 0 || k >= a.items.size())
        badIndex();
    return a.items.at(k);
}

void Variant::setAt(int index, const Variant &value)
{
    const ArrayBlock &a = array();
    const qint64 k = qint64(index) - a.lowBound;
    if (k < 0 || k >= a.items.size())
        badIndex();
    // Other variants holding the block must not see the change, so this one moves to its own block
    // first. The new block shares the list's storage until items[k] detaches it, and the index
    // check comes earlier so that a bad index costs no copy.
    if (m_u.arr->ref.loadRelaxed() > 1) {
        ArrayBlock *copy = new ArrayBlock{1, a.lowBound, a.items};
        release();
        m_u.arr = copy;
    }
    m_u.arr->items[k] = value;
}

QList<Variant> Variant::toList() const
{
    return array().items;
}

VarCompare Variant::compare(const Variant &other) const
{
    const Variant &a = *this;
    const Variant &b = other;
    if (a.isArray() || b.isArray())
        throw VariantError(QStringLiteral("Invalid variant operation"));
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? VarCompare::Equal : VarCompare::NotEqual;
    const VarType ta = a.m_type, tb = b.m_type;
    if (ta == varEmpty && tb == varEmpty)
        return VarCompare::Equal;
    if (ta == varEmpty || tb == varEmpty) {
        // The empty side goes first as a default of the other's kind, and the result is turned
        // round when it stood on the right: 5 against empty gives order(0.0, 5.0) = Less, returned
        // as Greater.
        const Variant &v = ta == varEmpty ? b : a;
        const bool emptyFirst = ta == varEmpty;
        VarCompare r;
        if (v.isText())
            r = order(QString(), v.m_u.text->value);
        else if (v.m_type == varBoolean)
            r = order(false, v.m_u.b);
        else
            r = order(0.0, v.toDouble());
        if (!emptyFirst && r != VarCompare::Equal && r != VarCompare::NotEqual)
            r = r == VarCompare::Less ? VarCompare::Greater : VarCompare::Less;
        return r;
    }
    if (ta == varUString && tb == varUString) {
        const int c = a.m_u.text->value.compare(b.m_u.text->value, Qt::CaseSensitive);
        return c < 0 ? VarCompare::Less : c > 0 ? VarCompare::Greater : VarCompare::Equal;
    }
    if (ta == varBoolean || tb == varBoolean) {
        if (ta == varBoolean && tb == varBoolean)
            return order(a.m_u.b, b.m_u.b);
        // A text is read as a truth value here, so "true" equals true. A number is compared with
        // -1 or 0 instead, so true equals -1 and not 1.
        if (a.isText() || b.isText())
            return order(a.toBool(), b.toBool());
        return order(a.toDouble(), b.toDouble());
    }
    // Has to come before the numeric fallback, which would read the text as a plain number.
    if ((ta == varDate && tb == varUString) || (ta == varUString && tb == varDate))
        return order(a.toDateTime(), b.toDateTime());
    if (VarTypeIsOrdinal(ta) && VarTypeIsOrdinal(tb)) {
        if (ta == varUInt64 || tb == varUInt64) {
            // Mixed signs cannot be read as one type: a negative value is below any unsigned one.
            if (ta != varUInt64 && a.m_u.i < 0)
                return VarCompare::Less;
            if (tb != varUInt64 && b.m_u.i < 0)
                return VarCompare::Greater;
            // Neither operand is negative here, so the signed one has the same value when read as
            // unsigned.
            return order(a.m_u.u, b.m_u.u);
        }
        return order(a.m_u.i, b.m_u.i);
    }
    if (ta == varCurrency && tb == varCurrency)
        return order(a.m_u.i, b.m_u.i);
    return order(a.toDouble(), b.toDouble());
}

bool operator<=(const Variant &a, const Variant &b)
{
    // Not the same as !(a > b): null against 5 gives NotEqual, and that form would make <= true.
    const VarCompare r = a.compare(b);
    return r == VarCompare::Less || r == VarCompare::Equal;
}

bool operator>=(const Variant &a, const Variant &b)
{
    const VarCompare r = a.compare(b);
    return r == VarCompare::Greater || r == VarCompare::Equal;
}

bool VarTypeIsOrdinal(VarType t)
{
    switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
        return true;
    default:
        return false;
    }
}

QString VarTypeAsText(VarType type)
{
    static const char *const names[] = {"Empty",   "Null",    "Smallint", "Integer", "Single",  "Double",
                                        "Currency", "Date",   "OleStr",   "Dispatch", "Error",  "Boolean",
                                        "Variant", "Unknown", "Decimal",  "$000F",   "ShortInt", "Byte",
                                        "Word",    "LongWord", "Int64",   "UInt64"};
    // The flags are masked off for the lookup and come back as prefixes: 0x200C is 0x000C with
    // varArray, giving "Array Variant". A code without a name, such as 0x0048, prints as "$0048".
    const VarType basic = VarType(type & varTypeMask);
    QString name;
    if (basic < sizeof names / sizeof names[0])
        name = QString::fromLatin1(names[basic]);
    else if (basic == varString)
        name = QStringLiteral("String");
    else if (basic == varUString)
        name = QStringLiteral("UnicodeString");
    else
        name = QStringLiteral("$%1").arg(basic, 4, 16, QLatin1Char('0')).toUpper();
    if (type & varArray)
        name.prepend(QStringLiteral("Array "));
    if (type & varByRef)
        name.prepend(QStringLiteral("ByRef "));
    return name;
}

QString VarToStr(const Variant &value)
{
    // The test is needed for null, on which toString() throws; empty would give "" there too.
    return value.isEmptyOrNull() ? QString() : value.toString();
}

} // namespace pramix
