// Times a payslip run over the demo data through the stand-in server: the report run's steps
// done in code (the employee query over every payment form in identification order, the
// concept-row query, the company datasets), then the payslip layout prepared and exported to
// PDF. Reports wall time, pages per second and peak memory. With --pdf the file is kept; the
// page picture in docs/ is its first page:
//   pramix-bench-payslip 200 --pdf /tmp/p.pdf && pdftoppm -png -r 100 -singlefile /tmp/p.pdf docs/payslip-page
//   pramix-bench-payslip [CONTRACTS] [--pdf FILE]

#include "BenchSupport.h"
#include "PayslipOnDemo.h"

#include "db/DemoGenerator.h"
#include "payslip/MontoEscrito.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/PreparedPages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace pramix;

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void run(const QTemporaryDir &dir, int contracts, const QString &pdf)
{
    const db::DatabaseUrl url = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.sqlite")));
    bench::createPayroll(url, contracts);

    // The suite folder with textos.ini, so that the amount in words has its default texts.
    QDir(dir.path()).mkpath(QStringLiteral("pramix/Version"));
    QFile ini(dir.filePath(QStringLiteral("pramix/Version/textos.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[GRILLA]\n");
    ini.close();
    qputenv("PRAMIX_HOME", dir.filePath(QStringLiteral("pramix")).toLocal8Bit());
    InicializarMontoEscrito();

    FormatSettings settings = FormatSettings::fromLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.dateSeparator = u'/';
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    const FormatSettingsGuard guard(settings);

    const int empresa = 1;
    bench::PayslipOnDemo modules(url, empresa);
    TDtmGnLibre &libre = modules.libre;
    TDtmNmRddnp &dtm = modules.dtm;
    dtm.gDtFecImpr = fromQDate(db::DemoGenerator::demoPeriodEnd().addDays(5));
    dtm.gBoIncFijo = true;
    dtm.gExSecuenc = 1;

    QElapsedTimer timer;
    timer.start();
    dtm.EstructurarSQL();
    dtm.QryNmContr->SQL().append(QStringLiteral("order by a.cod_empl, b.ape_empl, b.nom_empl"));
    dtm.QryNmContr->open();
    dtm.gByOrden = 0;
    dtm.GenerarSQLAcumu();
    for (SClientDataSet *ds : {dtm.QryGnEmpre, dtm.QryGnCcost, dtm.QryNiveles, dtm.QryBiCargo, dtm.QryNmParco})
        libre.ReConsultar(ds, {Variant(empresa)});
    const double queryMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    dtm.frxRptRddnp->PrepareReport(true);
    const double prepareMs = timer.nsecsElapsed() / 1e6;
    const int pages = dtm.frxRptRddnp->preparedPages().count();

    const QString file = pdf.isEmpty() ? dir.filePath(QStringLiteral("desprendibles.pdf")) : pdf;
    timer.restart();
    dtm.frxRptRddnp->exportToPdf(file);
    const double exportMs = timer.nsecsElapsed() / 1e6;

    std::printf("%d contracts of company %d: %d pages; queries %.1f ms, prepare %.1f ms (%.0f pages/s), "
                "PDF %.1f ms (%.0f pages/s, %.1f MB); peak memory %.1f MB\n",
                dtm.QryNmContr->recordCount(), empresa, pages, queryMs, prepareMs, pages * 1000.0 / prepareMs,
                exportMs, pages * 1000.0 / exportMs, QFile(file).size() / 1e6, peakMb());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int contracts = 2000;
    QString pdf;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--pdf" && i + 1 < argc)
            pdf = QString::fromLocal8Bit(argv[++i]);
        else
            contracts = arg.toInt();
    }
    try {
        QTemporaryDir dir;
        run(dir, contracts, pdf);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
