/*
 * Holds query parameters and keeps their declared types in step with the values assigned to them.
 * A Param's typed setters fix type and value together, while setValue infers a type only when none
 * is declared. Params owns its parameters through pointers, so a reference to one survives
 * additions to the list and ends when that parameter is dropped. rebuild fits the list to a new
 * set of names and moves over the parameters that stay.
 */
#include "platform/data/Param.h"

#include "platform/core/Exception.h"

namespace pramix {

Param::Param(QString name, FieldType dataType, ParamType paramType)
    : m_name(std::move(name)), m_dataType(dataType), m_paramType(paramType)
{
}

FieldType fieldTypeOfVarType(VarType type)
{
    // The mask strips the flag bits, such as the array flag, so that only the base kind is
    // compared.
    switch (type & varTypeMask) {
    case varSmallint: return ftSmallint;
    case varInteger: return ftInteger;
    case varShortInt: return ftShortint;
    case varByte: return ftByte;
    case varWord: return ftWord;
    case varLongWord: return ftLongWord;
    // Both 64-bit kinds map to ftLargeint, the 64-bit integer type used here.
    case varInt64:
    case varUInt64: return ftLargeint;
    case varSingle: return ftSingle;
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr:
    case varStrArg:
    case varUStrArg:
    case varString:
    case varUString: return ftString;
    // Empty, null and unlisted kinds leave the parameter untyped, so a later setValue can still
    // settle its type.
    default: return ftUnknown;
    }
}

void Param::setValue(const Variant &value)
{
    m_value = value;
    // Null values and arrays say nothing usable about the type, so it stays open. An untyped
    // parameter given null and then a varInteger value becomes ftInteger; a varDouble value after
    // that leaves it ftInteger.
    if (m_dataType == ftUnknown && !value.isEmptyOrNull() && !value.isArray())
        m_dataType = fieldTypeOfVarType(value.varType());
}

void Param::setAsString(const QString &value)
{
    m_dataType = ftString;
    m_value = Variant(value);
}

void Param::setAsSmallInt(qint16 value)
{
    m_dataType = ftSmallint;
    m_value = Variant(value);
}

void Param::setAsInteger(qint32 value)
{
    m_dataType = ftInteger;
    m_value = Variant(value);
}

void Param::setAsLargeInt(qint64 value)
{
    m_dataType = ftLargeint;
    m_value = Variant(value);
}

void Param::setAsFloat(double value)
{
    m_dataType = ftFloat;
    m_value = Variant(value);
}

void Param::setAsCurrency(double value)
{
    m_dataType = ftCurrency;
    m_value = Variant(Currency::fromDouble(value));
}

void Param::setAsBoolean(bool value)
{
    m_dataType = ftBoolean;
    m_value = Variant(value);
}

void Param::setAsDate(DateTime value)
{
    m_dataType = ftDate;
    // The Variant is built the same way as in setAsDateTime; only the declared type marks the
    // value as a date, and a time part is not cut off.
    m_value = Variant::fromDateTime(value);
}

void Param::setAsDateTime(DateTime value)
{
    m_dataType = ftDateTime;
    m_value = Variant::fromDateTime(value);
}

Param &Params::item(int index)
{
    if (index < 0 || index >= count())
        throw ListIndexError(QStringLiteral("List index out of range (%1)").arg(index));
    return *m_items[std::size_t(index)];
}

const Param &Params::item(int index) const
{
    // The cast lets both overloads share one range check; item changes nothing in the list.
    return const_cast<Params *>(this)->item(index);
}

Param *Params::findParam(const QString &name)
{
    for (auto &p : m_items)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const Param *Params::findParam(const QString &name) const
{
    return const_cast<Params *>(this)->findParam(name);
}

Param &Params::paramByName(const QString &name, const QString &owner)
{
    // Unlike findParam, which answers nullptr for an unknown name, this throws, so the caller can
    // use the reference without a test.
    if (Param *p = findParam(name))
        return *p;
    if (owner.isEmpty())
        throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    throw DatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(owner, name));
}

Param &Params::createParam(FieldType dataType, const QString &name, ParamType paramType)
{
    m_items.push_back(std::make_unique<Param>(name, dataType, paramType));
    return *m_items.back();
}

void Params::rebuild(const QStringList &names)
{
    std::vector<std::unique_ptr<Param>> next;
    next.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const std::unique_ptr<Param> &p) {
            // Entries already moved to the new list are null here, hence the test of p before its
            // name is read.
            return p && p->name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it != m_items.end()) {
            (*it)->setName(name);
            // Moving the pointer keeps the object and its address. With A and B in the list and
            // the names b and C, B moves over and is now spelled b, C is created, and A goes when
            // m_items is replaced.
            next.push_back(std::move(*it));
        } else {
            next.push_back(std::make_unique<Param>(name));
        }
    }
    m_items = std::move(next);
}

void Params::assign(const Params &other)
{
    m_items.clear();
    // Each parameter is copied into a new object, so later changes to one list don't show in the
    // other.
    for (const auto &p : other.m_items)
        m_items.push_back(std::make_unique<Param>(*p));
}

} // namespace pramix
