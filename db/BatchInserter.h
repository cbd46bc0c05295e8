#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace pramix::db {

// Inserts rows into one table through multi-row INSERT statements prepared once, so that
// filling a large demo database costs one statement execution per batch of rows. On SQLite the
// statements go straight to the connection's sqlite3 handle: Qt's per-value binding costs more
// than the insert itself. Rows are
// buffered; flush() writes what is pending (the destructor does not, so a failed run writes
// nothing more). Throws DatabaseError when a statement fails.
class BatchInserter
{
public:
    ~BatchInserter();
    BatchInserter(const BatchInserter &) = delete;
    BatchInserter &operator=(const BatchInserter &) = delete;

    BatchInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                  int rowsPerStatement = 64);

    // One value per column, in the order given to the constructor.
    void add(std::initializer_list<QVariant> row);
    void flush();
    qint64 rowCount() const { return m_rows; }

private:
    QString statementFor(int rows) const;
    void execute(QSqlQuery &query, int rows);
    void executeNative(void *statement, int rows);
    void *prepareNative(int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
    void *m_sqlite = nullptr;      // sqlite3*, when the connection is SQLite
    void *m_nativeFull = nullptr;  // sqlite3_stmt* for a full batch
    QVector<QVariant> m_pending;
    qint64 m_rows = 0;
};

} // namespace pramix::db
