#pragma once

#include "platform/core/Variant.h"
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pramix {

// One parameter of a query: name, declared data type, direction and value. The typed setters
// set the declared type as well, as the original platform's parameters do (setAsSmallInt makes
// it ftSmallint); setValue keeps a declared type and takes one from the value's kind only while
// the type is still ftUnknown.
class Param
{
public:
    explicit Param(QString name, FieldType dataType = ftUnknown, ParamType paramType = ptInput);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    FieldType dataType() const { return m_dataType; }
    void setDataType(FieldType type) { m_dataType = type; }
    ParamType paramType() const { return m_paramType; }
    void setParamType(ParamType type) { m_paramType = type; }

    const Variant &value() const { return m_value; }
    void setValue(const Variant &value);
    // Null, or never assigned.
    bool isNull() const { return m_value.isEmptyOrNull(); }
    void clear() { m_value = Variant::null(); }

    void setAsString(const QString &value);
    void setAsSmallInt(qint16 value);
    void setAsInteger(qint32 value);
    void setAsLargeInt(qint64 value);
    void setAsFloat(double value);
    void setAsCurrency(double value);
    void setAsBoolean(bool value);
    void setAsDate(DateTime value);
    void setAsDateTime(DateTime value);

    QString asString() const { return VarToStr(m_value); }

private:
    QString m_name;
    FieldType m_dataType;
    ParamType m_paramType;
    Variant m_value;
};

// The declared type a value's kind gives an untyped parameter.
FieldType fieldTypeOfVarType(VarType type);

// The ordered parameters of a query. Positions count from 0; names are found without regard to
// case. An index outside the list raises ListIndexError; an unknown name, DatabaseError.
class Params
{
public:
    Params() = default;
    Params(const Params &) = delete;
    Params &operator=(const Params &) = delete;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Param &operator[](int index) { return item(index); }
    const Param &operator[](int index) const { return item(index); }
    Param &item(int index);
    const Param &item(int index) const;

    Param *findParam(const QString &name);
    const Param *findParam(const QString &name) const;
    // `owner` names the query in the message.
    Param &paramByName(const QString &name, const QString &owner = QString());

    Param &createParam(FieldType dataType, const QString &name, ParamType paramType = ptInput);
    void clear() { m_items.clear(); }

    // Makes the list hold exactly `names`, in that order. A parameter whose name is kept keeps
    // its declared type, direction and value; the others are created untyped, as inputs, with no
    // value; parameters whose names are gone are dropped.
    void rebuild(const QStringList &names);

    // Copies names, types, directions and values.
    void assign(const Params &other);

private:
    std::vector<std::unique_ptr<Param>> m_items;
};

} // namespace pramix
