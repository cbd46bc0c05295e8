#pragma once

#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

namespace pramix::test {

// The demo payroll database in a SQLite file of its own, as the host and the stand-in server
// take it, with a connection of the test's own to count rows.
class DemoPayroll
{
public:
    explicit DemoPayroll(int contracts = 60)
    {
        const QString file = m_dir.filePath(QStringLiteral("demo.sqlite"));
        m_url = QStringLiteral("sqlite:") + file;
        QSqlDatabase db = db::DatabaseUrl::parse(m_url).open(connectionName());
        db::Schema::create(db);
        db::DemoGenerator::generate(db, {contracts, 1});
    }
    ~DemoPayroll() { QSqlDatabase::removeDatabase(connectionName()); }
    DemoPayroll(const DemoPayroll &) = delete;
    DemoPayroll &operator=(const DemoPayroll &) = delete;

    const QString &url() const { return m_url; }

    qint64 count(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(connectionName()));
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }

private:
    QString connectionName() const { return QStringLiteral("demo-payroll-") + m_dir.path(); }

    QTemporaryDir m_dir;
    QString m_url;
};

} // namespace pramix::test
