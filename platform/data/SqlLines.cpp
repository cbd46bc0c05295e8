/*
 * Keeps a list of text lines and, after each change to it, calls the handler given at
 * construction. Reading a line never notifies.
 */
#include "platform/data/SqlLines.h"

#include "platform/core/Exception.h"

#include <QRegularExpression>

namespace pramix {

void SqlLines::clear()
{
    m_lines.clear();
    changed();
}

void SqlLines::append(const QString &line)
{
    m_lines.append(line);
    changed();
}

QString SqlLines::at(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw ListIndexError(QStringLiteral("List index out of range (%1)").arg(index));
    return m_lines.at(index);
}

void SqlLines::setLines(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

void SqlLines::setText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // CR LF stands first in the pattern so that the pair counts as one break: "a\r\nb" gives two
    // lines, not three.
    m_lines = text.isEmpty() ? QStringList() : text.split(breaks);
    // A break after the last line ends it; it does not start an empty line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty() && !text.isEmpty())
        m_lines.removeLast();
    changed();
}

} // namespace pramix
