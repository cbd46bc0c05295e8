/*
 * Every read and write of a field passes through its dataset, because a Field keeps no value of
 * its own. The typed readers fetch the cell once through value(), answer the type's zero or an
 * empty result for null, and otherwise let the Variant convert.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"

namespace pramix {

Field::Field(DataSet *dataSet, FieldDef def, int index) : m_dataSet(dataSet), m_def(std::move(def)), m_index(index) {}

Variant Field::value() const
{
    return m_dataSet->cellValue(*this);
}

bool Field::isNull() const
{
    return value().isEmptyOrNull();
}

QString Field::asString() const
{
    return VarToStr(value());
}

double Field::asFloat() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

qint32 Field::asInteger() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0 : v.toInt();
}

qint64 Field::asLargeInt() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0 : v.toInt64();
}

DateTime Field::asDateTime() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0.0 : v.toDateTime();
}

bool Field::asBoolean() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? false : v.toBool();
}

QByteArray Field::asBytes() const
{
    // A Bytes field turns each character up to U+00FF into one byte, while other kinds are encoded
    // as UTF-8. The character U+00E9 gives the single byte E9 in the first case and C3 A9 in the
    // second.
    const Variant v = value();
    if (v.isEmptyOrNull())
        return QByteArray();
    if (storageKindOf(m_def.dataType) == StorageKind::Bytes)
        return v.toString().toLatin1();
    return v.toString().toUtf8();
}

void Field::setValue(const Variant &value)
{
    m_dataSet->setCellValue(*this, value);
}

} // namespace pramix
