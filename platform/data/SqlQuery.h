#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/SqlConnection.h"

#include <QPointer>

#include <vector>

namespace pramix {

// A query on a direct connection: open() runs a SELECT and holds its rows, execSQL() runs any
// other statement; the parameters follow the text as in every dataset (see SqlCommand) and are
// bound by name and declared type.
//
// Rows appended and posted are inserted into the table the text selects from (its first FROM,
// or updateTableName()), naming the fields that are neither read-only nor auto-increment. With
// cached updates they wait in a change log until applyUpdates(), which sends them in one
// transaction, each row on its own savepoint so that a failing row does not stop the others;
// rows that went through leave the log, the failed ones stay for the next apply.
class SqlQuery : public DataSet
{
    Q_OBJECT
public:
    explicit SqlQuery(QObject *parent = nullptr);
    ~SqlQuery() override;

    SqlConnection *connection() const { return m_connection; }
    void setConnection(SqlConnection *connection) { m_connection = connection; }

    SqlLines &sql() { return m_command.lines(); }
    QString sqlText() const { return m_command.text(); }
    Params &params() { return m_command.params(); }
    Param &paramByName(const QString &name) { return params().paramByName(name, objectName()); }

    // Runs the text as a statement (the dataset stays closed); answers the rows it changed.
    int execSQL();
    int rowsAffected() const { return m_rowsAffected; }

    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool on);
    QString updateTableName() const;
    void setUpdateTableName(const QString &name) { m_updateTable = name; }
    // Rows posted and not yet applied.
    int changeCount() const { return int(m_pending.size()); }
    // Sends the pending rows; answers how many failed. maxErrors < 0: no limit; otherwise the
    // apply stops once more rows than that have failed.
    int applyUpdates(int maxErrors = -1);
    // Forgets the change log (the rows stay in the dataset).
    void commitUpdates() { m_pending.clear(); }
    // Drops the pending rows from the dataset and the log.
    void cancelUpdates();

protected:
    DataTable fetchRows() override;
    void rowPosted(int row, bool inserted) override;

private:
    SqlConnection &checkedConnection();
    QList<ProviderParam> boundParams();
    void insertRow(int row);

    SqlCommand m_command;
    QPointer<SqlConnection> m_connection;
    int m_rowsAffected = 0;
    bool m_cachedUpdates = false;
    QString m_updateTable;
    std::vector<int> m_pending;
};

} // namespace pramix
