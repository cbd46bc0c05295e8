/*
 * Scans SQL text once from left to right for colon markers, stepping over quoted stretches. The
 * name list and the positional rewrite both build on that one scan, so they agree on what counts
 * as a marker.
 */
#include "platform/data/SqlParamParser.h"

namespace pramix {

namespace {

bool isNameChar(QChar c)
{
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

} // namespace

QList<SqlParamParser::Marker> SqlParamParser::markers(const QString &sql)
{
    QList<Marker> result;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside the literal stands for the quote itself.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote. With an unterminated quote the index ends beyond the
            // text, which ends the scan.
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            // A colon with no name character after it is passed over. In "a = :id" the colon is at
            // 4 and j stops at 7, giving name "id", start 4, length 3.
            if (j > i + 1)
                result.append(Marker{sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
            continue;
        }
        ++i;
    }
    return result;
}

QStringList SqlParamParser::names(const QString &sql)
{
    QStringList result;
    for (const Marker &m : markers(sql)) {
        if (!result.contains(m.name, Qt::CaseInsensitive))
            result.append(m.name);
    }
    return result;
}

SqlParamParser::Positional SqlParamParser::toPositional(const QString &sql)
{
    Positional result;
    qsizetype last = 0;
    for (const Marker &m : markers(sql)) {
        result.sql += QStringView(sql).mid(last, m.start - last);
        result.sql += QLatin1Char('?');
        // Repeated names stay in the list, one per "?", because binding goes by position.
        result.names.append(m.name);
        last = m.start + m.length;
    }
    result.sql += QStringView(sql).mid(last);
    return result;
}

} // namespace pramix
