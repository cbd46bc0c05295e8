/*
 * Collects row values in one flat buffer and writes them as multi-row inserts: add() runs a full
 * batch as soon as it is complete, and flush() runs the remainder with a statement of its own
 * size. When the constructor finds an sqlite3 handle behind the connection, prepareNative() and
 * executeNative() use the SQLite C API; with other drivers execute() binds through QSqlQuery. Both
 * ways take their SQL from statementFor(), and both raise the row count and empty the buffer only
 * after a successful execution.
 */
#include "db/BatchInserter.h"

#include "platform/core/Exception.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace pramix::db {

BatchInserter::BatchInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                             int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerStatement(rowsPerStatement), m_full(db)
{
    m_pending.reserve(qsizetype(columns.size()) * rowsPerStatement);
    // Qt hands out the native handle inside a QVariant whose type name identifies it. The
    // variant's data is a pointer to the sqlite3*, hence the extra dereference below. With another
    // driver m_sqlite stays null, which is what add() and flush() test.
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<sqlite3 *const *>(handle.constData());
}

BatchInserter::~BatchInserter()
{
    // This body runs before the members are destroyed, so the statement is released while m_db
    // still refers to the connection.
    if (m_nativeFull)
        sqlite3_finalize(static_cast<sqlite3_stmt *>(m_nativeFull));
}

void *BatchInserter::prepareNative(int rows)
{
    sqlite3_stmt *stmt = nullptr;
    const QString sql = statementFor(rows);
    // The length is given in bytes, two for each UTF-16 unit of the QString.
    if (sqlite3_prepare16_v2(static_cast<sqlite3 *>(m_sqlite), sql.utf16(), int(sql.size() * 2), &stmt, nullptr)
        != SQLITE_OK)
        throw DatabaseError(QStringLiteral("No se pudo preparar la inserción en %1: %2")
                                .arg(m_table, QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(m_sqlite)))));
    return stmt;
}

// The statement must have been prepared for the same number of rows, so that its placeholders
// match m_pending one to one. SQLite numbers placeholders from 1, while execute() binds from 0.
void BatchInserter::executeNative(void *statement, int rows)
{
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const QVariant &v = m_pending[i];
        const int at = int(i) + 1;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed because b is
                // destroyed at the end of this case, before sqlite3_step() reads the value; the
                // text below is bound the same way.
                rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(stmt, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DatabaseError(QStringLiteral("No se pudo insertar en %1: %2")
                                    .arg(m_table, QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(m_sqlite)))));
    }
    const int rc = sqlite3_step(stmt);
    // The result of the step is already in rc, so the statement can be made ready for the next
    // batch before the outcome is judged.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        throw DatabaseError(QStringLiteral("No se pudo insertar en %1: %2")
                                .arg(m_table, QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(m_sqlite)))));
    m_rows += rows;
    m_pending.clear();
}

// For table t with columns a and b, two rows give "insert into t (a,b) values (?,?),(?,?)". Names
// go into the text as they are; only values are placeholders.
QString BatchInserter::statementFor(int rows) const
{
    QString one = QStringLiteral("(");
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        one += i ? QStringLiteral(",?") : QStringLiteral("?");
    one += u')';
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(m_table, m_columns.join(u','));
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += u',';
        sql += one;
    }
    return sql;
}

void BatchInserter::add(std::initializer_list<QVariant> row)
{
    Q_ASSERT(qsizetype(row.size()) == m_columns.size());
    for (const QVariant &v : row)
        m_pending.append(v);
    // Rows arrive whole, so the buffer meets this size exactly: 5 columns and 64 rows per
    // statement make 320 values.
    if (m_pending.size() == qsizetype(m_columns.size()) * m_rowsPerStatement) {
        if (m_sqlite) {
            if (!m_nativeFull)
                m_nativeFull = prepareNative(m_rowsPerStatement);
            executeNative(m_nativeFull, m_rowsPerStatement);
            return;
        }
        // Preparing on the first full batch means that a table with fewer rows than one batch
        // needs only the statement made by flush().
        if (!m_fullPrepared) {
            m_full.setForwardOnly(true);
            if (!m_full.prepare(statementFor(m_rowsPerStatement)))
                throw DatabaseError(QStringLiteral("No se pudo preparar la inserción en %1: %2")
                                        .arg(m_table, m_full.lastError().text()));
            m_fullPrepared = true;
        }
        execute(m_full, m_rowsPerStatement);
    }
}

void BatchInserter::flush()
{
    if (m_pending.isEmpty())
        return;
    const int rows = int(m_pending.size() / m_columns.size());
    if (m_sqlite) {
        void *stmt = prepareNative(rows);
        try {
            executeNative(stmt, rows);
        } catch (...) {
            sqlite3_finalize(static_cast<sqlite3_stmt *>(stmt));
            throw;
        }
        sqlite3_finalize(static_cast<sqlite3_stmt *>(stmt));
        return;
    }
    QSqlQuery tail(m_db);
    if (!tail.prepare(statementFor(rows)))
        throw DatabaseError(QStringLiteral("No se pudo preparar la inserción en %1: %2")
                                .arg(m_table, tail.lastError().text()));
    execute(tail, rows);
}

void BatchInserter::execute(QSqlQuery &query, int rows)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending[i]);
    if (!query.exec())
        throw DatabaseError(QStringLiteral("No se pudo insertar en %1: %2").arg(m_table, query.lastError().text()));
    m_rows += rows;
    m_pending.clear();
}

} // namespace pramix::db
