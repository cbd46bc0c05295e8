// Times the payslip data module's walk of a report run: the employee query of "Datos" over
// every payment form, then one move per contract, each re-opening the concept rows and the
// payment account through the stand-in server, over a demo of N contracts (default 2,000) on
// SQLite and, when a PostgreSQL URL is given, on that database too (it must be empty).
//   pramix-bench-payslipdata [CONTRACTS] [POSTGRESQL_URL]

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace pramix;

namespace {

void run(const db::DatabaseUrl &url, int contracts)
{
    {
        QSqlDatabase db = url.open(QStringLiteral("bench-fill"));
        db::Schema::create(db);
        db::DemoGenerator::generate(db, {contracts, 1});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));

    qputenv("PRAMIX_DB", url.toString().toLocal8Bit());
    appserver::StandInServer::resetShared();
    appserver::StandInServer::registerInProcess();
    SDCOMConnection connection;
    connection.setComputerName(QStringLiteral("localhost"));
    connection.setServerName(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));

    TDtmGnLibre libre;
    TDtmNmRddnp dtm;
    DtmGnLibre = &libre;
    DtmNmRddnp = &dtm;
    dtm.setRemoteServer(&connection);
    Application::instance().setTag(1);
    dtm.gDtFecInic = fromQDate(db::DemoGenerator::demoPeriodStart());
    dtm.gDtFecFina = fromQDate(db::DemoGenerator::demoPeriodEnd());
    dtm.gStNomTabl = QStringLiteral("nm_preno");
    dtm.gStTipNomi = QStringLiteral("'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'");
    dtm.gStForPago = QStringLiteral("'G', 'E', 'D', 'C'");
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

    DtmGnLibre = nullptr;
    DtmNmRddnp = nullptr;
    connection.close();
    appserver::StandInServer::resetShared();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int contracts = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    try {
        QTemporaryDir dir;
        run(db::DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.sqlite"))), contracts);
        if (argc > 2)
            run(db::DatabaseUrl::parse(QString::fromLocal8Bit(argv[2])), contracts);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
