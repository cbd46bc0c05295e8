#pragma once

#include "platform/core/DateTime.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace pramix {

// Type codes of variant values, as the original runtime numbers them.
using VarType = quint16;
enum : VarType {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varDecimal = 0x000E,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varStrArg = 0x0048,
    varUStrArg = 0x0049,
    varString = 0x0100,
    varUString = 0x0102,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000,
};

// A fixed-point amount with four decimals, held as ten-thousandths.
struct Currency
{
    qint64 value = 0;
    // Rounds to the nearest ten-thousandth, ties to even; out of range raises VariantConversionError.
    static Currency fromDouble(double amount);
    double toDouble() const { return double(value) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.value == b.value; }
};

enum class VarCompare { Less, Equal, Greater, NotEqual };

// A tagged value with the original runtime's kinds, conversions and comparisons. 16 bytes:
// numbers inline, texts and arrays in shared, reference-counted blocks (copies are cheap and
// an array is copied on write). Datasets hold one per cell.
//
// Conversions raise VariantConversionError ("Could not convert variant of type (Null) into
// type (Double)") when the value has no form of the asked kind, and when it does not fit
// ("Overflow while converting ...").
class Variant
{
public:
    Variant() noexcept : m_type(varEmpty) { m_u.i = 0; }
    Variant(bool v) noexcept : m_type(varBoolean) { m_u.i = 0; m_u.b = v; }
    Variant(signed char v) noexcept : m_type(varShortInt) { m_u.i = v; }
    Variant(unsigned char v) noexcept : m_type(varByte) { m_u.i = v; }
    Variant(short v) noexcept : m_type(varSmallint) { m_u.i = v; }
    Variant(unsigned short v) noexcept : m_type(varWord) { m_u.i = v; }
    Variant(int v) noexcept : m_type(varInteger) { m_u.i = v; }
    Variant(unsigned int v) noexcept : m_type(varLongWord) { m_u.i = v; }
    Variant(long v) noexcept : m_type(varInt64) { m_u.i = v; }
    Variant(unsigned long v) noexcept : m_type(varUInt64) { m_u.u = v; }
    Variant(long long v) noexcept : m_type(varInt64) { m_u.i = v; }
    Variant(unsigned long long v) noexcept : m_type(varUInt64) { m_u.u = v; }
    Variant(float v) noexcept : m_type(varSingle) { m_u.i = 0; m_u.f = v; }
    Variant(double v) noexcept : m_type(varDouble) { m_u.d = v; }
    // Extended amounts are held as doubles, as the original variant does.
    Variant(long double v) noexcept : m_type(varDouble) { m_u.d = double(v); }
    Variant(Currency v) noexcept : m_type(varCurrency) { m_u.i = v.value; }
    Variant(const QString &text);
    Variant(const char16_t *text);
    Variant(char16_t *text) : Variant(static_cast<const char16_t *>(text)) {}
    // Any other pointer, a narrow literal included, would silently become a Boolean.
    template <typename T>
    Variant(T *) = delete;

    static Variant null() noexcept;
    static Variant fromDateTime(DateTime value) noexcept;
    // A one-dimensional array of variants, indexed from lowBound to highBound, all empty.
    static Variant createArray(int lowBound, int highBound);
    // An array of the given values, indexed from 0.
    static Variant arrayOf(std::initializer_list<Variant> values);
    static Variant arrayOf(const QList<Variant> &values);

    Variant(const Variant &other) noexcept;
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other) noexcept;
    Variant &operator=(Variant &&other) noexcept;
    ~Variant();

    // The full code, flags included (an array of variants is varArray | varVariant).
    VarType varType() const noexcept { return m_type; }
    // The code with the array and by-reference flags masked off.
    VarType basicType() const noexcept { return VarType(m_type & varTypeMask); }
    bool isEmpty() const noexcept { return m_type == varEmpty; }
    bool isNull() const noexcept { return m_type == varNull; }
    bool isEmptyOrNull() const noexcept { return m_type <= varNull; }
    bool isArray() const noexcept { return (m_type & varArray) != 0; }
    bool isText() const noexcept;
    bool isNumeric() const noexcept;   // integers, single, double, currency
    bool isOrdinal() const noexcept;   // integers of any width

    QString toString() const;
    double toDouble() const;
    qint16 toSmallInt() const;
    qint32 toInt() const;
    qint64 toInt64() const;
    quint64 toUInt64() const;
    bool toBool() const;
    DateTime toDateTime() const;
    Currency toCurrency() const;

    // Arrays: bounds and elements; an index outside the bounds raises VariantError
    // "Variant or safe array index out of bounds", as does any of these on a non-array.
    int lowBound() const;
    int highBound() const;
    Variant at(int index) const;
    void setAt(int index, const Variant &value);
    QList<Variant> toList() const;

    // Numbers compare by value across kinds, texts case-sensitively, a text with a number as a
    // number (VariantConversionError when the text is not one). Null equals only null and is
    // neither above nor below anything; empty counts as 0, "" or false. Arrays cannot be
    // compared (VariantError).
    VarCompare compare(const Variant &other) const;
    friend bool operator==(const Variant &a, const Variant &b) { return a.compare(b) == VarCompare::Equal; }
    friend bool operator!=(const Variant &a, const Variant &b) { return !(a == b); }
    friend bool operator<(const Variant &a, const Variant &b) { return a.compare(b) == VarCompare::Less; }
    friend bool operator>(const Variant &a, const Variant &b) { return a.compare(b) == VarCompare::Greater; }
    friend bool operator<=(const Variant &a, const Variant &b);
    friend bool operator>=(const Variant &a, const Variant &b);

private:
    struct TextBlock;
    struct ArrayBlock;
    void release() noexcept;
    void retain() noexcept;
    [[noreturn]] void cannotConvert(VarType to) const;
    const ArrayBlock &array() const;

    union {
        qint64 i;
        quint64 u;
        double d;
        float f;
        bool b;
        TextBlock *text;
        ArrayBlock *arr;
    } m_u;
    VarType m_type;
};

// Whether a type code is an integer of any width (flags make it false: an array is no integer).
bool VarTypeIsOrdinal(VarType type);

// The name the runtime gives a type code in its messages ("Double", "UnicodeString", "Array Variant").
QString VarTypeAsText(VarType type);

// The value's text; empty and null give "".
QString VarToStr(const Variant &value);

} // namespace pramix
