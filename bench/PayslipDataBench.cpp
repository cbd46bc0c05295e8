// Times the payslip data module's walk of a report run: the employee query of "Datos" over
// every payment form, then one move per contract, each re-opening the concept rows and the
// payment account through the stand-in server, over a demo of N contracts (default 2,000) on
// SQLite and, when a PostgreSQL URL is given, on that database too (it must be empty).
//   pramix-bench-payslipdata [CONTRACTS] [POSTGRESQL_URL]

#include "BenchSupport.h"
#include "PayslipOnDemo.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace pramix;

namespace {

void run(const db::DatabaseUrl &url, int contracts)
{
    bench::createPayroll(url, contracts);
    bench::PayslipOnDemo modules(url);
    TDtmNmRddnp &dtm = modules.dtm;
    dtm.GenerarSQLAcumu();
    dtm.EstructurarSQL();

    QElapsedTimer timer;
    timer.start();
    dtm.QryNmContr->open();
    const double openMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    qint64 rows = 0;
    int walked = 0;
    for (; !dtm.QryNmContr->eof(); dtm.QryNmContr->next()) {
        rows += dtm.QryNmAcumu->recordCount() + dtm.QryNmCuent->recordCount();
        ++walked;
    }
    const double walkMs = timer.nsecsElapsed() / 1e6;
    std::printf("%s: employee query %.1f ms; %d contracts walked, %lld rows, %.1f ms, %.1f us per contract\n",
                qPrintable(url.toString()), openMs, walked, static_cast<long long>(rows), walkMs,
                walked ? walkMs * 1000.0 / walked : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runOnEngines(argc, argv, 2000, run);
}
