/*
 * Stores, converts and reads the cells of a table whose columns are parallel vectors indexed by
 * row. A column's kind, set from its field description when the table is built, picks which
 * vectors are in use besides the null flags. Typed setters write directly to the kinds they handle
 * and pass the rest to setValue, which converts; getters test the null flag before they look at
 * stored data. A row must come from appendRow before its cells can be set, and adding or removing
 * one touches each column so that their lengths stay equal to m_rowCount.
 */
#include "platform/data/DataTable.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <limits>

namespace pramix {

DataTable::DataTable(FieldDefs fields) : m_fields(std::move(fields))
{
    // Columns start as the Variant kind, so the loop must give each one the kind of its field;
    // m_columns[i] always belongs to m_fields[i].
    m_columns.resize(m_fields.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_columns[i].kind = storageKindOf(m_fields[i].dataType);
}

int DataTable::indexOf(const QString &name) const
{
    // With duplicate names the leftmost column wins.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataTable::reserve(int rows)
{
    // Only capacity grows; rows still have to be added with appendRow. The character buffer of a
    // text column is left alone because the text lengths are not known yet.
    for (Column &c : m_columns) {
        c.nulls.reserve(rows);
        switch (c.kind) {
        case StorageKind::Int32: c.i32.reserve(rows); break;
        case StorageKind::Int64: c.i64.reserve(rows); break;
        case StorageKind::Double: c.f64.reserve(rows); break;
        case StorageKind::Boolean: c.b.reserve(rows); break;
        case StorageKind::Text:
            c.start.reserve(rows);
            c.length.reserve(rows);
            break;
        case StorageKind::Bytes: c.bytes.reserve(rows); break;
        case StorageKind::Variant: c.vars.reserve(rows); break;
        }
    }
}

int DataTable::appendRow()
{
    // Tested before a column is touched, so a refused row leaves the columns equally long.
    if (m_rowCount == std::numeric_limits<int>::max())
        throw OutOfResourcesError(QStringLiteral("Too many rows in a dataset"));
    for (Column &c : m_columns) {
        // The pushed zeros and empty values are placeholders that keep the vectors aligned; the
        // null flag is what readers go by.
        c.nulls.push_back(true);
        switch (c.kind) {
        case StorageKind::Int32: c.i32.push_back(0); break;
        case StorageKind::Int64: c.i64.push_back(0); break;
        case StorageKind::Double: c.f64.push_back(0); break;
        case StorageKind::Boolean: c.b.push_back(0); break;
        case StorageKind::Text:
            c.start.push_back(0);
            c.length.push_back(0);
            break;
        case StorageKind::Bytes: c.bytes.emplace_back(); break;
        case StorageKind::Variant: c.vars.emplace_back(); break;
        }
    }
    return m_rowCount++;
}

// Rows after the removed one move down by one, so row indexes held by callers beyond it go stale.
// Text spans hold absolute offsets into the character buffer and need no adjustment.
void DataTable::removeRow(int row)
{
    checkCell(row, columnCount() ? 0 : -1);
    for (Column &c : m_columns) {
        c.nulls.erase(c.nulls.begin() + row);
        switch (c.kind) {
        case StorageKind::Int32: c.i32.erase(c.i32.begin() + row); break;
        case StorageKind::Int64: c.i64.erase(c.i64.begin() + row); break;
        case StorageKind::Double: c.f64.erase(c.f64.begin() + row); break;
        case StorageKind::Boolean: c.b.erase(c.b.begin() + row); break;
        case StorageKind::Text:
            // The characters stay in the buffer; only the span goes.
            c.start.erase(c.start.begin() + row);
            c.length.erase(c.length.begin() + row);
            break;
        case StorageKind::Bytes: c.bytes.erase(c.bytes.begin() + row); break;
        case StorageKind::Variant: c.vars.erase(c.vars.begin() + row); break;
        }
    }
    --m_rowCount;
}

void DataTable::clear()
{
    for (Column &c : m_columns) {
        // A fresh Column has the Variant kind, so the old kind is put back for rows appended
        // later. Replacing the column also drops text left behind by overwritten or removed cells.
        const StorageKind kind = c.kind;
        c = Column();
        c.kind = kind;
    }
    m_rowCount = 0;
}

void DataTable::checkCell(int row, int col) const
{
    // The message names the row if that is wrong, otherwise the column: with 3 rows and 4 columns,
    // cell (3, 9) reports 3 and cell (2, 9) reports 9.
    if (row < 0 || row >= m_rowCount || col < 0 || col >= columnCount())
        throw ListIndexError(QStringLiteral("List index out of range (%1)").arg(row < 0 || row >= m_rowCount ? row : col));
}

bool DataTable::isNull(int row, int col) const
{
    checkCell(row, col);
    return m_columns[col].nulls[row];
}

void DataTable::setNull(int row, int col)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    c.nulls[row] = true;
    // Numeric and boolean cells keep their old value, which the flag hides from the getters.
    switch (c.kind) {
    case StorageKind::Text: c.length[row] = 0; break;
    case StorageKind::Bytes: c.bytes[row] = QByteArray(); break;
    case StorageKind::Variant: c.vars[row] = Variant::null(); break;
    default: break;
    }
}

void DataTable::storeText(Column &c, int row, QStringView value, int size)
{
    // A size of 0 means no limit; with size 3, "abcdef" is kept as "abc".
    if (size > 0 && value.size() > size)
        value = value.left(size);
    // The buffer is addressed with 32-bit offsets.
    if (c.chars.size() + std::size_t(value.size()) > std::numeric_limits<std::uint32_t>::max())
        throw OutOfResourcesError(QStringLiteral("Too much text in one column of a dataset"));
    // New text always goes to the end of the buffer, even when it replaces a value: with 10
    // characters held, "abc" gets start 10 and length 3. The old characters stay unused until
    // clear(), so rewriting a cell many times makes the buffer grow.
    c.start[row] = std::uint32_t(c.chars.size());
    c.length[row] = std::uint32_t(value.size());
    c.chars.insert(c.chars.end(), value.utf16(), value.utf16() + value.size());
}

void DataTable::setValue(int row, int col, const Variant &value)
{
    checkCell(row, col);
    if (value.isEmptyOrNull()) {
        setNull(row, col);
        return;
    }
    Column &c = m_columns[col];
    switch (c.kind) {
    case StorageKind::Int32: {
        const qint64 v = value.toInt64();
        // Compared in 64 bits before narrowing, so 2147483648 raises instead of wrapping to a
        // negative number.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw ConversionError(QStringLiteral("Value %1 is out of range for field '%2'").arg(v).arg(m_fields[col].name));
        c.i32[row] = std::int32_t(v);
        break;
    }
    case StorageKind::Int64: c.i64[row] = value.toInt64(); break;
    case StorageKind::Double: c.f64[row] = value.toDouble(); break;
    case StorageKind::Boolean: c.b[row] = value.toBool() ? 1 : 0; break;
    // The temporary string lives until the call ends, and by then storeText has copied its
    // characters.
    case StorageKind::Text: storeText(c, row, value.toString(), m_fields[col].size); break;
    // Matches the fromLatin1 in value(): byte 0x80 read as a variant and set again is still 0x80.
    case StorageKind::Bytes: c.bytes[row] = value.toString().toLatin1(); break;
    case StorageKind::Variant: c.vars[row] = value; break;
    }
    // Cleared last, so a conversion that raises leaves a null cell null.
    c.nulls[row] = false;
}

void DataTable::setInt(int row, int col, qint64 value)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    switch (c.kind) {
    case StorageKind::Int64: c.i64[row] = value; break;
    case StorageKind::Double: c.f64[row] = double(value); break;
    // Int32 columns come here too, to get the range check in setValue. It also updates the null
    // flag, hence the return.
    default: setValue(row, col, Variant(value)); return;
    }
    c.nulls[row] = false;
}

void DataTable::setDouble(int row, int col, double value)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    if (c.kind != StorageKind::Double) {
        setValue(row, col, Variant(value));
        return;
    }
    c.f64[row] = value;
    c.nulls[row] = false;
}

void DataTable::setBool(int row, int col, bool value)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    if (c.kind != StorageKind::Boolean) {
        setValue(row, col, Variant(value));
        return;
    }
    c.b[row] = value ? 1 : 0;
    c.nulls[row] = false;
}

void DataTable::setText(int row, int col, QStringView value)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    if (c.kind != StorageKind::Text) {
        setValue(row, col, Variant(value.toString()));
        return;
    }
    storeText(c, row, value, m_fields[col].size);
    c.nulls[row] = false;
}

void DataTable::setBytes(int row, int col, const QByteArray &value)
{
    checkCell(row, col);
    Column &c = m_columns[col];
    if (c.kind != StorageKind::Bytes) {
        setValue(row, col, Variant(QString::fromLatin1(value)));
        return;
    }
    c.bytes[row] = value;
    c.nulls[row] = false;
}

Variant DataTable::value(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return Variant::null();
    const FieldType type = m_fields[col].dataType;
    switch (c.kind) {
    case StorageKind::Int32:
        if (type == ftSmallint || type == ftShortint || type == ftByte)
            return Variant(qint16(c.i32[row]));
        return Variant(qint32(c.i32[row]));
    case StorageKind::Int64: return Variant(qint64(c.i64[row]));
    case StorageKind::Double:
        // Date and time columns share the double storage, so the field type decides which variant
        // the number becomes.
        if (isDateTimeType(type))
            return Variant::fromDateTime(c.f64[row]);
        if (type == ftCurrency)
            return Variant(Currency::fromDouble(c.f64[row]));
        return Variant(c.f64[row]);
    case StorageKind::Boolean: return Variant(c.b[row] != 0);
    case StorageKind::Text: return Variant(text(row, col));
    case StorageKind::Bytes: return Variant(QString::fromLatin1(c.bytes[row]));
    case StorageKind::Variant: return c.vars[row];
    }
    return Variant::null();
}

QString DataTable::text(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return QString();
    // Builds a QString with its own copy of the characters, so the result outlives later growth of
    // the buffer.
    if (c.kind == StorageKind::Text)
        return QString(reinterpret_cast<const QChar *>(c.chars.data() + c.start[row]), qsizetype(c.length[row]));
    if (c.kind == StorageKind::Bytes)
        return QString::fromLatin1(c.bytes[row]);
    // value() calls back into text() only for text columns, which were answered above, so the two
    // cannot recurse endlessly.
    return value(row, col).toString();
}

QByteArray DataTable::bytes(int row, int col) const
{
    checkCell(row, col);
    const Column &c = m_columns[col];
    if (c.nulls[row])
        return QByteArray();
    if (c.kind == StorageKind::Bytes)
        return c.bytes[row];
    // Columns of other kinds give their text in UTF-8, so a text cell "é" yields the two bytes C3
    // A9.
    return text(row, col).toUtf8();
}

// Needs one valid source column index per field; the indexes are not checked here. Columns may be
// moved out of the source, also when a later conversion raises, so callers must not read it
// afterwards.
DataTable DataTable::project(DataTable &&source, const FieldDefs &fields, const std::vector<int> &sourceColumns)
{
    DataTable result(fields);
    const int rows = source.rowCount();
    result.m_rowCount = rows;
    for (int col = 0; col < result.columnCount(); ++col) {
        const int from = sourceColumns[std::size_t(col)];
        Column &target = result.m_columns[std::size_t(col)];
        if (source.m_columns[std::size_t(from)].kind == target.kind) {
            const StorageKind kind = target.kind;
            // A source column may feed two fields; only its last use may take it.
            const bool usedAgain =
                std::find(sourceColumns.begin() + col + 1, sourceColumns.end(), from) != sourceColumns.end();
            // With sourceColumns {2, 2}, the first field gets a copy and the second takes the
            // column itself. A later field that needs conversion counts as a use as well, so its
            // data is still there.
            target = usedAgain ? source.m_columns[std::size_t(from)] : std::move(source.m_columns[std::size_t(from)]);
            target.kind = kind;
            const int size = fields[col].size;
            if (kind == StorageKind::Text && size > 0)
                for (std::uint32_t &len : target.length)
                    len = std::min(len, std::uint32_t(size));
            continue;
        }
        // Fill the column with nulls first, then convert.
        DataTable single(FieldDefs{fields[col]});
        for (int r = 0; r < rows; ++r)
            single.appendRow();
        // Null cells are skipped because appendRow already made them null.
        for (int r = 0; r < rows; ++r)
            if (!source.isNull(r, from))
                single.setValue(r, 0, source.value(r, from));
        target = std::move(single.m_columns[0]);
    }
    return result;
}

std::size_t DataTable::memoryUsage() const
{
    std::size_t total = 0;
    for (const Column &c : m_columns) {
        // A vector of bool reports its capacity in bits. Capacities are counted rather than sizes,
        // so reserved but unused room is included.
        total += c.nulls.capacity() / 8;
        total += c.i32.capacity() * sizeof(std::int32_t) + c.i64.capacity() * sizeof(std::int64_t);
        total += c.f64.capacity() * sizeof(double) + c.b.capacity();
        total += c.chars.capacity() * sizeof(char16_t);
        total += (c.start.capacity() + c.length.capacity()) * sizeof(std::uint32_t);
        total += c.bytes.capacity() * sizeof(QByteArray) + c.vars.capacity() * sizeof(Variant);
        for (const QByteArray &b : c.bytes)
            total += std::size_t(b.capacity());
    }
    return total;
}

} // namespace pramix
