#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pramix {

// The lines of a query's SQL. The text is the lines joined by line breaks (no break after the
// last one); setting the text splits it at CR, LF or CR LF. Every change is reported to the
// owner, which keeps its parameter list in step.
class SqlLines
{
public:
    explicit SqlLines(std::function<void()> changed = {}) : m_changed(std::move(changed)) {}
    SqlLines(const SqlLines &) = delete;
    SqlLines &operator=(const SqlLines &) = delete;

    void clear();
    void append(const QString &line);
    SqlLines &operator<<(const QString &line)
    {
        append(line);
        return *this;
    }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // Raises ListIndexError outside the list.
    QString at(int index) const;
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines);

    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    void setText(const QString &text);

private:
    void changed()
    {
        if (m_changed)
            m_changed();
    }
    QStringList m_lines;
    std::function<void()> m_changed;
};

} // namespace pramix
