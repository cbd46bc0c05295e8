/*
 * Maps the output names of a SELECT to the expressions behind them. The text between the first
 * top-level SELECT and the following top-level FROM is split at commas, and each item is tried as
 * a plain column, an expression with AS and a column with a bare alias. Names are upper-cased as
 * keys, and items that fit no pattern are left out. Both scanners walk the characters while
 * tracking quotes and parentheses; the SQL is not otherwise parsed.
 */
#include "platform/ui/SelectList.h"

#include <QRegularExpression>
#include <QStringList>

namespace pramix {

namespace {

// Splits at top-level commas, outside parentheses and quotes.
QStringList splitItems(const QString &list)
{
    QStringList items;
    int depth = 0;
    // Null means outside quotes; otherwise it holds the opening character, so the other kind of
    // quote inside is plain text. A doubled quote closes and reopens at once, which leaves the
    // state right.
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            // In "F(a, b), c" the first comma is at depth 1 and is skipped, so the items are "F(a,
            // b)" and " c".
            items << list.mid(start, i - start);
            start = i + 1;
        }
    }
    // The last item has no comma after it. An empty list gives one empty item, which matches none
    // of the patterns later.
    items << list.mid(start);
    return items;
}

// Position of a keyword at depth 0 outside quotes, as a whole word; -1 when absent.
qsizetype findTopLevel(const QString &sql, const QString &word, qsizetype from)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            // Checking both neighbours keeps FROM from being found inside VALID_FROM or FROM_DATE.
            const bool before = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'));
            const qsizetype end = i + word.size();
            const bool after = end >= sql.size() || !(sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_'));
            if (before && after)
                return i;
        }
    }
    return -1;
}

} // namespace

QHash<QString, QString> selectListExpressions(const QString &sql)
{
    QHash<QString, QString> out;
    const qsizetype select = findTopLevel(sql, QStringLiteral("SELECT"), 0);
    if (select < 0)
        return out;
    const qsizetype from = findTopLevel(sql, QStringLiteral("FROM"), select + 6);
    // 6 is the length of SELECT. In "SELECT a FROM t" FROM is at 9, so 3 characters are taken and
    // trimmed to "a". Without a FROM, the length -1 takes the rest.
    QString list = sql.mid(select + 6, from < 0 ? -1 : from - select - 6).trimmed();
    static const QRegularExpression distinct(QStringLiteral("^(DISTINCT|ALL)\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    list.remove(distinct);
    // An alias needs AS unless the expression is a single column: "CASE ... END" is no alias.
    static const QRegularExpression aliased(QStringLiteral("^(.*\\S)\\s+AS\\s+([A-Za-z_][A-Za-z0-9_]*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bareAlias(
        QStringLiteral("^((?:[A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*)\\s+([A-Za-z_][A-Za-z0-9_]*)$"));
    static const QRegularExpression column(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    for (QString item : splitItems(list)) {
        // Line breaks and runs of blanks become single spaces before matching.
        item = item.simplified();
        if (const auto m = column.match(item); m.hasMatch()) {
            // "t.Name" is stored under NAME with the qualifier kept in the expression. A later
            // item with the same name replaces the earlier one.
            out.insert(m.captured(1).toUpper(), item);
        } else if (const auto a = aliased.match(item); a.hasMatch()) {
            // The greedy pattern splits at the last AS: "CAST(x AS INTEGER) AS n" gives N with
            // "CAST(x AS INTEGER)". Without the outer alias the closing parenthesis prevents a
            // match.
            out.insert(a.captured(2).toUpper(), a.captured(1));
        } else if (const auto b = bareAlias.match(item); b.hasMatch()) {
            out.insert(b.captured(2).toUpper(), b.captured(1));
        }
    }
    return out;
}

} // namespace pramix
