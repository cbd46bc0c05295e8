/*
 * Runs the command text on the assigned connection and writes appended rows back as INSERT
 * statements. A posted row is either inserted at once or, with cached updates, its index is logged
 * until the rows are applied or cancelled. The log holds indexes and not values, so it is valid
 * only for the row set now loaded; the values are read from the table when the INSERT is built.
 */
#include "platform/data/SqlQuery.h"

#include "platform/core/Exception.h"

#include <QRegularExpression>

#include <algorithm>

namespace pramix {

namespace {

bool isIdentifier(const QString &name)
{
    // Accepts a plain name or one qualifier and a name, such as "items" or "dbo.items". Quotes,
    // spaces and a second dot are refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

} // namespace

SqlQuery::SqlQuery(QObject *parent) : DataSet(parent) {}

SqlQuery::~SqlQuery() = default;

SqlConnection &SqlQuery::checkedConnection()
{
    if (!m_connection)
        raise(QStringLiteral("No connection is assigned"));
    return *m_connection;
}

QList<ProviderParam> SqlQuery::boundParams()
{
    QList<ProviderParam> bound;
    Params &list = params();
    for (int i = 0; i < list.count(); ++i) {
        const Param &p = list[i];
        bound.append(ProviderParam{p.name(), p.dataType(), p.paramType(), p.value()});
    }
    return bound;
}

DataTable SqlQuery::fetchRows()
{
    SqlConnection &c = checkedConnection();
    // The logged indexes belong to the rows about to be replaced, so they must not outlive them.
    m_pending.clear();
    return c.select(sqlText(), boundParams());
}

int SqlQuery::execSQL()
{
    SqlConnection &c = checkedConnection();
    m_rowsAffected = c.execSQL(sqlText(), boundParams());
    return m_rowsAffected;
}

void SqlQuery::setCachedUpdates(bool on)
{
    if (!on && !m_pending.empty())
        raise(QStringLiteral("Cannot switch cached updates off while changes are pending"));
    m_cachedUpdates = on;
}

QString SqlQuery::updateTableName() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    // The word boundary and the ignored case let "select * from dbo.items i" answer "dbo.items";
    // the alias is left out. Without a match the name is empty, which insertRow refuses.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(m_command.text());
    return m.hasMatch() ? m.captured(1) : QString();
}

void SqlQuery::rowPosted(int row, bool inserted)
{
    if (!inserted) {
        // A changed row that is still in the log needs no second entry, since insertRow will read
        // its latest values. A row outside the log raises.
        if (std::find(m_pending.begin(), m_pending.end(), row) == m_pending.end())
            raise(QStringLiteral("Only appended rows can be written back"));
        return;
    }
    if (m_cachedUpdates)
        m_pending.push_back(row);
    else
        insertRow(row);
}

void SqlQuery::insertRow(int row)
{
    SqlConnection &c = checkedConnection();
    const QString tableName = updateTableName();
    // Names are written into the statement, so only plain identifiers pass.
    if (!isIdentifier(tableName))
        raise(QStringLiteral("Cannot write rows: \"%1\" is not a table name").arg(tableName));
    QStringList columns;
    QStringList markers;
    QList<ProviderParam> values;
    for (Field *f : fields()) {
        const FieldDef &def = f->def();
        if (def.readOnly || def.autoIncrement || def.dataType == ftAutoInc || def.kind != fkData)
            continue;
        if (!isIdentifier(def.name))
            raise(QStringLiteral("Cannot write rows: \"%1\" is not a column name").arg(def.name));
        columns << def.name;
        // Markers are numbered rather than named after columns. Two columns A and B of table T
        // give "INSERT INTO T (A, B) VALUES (:P0, :P1)", and the same columns give the same text
        // again, so the connection can reuse its prepared statement.
        const QString marker = QStringLiteral("P%1").arg(values.size());
        markers << QLatin1Char(':') + marker;
        values.append(ProviderParam{marker, def.dataType, ptInput, table().value(row, f->index())});
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tableName, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    c.execSQL(sql, values);
}

int SqlQuery::applyUpdates(int maxErrors)
{
    if (m_pending.empty())
        return 0;
    SqlConnection &c = checkedConnection();
    // Inside a transaction the caller started, the commit or rollback is left to the caller.
    const bool ownTransaction = !c.inTransaction();
    if (ownTransaction)
        c.startTransaction();
    int failed = 0;
    std::vector<int> kept;
    try {
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            const int row = m_pending[i];
            // The limit is tested before each row. With maxErrors 0 the first failure makes failed
            // 1, and the remaining rows are kept unsent; rows inserted before it are still
            // committed.
            if (maxErrors >= 0 && failed > maxErrors) {
                kept.push_back(row);
                continue;
            }
            // PostgreSQL refuses further statements in a transaction after an error until it is
            // rolled back to a savepoint, so each row gets its own.
            c.execDirect(QStringLiteral("SAVEPOINT pramix_apply"));
            try {
                insertRow(row);
                c.execDirect(QStringLiteral("RELEASE SAVEPOINT pramix_apply"));
            } catch (const DatabaseError &) {
                c.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT pramix_apply"));
                // Rolling back to a savepoint leaves it in existence; the release removes it
                // before the next row reuses the name.
                c.execDirect(QStringLiteral("RELEASE SAVEPOINT pramix_apply"));
                ++failed;
                kept.push_back(row);
            }
        }
        if (ownTransaction)
            c.commit();
    } catch (...) {
        // The connection itself failed: nothing of this apply stays, every row stays pending.
        if (ownTransaction && c.connected())
            try {
                // An error from the rollback is swallowed so that the caller receives the first
                // one.
                c.rollback();
            } catch (const Exception &) {
            }
        throw;
    }
    // Replaced only after the commit, so that an exception on the way leaves the log as it was.
    m_pending = std::move(kept);
    return failed;
}

void SqlQuery::cancelUpdates()
{
    std::vector<int> rows = std::move(m_pending);
    m_pending.clear();
    // Highest index first: removing row 3 before row 5 would shift row 5 to 4 and the wrong row
    // would go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        removeRow(row);
}

} // namespace pramix
