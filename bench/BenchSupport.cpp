/*
 * Prepares a database and drives a benchmark over one or two engines. The driver hands each URL
 * and the count to the caller's function, which can have the database filled through
 * createPayroll() before it measures.
 */
#include "BenchSupport.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include "platform/core/Exception.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

namespace pramix::bench {

void createPayroll(const db::DatabaseUrl &url, int contracts)
{
    {
        QSqlDatabase db = url.open(QStringLiteral("bench-fill"));
        db::Schema::create(db);
        if (contracts > 0)
            db::DemoGenerator::generate(db, {contracts, 1});
        db.close();
    }
    // Must come after the block above, since Qt wants no QSqlDatabase handle alive when its
    // connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
}

int runOnEngines(int argc, char **argv, int defaultCount,
                 const std::function<void(const db::DatabaseUrl &url, int count)> &run)
{
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : defaultCount;
    try {
        QTemporaryDir dir;
        run(db::DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite"))), count);
        if (argc > 2)
            run(db::DatabaseUrl::parse(QString::fromLocal8Bit(argv[2])), count);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace pramix::bench
