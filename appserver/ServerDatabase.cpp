/*
 * Runs SQL text with ":name" markers on a single Qt connection and returns either a table of rows
 * or the number of rows changed. Both entry points take the same path: ensureOpen(), a statement
 * from the cache through prepared(), bindAll(), then the run. Driver errors end in fail(), which
 * probes the connection and drops it when it no longer answers. A cached statement belongs to the
 * connection it was prepared on, so the cache is emptied whenever that connection is closed or
 * replaced.
 */
#include "appserver/ServerDatabase.h"

#include "db/Schema.h"

#include "platform/core/Exception.h"
#include "platform/data/SqlParamParser.h"
#include "platform/data/SqlRows.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace pramix::appserver {

namespace {

// Texts the module sends differ per report run only in their values, so a few hundred
// statements cover every distinct text; a client that sends ever new texts cannot grow the
// cache without bound.
constexpr int kMaxStatements = 256;

QAtomicInt g_connections;

// For error messages: runs of white space become one space, and a longer text is cut to 400
// characters plus "..."; one of exactly 400 stays whole.
QString shortened(const QString &sql)
{
    const QString flat = sql.simplified();
    return flat.size() > 400 ? flat.left(400) + QStringLiteral("...") : flat;
}

// Types a result column by its name first, and by the driver's type only when the schema has no
// such column. An expression whose alias is a schema column's name is therefore typed like that
// column.
FieldDef describe(const QSqlField &field)
{
    FieldDef def;
    def.name = field.name();
    if (const db::SchemaColumn *known = db::Schema::columnNamed(def.name)) {
        switch (known->type) {
        case db::ColumnType::SmallInt:
            def.dataType = ftSmallint;
            break;
        case db::ColumnType::Integer:
            def.dataType = ftInteger;
            break;
        case db::ColumnType::Double:
            def.dataType = ftFloat;
            break;
        case db::ColumnType::VarChar:
            def.dataType = ftString;
            def.size = known->size;
            break;
        case db::ColumnType::Text:
            def.dataType = ftMemo;
            break;
        case db::ColumnType::DateTime:
            def.dataType = ftDateTime;
            break;
        case db::ColumnType::Blob:
            def.dataType = ftBlob;
            break;
        }
        return def;
    }
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        def.dataType = ftInteger;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        def.dataType = ftLargeint;
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        def.dataType = ftFloat;
        break;
    case QMetaType::QString:
        def.dataType = ftString;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        def.dataType = ftDateTime;
        break;
    case QMetaType::QByteArray:
        def.dataType = ftBlob;
        break;
    case QMetaType::Bool:
        def.dataType = ftBoolean;
        break;
    default:
        // An expression whose first value is null (SQLite) says nothing of its type.
        def.dataType = ftVariant;
        break;
    }
    return def;
}

} // namespace

ServerDatabase::ServerDatabase(const db::DatabaseUrl &url)
    : m_url(url), m_connectionName(QStringLiteral("pramix-appserver-%1").arg(g_connections.fetchAndAddRelaxed(1) + 1))
{
    ensureOpen();
}

ServerDatabase::~ServerDatabase()
{
    // Qt wants no query or handle left on a connection when it is removed by name, so the cached
    // statements go first and m_db is then replaced by an empty handle.
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void ServerDatabase::ensureOpen()
{
    if (m_open)
        return;
    m_statements.clear();
    m_db = m_url.open(m_connectionName);
    m_open = true;
}

void ServerDatabase::fail(const QString &what, const QString &driverMessage, const QString &sql)
{
    // A statement can fail because the database went away: then say so, and open a new
    // connection on the next call instead of failing on the dead one forever.
    bool alive = false;
    {
        QSqlQuery probe(m_db);
        alive = probe.exec(QStringLiteral("SELECT 1"));
    }
    if (!alive) {
        m_statements.clear();
        m_db.close();
        m_db = QSqlDatabase();
        m_open = false;
        throw DatabaseError(QStringLiteral("Se perdió la conexión con la base de datos %1: %2")
                                .arg(m_url.toString(), driverMessage));
    }
    throw DatabaseError(QStringLiteral("Error de la base de datos al %1: %2\nSQL: %3").arg(what, driverMessage, shortened(sql)));
}

// Looks the text up exactly as sent, so two texts that differ in one space are two entries. The
// reference points into the cache and holds only until the cache changes; callers copy the shared
// pointer, which keeps the query alive even when fail() empties the cache.
ServerDatabase::Statement &ServerDatabase::prepared(const QString &sql)
{
    const auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return *it;
    // The whole cache is emptied, not one entry: the 257th distinct text starts it afresh, at the
    // price of preparing again the texts still in use.
    if (m_statements.size() >= kMaxStatements)
        m_statements.clear();
    const SqlParamParser::Positional positional = SqlParamParser::toPositional(sql);
    Statement statement;
    statement.names = positional.names;
    statement.distinctNames = SqlParamParser::names(sql);
    statement.query = std::make_shared<QSqlQuery>(m_db);
    statement.query->setForwardOnly(true);
    if (!statement.query->prepare(positional.sql)) {
        const QString why = statement.query->lastError().text();
        statement.query.reset();
        fail(QStringLiteral("preparar la sentencia"), why, sql);
    }
    return *m_statements.insert(sql, statement);
}

// Binds by position and looks each marker up in upper case, so the keys of the map must be upper
// case. In ":A, :B, :a" positions 0 and 2 get the same value; values that no marker asks for are
// ignored.
void ServerDatabase::bindAll(QSqlQuery &q, const QStringList &names, const QHash<QString, QVariant> &byName)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto it = byName.constFind(names[i].toUpper());
        if (it == byName.constEnd())
            throw DatabaseError(QStringLiteral("La consulta usa el parámetro %1, que no se recibió").arg(names[i]));
        q.bindValue(int(i), *it);
    }
}

DataTable ServerDatabase::query(const QString &sql, const QList<ProviderParam> &params)
{
    ensureOpen();
    QHash<QString, QVariant> byName;
    for (const ProviderParam &p : params) {
        try {
            byName.insert(p.name.toUpper(), SqlRows::toSqlValue(p.value, p.dataType));
        } catch (const Exception &e) {
            throw DatabaseError(QStringLiteral("Valor no válido para el parámetro %1: %2").arg(p.name, e.message()));
        }
    }
    Statement &statement = prepared(sql);
    const std::shared_ptr<QSqlQuery> query = statement.query;
    QSqlQuery &q = *query;
    bindAll(q, statement.names, byName);
    if (!q.exec()) {
        const QString why = q.lastError().text();
        q.finish();
        fail(QStringLiteral("consultar"), why, sql);
    }

    const QSqlRecord record = q.record();
    FieldDefs defs;
    for (int i = 0; i < record.count(); ++i)
        defs.append(describe(record.field(i)));
    DataTable table(defs);
    try {
        SqlRows::readRows(q, table);
    } catch (const Exception &e) {
        q.finish();
        throw DatabaseError(QStringLiteral("No se pudo leer el resultado de la consulta: %1").arg(e.message()));
    }
    // A reading statement left open would hold SQLite's read lock until its next run.
    const QSqlError afterRows = q.lastError();
    q.finish();
    // Fetching stops in the same way at the last row and at an error, so the error taken before
    // finish() tells a complete table from a cut one.
    if (afterRows.isValid() && afterRows.type() != QSqlError::NoError)
        fail(QStringLiteral("leer las filas"), afterRows.text(), sql);
    return table;
}

int ServerDatabase::execute(const QString &sql, const QList<Variant> &values)
{
    ensureOpen();
    Statement &statement = prepared(sql);
    const std::shared_ptr<QSqlQuery> query = statement.query;
    // Two lists for two uses: in "SET A = :X WHERE B = :Y AND C = :X" the distinct names X and Y
    // take two values, and the markers X, Y, X put them at three positions.
    const QStringList names = statement.distinctNames;
    const QStringList markers = statement.names;
    if (values.size() != names.size())
        throw DatabaseError(QStringLiteral("La sentencia tiene %1 parámetros y se recibieron %2 valores")
                                .arg(names.size())
                                .arg(values.size()));
    QHash<QString, QVariant> byName;
    for (qsizetype i = 0; i < names.size(); ++i) {
        try {
            byName.insert(names[i].toUpper(), SqlRows::toSqlValue(values[i], ftUnknown));
        } catch (const Exception &e) {
            throw DatabaseError(QStringLiteral("Valor no válido para el parámetro %1: %2").arg(names[i], e.message()));
        }
    }
    QSqlQuery &q = *query;
    bindAll(q, markers, byName);
    // Started only after the values are converted and bound, so a bad value throws with no
    // transaction open.
    if (!m_db.transaction())
        fail(QStringLiteral("iniciar la transacción"), m_db.lastError().text(), sql);
    if (!q.exec()) {
        const QString why = q.lastError().text();
        q.finish();
        // PostgreSQL refuses further statements in a failed transaction, so the rollback must come
        // before fail(): its probe would otherwise fail too, and a live connection would be taken
        // for a lost one.
        m_db.rollback();
        fail(QStringLiteral("ejecutar la sentencia"), why, sql);
    }
    // Read while the statement is still active; after finish() Qt answers -1.
    const int changed = q.numRowsAffected();
    q.finish();
    if (!m_db.commit()) {
        const QString why = m_db.lastError().text();
        m_db.rollback();
        fail(QStringLiteral("confirmar la transacción"), why, sql);
    }
    return changed;
}

} // namespace pramix::appserver
