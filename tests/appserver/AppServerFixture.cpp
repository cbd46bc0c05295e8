#include "AppServerFixture.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "support/PgCluster.h"

#include "platform/core/Exception.h"

#include <QSqlError>
#include <QSqlQuery>

namespace pramix::test {

namespace {
int g_serial = 0;
}

std::unique_ptr<ServerOnDemo> ServerOnDemo::make(db::Engine engine, int contracts)
{
    std::unique_ptr<ServerOnDemo> s(new ServerOnDemo);
    // Qt keeps connections by name for the whole process, and a repeated name would replace the
    // earlier one, so each fixture takes a new number.
    s->m_connection = QStringLiteral("server-on-demo-%1").arg(++g_serial);
    try {
        if (engine == db::Engine::SQLite) {
            s->m_url = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + s->m_dir.filePath(QStringLiteral("payroll.sqlite")));
        } else {
            PgCluster *cluster = PgCluster::shared();
            if (!cluster) {
                ADD_FAILURE() << "no PostgreSQL cluster";
                return nullptr;
            }
            s->m_database = cluster->createDatabase(QStringLiteral("srv"));
            s->m_url = db::DatabaseUrl::parse(cluster->url(s->m_database));
        }
        s->m_db = s->m_url.open(s->m_connection);
        db::Schema::create(s->m_db);
        db::DemoGenerator::generate(s->m_db, {contracts, 1});
        s->m_server = std::make_unique<appserver::StandInServer>(s->m_url);
    } catch (const Exception &e) {
        ADD_FAILURE() << "cannot make the demo database: " << e.what();
        return nullptr;
    }
    return s;
}

ServerOnDemo::~ServerOnDemo()
{
    // The server goes first, while the database is still there. The handle must be emptied before
    // removeDatabase, or Qt finds the connection still in use.
    m_server.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

void ServerOnDemo::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
}

qint64 ServerOnDemo::count(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
        // A query that fails or returns no row gives -1, which cannot be taken for a count of 0.
        return -1;
    }
    return q.value(0).toLongLong();
}

QStringList tableLines(const DataTable &table)
{
    QStringList lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c) {
            const FieldDef &f = table.fields()[c];
            // NULL gets its own mark, apart from an empty text. Floating-point values keep 15
            // digits, so 0.1 + 0.2 reads 0.3, and a blob shows only its size.
            QString v;
            if (table.isNull(r, c))
                v = QStringLiteral("<null>");
            else if (f.dataType == ftFloat || f.dataType == ftDateTime)
                v = QString::number(table.value(r, c).toDouble(), 'g', 15);
            else if (f.dataType == ftBlob)
                v = QStringLiteral("blob:%1").arg(table.bytes(r, c).size());
            else
                v = table.text(r, c);
            cells << f.name.toUpper() + u'=' + v;
        }
        lines << cells.join(u'|');
    }
    lines.sort();
    return lines;
}

QStringList fieldLines(const DataTable &table)
{
    QStringList lines;
    for (const FieldDef &f : table.fields())
        lines << QStringLiteral("%1:%2:%3").arg(f.name.toUpper(), fieldTypeName(f.dataType)).arg(f.size);
    return lines;
}

} // namespace pramix::test
