/*
 * Gives database tests a database of their own on SQLite or PostgreSQL, and a way to compare
 * contents across the two engines. TestDb opens the connection, can create the schema or fill it
 * with demo data, and unregisters the connection at the end. The functions below turn rows into
 * sorted text in which equal values look the same, whichever engine returned them.
 */
#include "DbFixtures.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "db/SqlDateTime.h"
#include "support/PgCluster.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace pramix::test {

// The caller owns the result. The connection name must differ from those in use, because opening a
// name again replaces the earlier connection.
std::unique_ptr<TestDb> TestDb::sqlite(const QString &connectionName)
{
    std::unique_ptr<TestDb> t(new TestDb);
    t->m_name = connectionName;
    t->m_url = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + t->m_dir.filePath(QStringLiteral("payroll.sqlite")));
    t->m_db = t->m_url.open(connectionName);
    return t;
}

std::unique_ptr<TestDb> TestDb::postgres(const QString &connectionName)
{
    PgCluster *cluster = PgCluster::shared();
    // Without a cluster there is no object, so callers must test for null before using it.
    if (!cluster)
        return nullptr;
    std::unique_ptr<TestDb> t(new TestDb);
    t->m_name = connectionName;
    t->m_url = db::DatabaseUrl::parse(cluster->url(cluster->createDatabase(QStringLiteral("db"))));
    t->m_db = t->m_url.open(connectionName);
    return t;
}

// The order is fixed: close, give up the handle, then remove the name, since Qt complains when a
// handle still refers to a removed connection.
TestDb::~TestDb()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void TestDb::createSchema()
{
    db::Schema::create(m_db);
}

// Creates the schema itself, so callers need not call createSchema() first. The seed goes on to
// the generator with the number of contracts.
void TestDb::generate(int contracts, quint64 seed)
{
    createSchema();
    db::DemoGenerator::generate(m_db, {contracts, seed});
}

namespace {

// Tries null first, then dates by schema type, then the type of the value, and last numbers held
// as text. The schema is searched by column name alone, so an alias equal to a known column is
// treated like that column.
QString canonical(const QString &column, const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    const db::SchemaColumn *known = db::Schema::columnNamed(column);
    if (known && known->type == db::ColumnType::DateTime)
        return db::SqlDateTime::text(db::SqlDateTime::fromStored(v));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Fifteen significant digits make integer 7 and double 7.0 both "7" and hide binary noise,
        // as in 0.1 + 0.2 giving 0.3. Whole numbers with more digits than that may look equal when
        // they are not.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: {
        // Size and digest stand in for the content, which keeps failure messages short.
        const QByteArray b = v.toByteArray();
        return QStringLiteral("blob:%1:%2")
            .arg(b.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()));
    }
    default:
        break;
    }
    // Numbers that SQLite computed into a text-typed column still compare as numbers.
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    // Text columns are left out, so a code such as "007" does not become 7, while "12.50" in a
    // numeric column becomes 12.5.
    if (ok && known && known->type != db::ColumnType::VarChar && known->type != db::ColumnType::Text)
        return QString::number(d, 'g', 15);
    return v.toString();
}

} // namespace

// Parameter names are given without the colon. On an error it records a test failure and returns
// an empty list.
QStringList canonicalRows(QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        ADD_FAILURE() << "prepare failed: " << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        return {};
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec()) {
        ADD_FAILURE() << "exec failed: " << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        return {};
    }
    QStringList rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QStringList values;
        // Column names are put in lower case, so a difference in case between engines does not
        // matter.
        for (int i = 0; i < r.count(); ++i)
            values << r.fieldName(i).toLower() + u'=' + canonical(r.fieldName(i), r.value(i));
        rows << values.join(u'|');
    }
    // Sorting removes the engine's row order, so these lists cannot be used to check an "order
    // by".
    rows.sort();
    return rows;
}

QStringList canonicalTable(QSqlDatabase &db, const QString &table)
{
    return canonicalRows(db, QStringLiteral("select * from ") + table);
}

qint64 count(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A statement that fails or returns no row gives -1, which no real count can be.
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << "count failed: " << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        return -1;
    }
    return q.value(0).toLongLong();
}

} // namespace pramix::test
