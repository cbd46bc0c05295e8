/*
 * Keeps a table of rows and a current row index that moves forward from the first row to one past
 * the last. Reads go through column and cell, which find the field without regard to case; blobs
 * lie apart in a hash keyed by row index and field.
 */
#include "platform/report/MemoryDataSource.h"

#include "platform/report/ReportError.h"

namespace pramix::report {

void MemoryDataSource::setRows(std::vector<std::vector<Variant>> rows)
{
    m_rows = std::move(rows);
    m_row = 0;
}

void MemoryDataSource::addRow(std::vector<Variant> row)
{
    m_rows.push_back(std::move(row));
}

void MemoryDataSource::setBlob(int row, const QString &field, const QByteArray &data)
{
    // Rows count from 0 here, unlike recNo: field "Photo" of the third row is stored under
    // "2|photo".
    m_blobs.insert(QString::number(row) + QLatin1Char('|') + field.toLower(), data);
}

void MemoryDataSource::clear()
{
    m_rows.clear();
    m_blobs.clear();
    m_row = 0;
}

void MemoryDataSource::first()
{
    m_row = 0;
    // Called even when there are no rows, whereas next stays silent once it steps past the last
    // one.
    if (onScroll)
        onScroll();
}

void MemoryDataSource::next()
{
    if (eof())
        return;
    ++m_row;
    if (!eof() && onScroll)
        onScroll();
}

int MemoryDataSource::column(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Variant MemoryDataSource::cell(int row, const QString &name) const
{
    const int c = column(name);
    // Checked before the row, so an unknown field raises an error even when there are no rows.
    if (c < 0)
        throw ReportError(QStringLiteral("Field '%1' not found").arg(name));
    if (row < 0 || row >= int(m_rows.size()))
        return Variant::null();
    const std::vector<Variant> &r = m_rows[std::size_t(row)];
    // A row may be shorter than the field list; its absent cells read as null.
    return c < int(r.size()) ? r[std::size_t(c)] : Variant::null();
}

Variant MemoryDataSource::fieldValue(const QString &name) const
{
    return cell(m_row, name);
}

QByteArray MemoryDataSource::blobValue(const QString &name) const
{
    if (column(name) < 0)
        throw ReportError(QStringLiteral("Field '%1' not found").arg(name));
    return m_blobs.value(QString::number(m_row) + QLatin1Char('|') + name.toLower());
}

bool MemoryDataSource::peekNext(const QString &name, Variant &value) const
{
    // Leaves value untouched when there is no next row. Looking ahead neither moves the current
    // row nor calls onScroll.
    if (m_row + 1 >= int(m_rows.size()))
        return false;
    value = cell(m_row + 1, name);
    return true;
}

} // namespace pramix::report
