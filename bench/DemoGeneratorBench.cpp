// Times the demo generation of 100,000 contracts into a new SQLite file (the demo tool's
// target: well under a minute). Optional arguments: the number of contracts and a PostgreSQL
// URL to time that engine too.

#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void time(const pramix::db::DatabaseUrl &url, int contracts)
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
    const int contracts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    try {
        QTemporaryDir dir;
        time(pramix::db::DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite"))),
             contracts);
        if (argc > 2)
            time(pramix::db::DatabaseUrl::parse(QString::fromLocal8Bit(argv[2])), contracts);
    } catch (const pramix::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
