#pragma once

#include "platform/core/Variant.h"
#include "platform/data/FieldType.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace pramix {

// Description of one column: what a provider answers for each field of its rows, and what a
// dataset's persistent fields declare.
struct FieldDef
{
    QString name;
    FieldType dataType = ftUnknown;
    int size = 0;           // characters of a text field; 0 for no limit
    bool fixed = false;     // fixed-length text
    bool required = false;
    QString displayLabel;   // empty: the name
    FieldKind kind = fkData;
    bool readOnly = false;  // never written back
    bool autoIncrement = false; // numbered by the database, so never written back

    FieldDef() = default;
    FieldDef(QString n, FieldType t, int s = 0) : name(std::move(n)), dataType(t), size(s) {}
};
using FieldDefs = QList<FieldDef>;

// Rows kept column by column, each column in the plain type of its field (numbers unboxed, texts
// in one character buffer per column), so that a dataset of 100,000 rows of 33 columns costs
// little more than its data. Values of a text field longer than its size keep their first
// `size` characters.
class DataTable
{
public:
    DataTable() = default;
    explicit DataTable(FieldDefs fields);

    const FieldDefs &fields() const { return m_fields; }
    int columnCount() const { return int(m_fields.size()); }
    int rowCount() const { return m_rowCount; }
    // Column of a field name, compared without regard to case; -1 when absent.
    int indexOf(const QString &name) const;

    void reserve(int rows);
    // Adds a row whose cells are all null and returns its index.
    int appendRow();
    void removeRow(int row);
    void clear();

    bool isNull(int row, int col) const;
    void setNull(int row, int col);

    // Setters convert to the column's type; a value that cannot be converted raises the
    // platform's conversion error and leaves the cell unchanged.
    void setValue(int row, int col, const Variant &value);
    void setInt(int row, int col, qint64 value);
    void setDouble(int row, int col, double value);
    void setBool(int row, int col, bool value);
    void setText(int row, int col, QStringView value);
    void setBytes(int row, int col, const QByteArray &value);

    // Getters answer a null cell as empty, 0 or false; value() answers it as a null variant.
    // Binary cells travel in variants and texts one byte per character (Latin-1), so they
    // come back unchanged.
    Variant value(int row, int col) const;
    QString text(int row, int col) const;
    QByteArray bytes(int row, int col) const;

    // The rows of `source` under the descriptions `fields`, column i taken from the source's
    // column sourceColumns[i]. Columns kept in the same form are moved, not copied; the others
    // are converted value by value (raising the conversion error of the first value that does
    // not fit). Texts longer than their new size are cut.
    static DataTable project(DataTable &&source, const FieldDefs &fields, const std::vector<int> &sourceColumns);

    // Bytes held by the rows, for measurements.
    std::size_t memoryUsage() const;

private:
    struct Column
    {
        StorageKind kind = StorageKind::Variant;
        std::vector<std::int32_t> i32;
        std::vector<std::int64_t> i64;
        std::vector<double> f64;
        std::vector<std::uint8_t> b;
        std::vector<char16_t> chars;
        std::vector<std::uint32_t> start;  // first character of each text cell
        std::vector<std::uint32_t> length; // characters of each text cell
        std::vector<QByteArray> bytes;
        std::vector<Variant> vars;
        std::vector<bool> nulls;
    };

    void checkCell(int row, int col) const;
    void storeText(Column &column, int row, QStringView value, int size);

    FieldDefs m_fields;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
};

} // namespace pramix
