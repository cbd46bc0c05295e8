#pragma once

#include "platform/report/DataSource.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

namespace pramix::report {

// Rows held in memory, for small lists and for tests. onScroll runs after every move, as a
// dataset's after-scroll event does (a master's handler re-fills its detail there).
class MemoryDataSource : public DataSource
{
public:
    MemoryDataSource() = default;
    explicit MemoryDataSource(const QStringList &fields) : m_fields(fields) {}

    void setFields(const QStringList &fields) { m_fields = fields; }
    const QStringList &fields() const { return m_fields; }
    // Replaces the rows and returns to the first.
    void setRows(std::vector<std::vector<Variant>> rows);
    void addRow(std::vector<Variant> row);
    void setBlob(int row, const QString &field, const QByteArray &data);
    void clear();

    std::function<void()> onScroll;

    void first() override;
    void next() override;
    bool eof() const override { return m_row >= int(m_rows.size()); }
    int recNo() const override { return m_rows.empty() ? 0 : std::min(m_row, int(m_rows.size()) - 1) + 1; }
    int recordCount() const override { return int(m_rows.size()); }
    bool isEmpty() const override { return m_rows.empty(); }
    bool hasField(const QString &name) const override { return column(name) >= 0; }
    Variant fieldValue(const QString &name) const override;
    QByteArray blobValue(const QString &name) const override;
    bool peekNext(const QString &name, Variant &value) const override;

private:
    int column(const QString &name) const;
    Variant cell(int row, const QString &name) const;
    QStringList m_fields;
    std::vector<std::vector<Variant>> m_rows;
    QHash<QString, QByteArray> m_blobs;  // "row|field" in lower case
    int m_row = 0;
};

} // namespace pramix::report
