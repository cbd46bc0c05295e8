// Times the demo generation of 100,000 contracts into a new SQLite file (the demo tool's
// target: well under a minute). Optional arguments: the number of contracts and a PostgreSQL
// URL to time that engine too.

#include "BenchSupport.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>

#include <cstdio>

namespace {

void run(const pramix::db::DatabaseUrl &url, int contracts)
{
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    {
        QSqlDatabase db = url.open(QStringLiteral("bench"));
        pramix::db::Schema::create(db);
        const auto summary = pramix::db::DemoGenerator::generate(db, {contracts, 1});
        for (qint64 n : summary)
            rows += n;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%s: %d contracts, %lld rows in %.2f s (%.0f rows/s)\n", qPrintable(url.toString()), contracts,
                static_cast<long long>(rows), seconds, rows / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return pramix::bench::runOnEngines(argc, argv, 100000, run);
}
