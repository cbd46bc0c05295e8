// Times what a report run asks of the stand-in server per contract: the concept rows and the
// payment account, re-opened for every employee row, over a demo of N contracts (default
// 2,000) on SQLite and, when a PostgreSQL URL is given, on that database too (it must be empty).
//   pramix-bench-appserver [CONTRACTS] [POSTGRESQL_URL]

#include "BenchSupport.h"

#include "appserver/StandInServer.h"
#include "platform/core/DateTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace pramix;

namespace {

// Gives one row per concept with its three sums, the dates inclusive at both ends. The five named
// parameters must match the names in the list that run() builds.
const QString kConceptRows = QStringLiteral(
    "SELECT A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,\n"
    "       SUM(A.NUM_DIAS) AS NUM_DIAS,\n       SUM(A.CAN_ACUM) AS CAN_ACUM,\n       SUM(A.VAL_ACUM) AS VAL_ACUM\n"
    "FROM nm_preno A, NM_CONCE B\nWHERE A.COD_EMPR = B.COD_EMPR\n  AND A.COD_CONC = B.COD_CONC\n"
    "  AND A.COD_EMPR = :CODEMPR\n  AND A.COD_EMPL = :CODEMPL\n  AND A.NRO_CONT = :NROCONT\n"
    "  AND A.FEC_ACUM >=:FECINIC\n  AND A.FEC_ACUM <=:FECFINA\n"
    "  AND A.TIP_NOMI IN ('N', 'E', 'A', 'C', 'P', 'X', 'V', 'D')\n"
    "GROUP BY A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC\nORDER BY A.COD_CONC");

// Uses just the first three of those parameters, which is why run() can cut the dates off the same
// list.
const QString kAccount = QStringLiteral("SELECT COD_ENTI, NRO_CUEN, TIP_ENTI \nFROM NM_CUENT \nWHERE  COD_EMPR = :CODEMPR \n"
                                        "  AND COD_EMPL = :CODEMPL\n  AND NRO_CONT = :NROCONT\n"
                                        "AND (TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN')");

void run(const db::DatabaseUrl &url, int contracts)
{
    bench::createPayroll(url, contracts);

    appserver::StandInServer server(url);
    // Fetched before the timer starts, so reading the list of contracts is not part of the
    // measured time. Column 0 is COD_EMPL and column 1 NRO_CONT, the order the parameters below
    // rely on.
    const DataTable employees = server.fetch(
        QStringLiteral("DtsPNmContr"), QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL"), {});
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    for (int r = 0; r < employees.rowCount(); ++r) {
        // Built anew for each contract, because the cut to three entries below removes the dates
        // from the list.
        QList<ProviderParam> p = {
            ProviderParam{QStringLiteral("CODEMPR"), ftSmallint, ptInput, Variant(short(1))},
            ProviderParam{QStringLiteral("CODEMPL"), ftFloat, ptInput, employees.value(r, 0)},
            ProviderParam{QStringLiteral("NROCONT"), ftString, ptInput, employees.value(r, 1)},
            ProviderParam{QStringLiteral("FECINIC"), ftDateTime, ptInput, Variant::fromDateTime(EncodeDate(2024, 7, 1))},
            ProviderParam{QStringLiteral("FECFINA"), ftDateTime, ptInput, Variant::fromDateTime(EncodeDate(2024, 7, 31))}};
        rows += server.fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, p).rowCount();
        // Drops FECINIC and FECFINA, the last two entries, as the account query has no dates; they
        // must therefore stay at the end of the list.
        p.resize(3);
        rows += server.fetch(QStringLiteral("DtsPNmCuent"), kAccount, p).rowCount();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    // The time per contract covers both requests: 500 ms over 2,000 contracts prints as 250.0 us.
    std::printf("%s: %d contracts, %lld rows, %.1f ms, %.1f us per contract (two requests)\n",
                qPrintable(url.toString()), int(employees.rowCount()), static_cast<long long>(rows), ms,
                ms * 1000.0 / employees.rowCount());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runOnEngines(argc, argv, 2000, run);
}
