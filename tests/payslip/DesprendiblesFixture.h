#pragma once

#include "PayslipTestSupport.h"

#include "payslip/MontoEscrito.h"
#include "platform/core/FormatSettings.h"
#include "support/SuiteHomeGuard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pramix::test {

// The payslip fixture database with contracts made for the payslip layout (company 7, pre-payroll
// of July 2024, every contract paid by "D"):
//   3010 CERO FILAS, K0: no concept rows
//   3011 DOS FILAS, K1: SUELDO 1,500,000 and the withholding concept (quantity 4.5, value 0);
//        salary 2,000,000 plus a fixed concept of 100,000; job
//        GER, a cost centre with a 52-character name, level 1 (GERENCIA); two payment accounts
//        (BAN 7 "111-222" first, COR 3 "333-444"); AFP 2, EPS 5 and AFC 6
//   3016, 3017, 3020, 3032, 3033, 3040 (K16 ... K40): that many rows of the concepts 100 on
//        (even codes earnings of 10,000, odd codes deductions of 1,000)
//   3030 CUATRO FILAS, K2: PRESTAMO (balance, novelties 300,000; also in posted payroll), the
//        health concept 80 (30 days, quantity 4), AUXILIO (quantity 0) and HORAS EXTRA (2.5)
//   3031 SIN NOVEDAD, K3: PRESTAMO without novelties; job JEF (37 characters, blanks around them),
//        level 2 (a 40-character name)
//   3070 MONTO GRANDE, K7: SUELDO 987,654,321.99
//   3050 SIN REFERENCIAS, K5: a job, cost centre and level that do not exist, no salary
//   3060 and 3061: the same contract number KX, one row each
//   3080 OTRO TIPO, K8: SUELDO 100,000 and PROVISION 30,000, a concept of type "P"
class PayslipLayoutDb
{
public:
    static void fill(PayslipDb &db);
};

// Colombian number and date texts: day/month/year with "/", decimal comma, thousands point.
FormatSettings colombia();

// The modules on that database, run as the report run does it, under Colombian number and date
// texts, with textos.ini in the suite folder (the amount in words with its default texts).
class PayslipLayoutRun
{
public:
    PayslipLayoutRun();
    explicit PayslipLayoutRun(std::unique_ptr<PayslipDb> db);
    ~PayslipLayoutRun();

    struct Options
    {
        QString empleados; // employee codes, as "3010, 3011"
        qint16 orden = 0;  // gByOrden
        QString tabla = QStringLiteral("nm_preno");
        long double secuencia = 1; // gExSecuenc
        bool incFijo = true;
    };

    // The parameters, the employee query with the employees selected and ordered, the concept
    // rows' query and the company datasets; then the payslip report prepared.
    void preparar(const Options &options);
    // preparar, then the PDF through the engine's export; answers its path.
    QString pdf(const Options &options);

    PayslipModules m;
    TDtmNmRddnp &dtm;

private:
    SuiteHomeGuard m_home;
    FormatSettingsGuard m_settings;
    QTemporaryDir m_dir;
    int m_files = 0;
};

// The stubs of a PDF's text, split where each stub's company name starts; blanks and line breaks
// made single blanks.
QStringList stubsOf(const QString &pdfText, const QString &company = QStringLiteral("EMPRESA SIETE"));

// Compares text with tests/payslip/golden/<name>.txt. With PRAMIX_UPDATE_GOLDEN=1 in the
// environment the reference is rewritten instead: the one way to regenerate it.
void expectGolden(const QString &name, const QString &actual);

} // namespace pramix::test
