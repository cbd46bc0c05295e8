// Times the process log's writes: N messages (default 5,000) in direct mode (a count, then an
// insert or an append per message) and in cache mode (one row per message, sent in batches of
// 50), on SQLite and, when a PostgreSQL URL is given, on that database too (it must be empty).
//   pramix-bench-proclog [MESSAGES] [POSTGRESQL_URL]

#include "BenchSupport.h"

#include "library/TDtmGnLibre.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace pramix;

namespace {

void configure(SqlConnection &c, const db::DatabaseUrl &url)
{
    if (url.engine() == db::Engine::SQLite) {
        c.setParam(QStringLiteral("DATABASE"), url.path());
        return;
    }
    c.setDriverName(QStringLiteral("PG"));
    c.setParam(QStringLiteral("SERVER"), url.host());
    c.setParam(QStringLiteral("PORT"), QString::number(url.port()));
    c.setParam(QStringLiteral("DATABASE"), url.database());
    c.setParam(QStringLiteral("USER_NAME"), url.user());
}

void run(const db::DatabaseUrl &url, int messages)
{
    bench::createPayroll(url, 0);

    SDatabase connection;
    configure(connection, url);
    TDtmGnLibre dtm;
    for (const bool cache : {false, true}) {
        if (cache)
            dtm.InicLogCache(QStringLiteral("BENCH"), 1, 2, &connection, QStringLiteral("ADMIN"), 0, QString(), 0);
        else
            dtm.InicLog(QStringLiteral("BENCH"), 1, 1, &connection, QStringLiteral("ADMIN"), 0, QString(), 0);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < messages; ++i)
            dtm.GrabarLog(Variant(i), QStringLiteral("Empleado %1: contrato sin cuenta de pago").arg(i));
        dtm.AplicarLogCache();
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%s, %s mode: %d messages, %.1f ms, %.1f us per message\n", qPrintable(url.toString()),
                    cache ? "cache" : "direct", messages, ms, ms * 1000.0 / messages);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runOnEngines(argc, argv, 5000, run);
}
