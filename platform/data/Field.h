#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"

#include <QByteArray>
#include <QString>

namespace pramix {

class DataSet;

// One field of a dataset: its description and the value it holds in the dataset's current row.
// Reading a field of a closed dataset raises DatabaseError; on an empty dataset every field is
// null. Writing is allowed only while the dataset appends or edits a row.
class Field
{
public:
    Field(DataSet *dataSet, FieldDef def, int index);

    DataSet *dataSet() const { return m_dataSet; }
    const FieldDef &def() const { return m_def; }
    const QString &fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.dataType; }
    int size() const { return m_def.size; }
    bool fixedChar() const { return m_def.fixed; }
    bool required() const { return m_def.required; }
    bool readOnly() const { return m_def.readOnly; }
    void setReadOnly(bool on) { m_def.readOnly = on; }
    bool autoIncrement() const { return m_def.autoIncrement; }
    void setAutoIncrement(bool on) { m_def.autoIncrement = on; }
    FieldKind fieldKind() const { return m_def.kind; }
    QString displayLabel() const { return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel; }
    // The grids' header for the field; empty gives the name back.
    void setDisplayLabel(const QString &label) { m_def.displayLabel = label; }
    // Position among the dataset's fields, from 0.
    int index() const { return m_index; }

    Variant value() const;
    bool isNull() const;
    // Null reads as "", 0, 0.0, false.
    QString asString() const;
    double asFloat() const;
    qint32 asInteger() const;
    qint64 asLargeInt() const;
    DateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    void setValue(const Variant &value);
    void setAsString(const QString &value) { setValue(Variant(value)); }
    void setAsFloat(double value) { setValue(Variant(value)); }
    void setAsInteger(qint32 value) { setValue(Variant(value)); }
    void setAsDateTime(DateTime value) { setValue(Variant::fromDateTime(value)); }
    void setAsBoolean(bool value) { setValue(Variant(value)); }
    void clear() { setValue(Variant::null()); }

private:
    friend class DataSet;
    DataSet *m_dataSet;
    FieldDef m_def;
    int m_index;
    int m_column = -1; // column of the dataset's table
};

} // namespace pramix
