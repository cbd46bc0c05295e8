// The main job as the README's first command runs it: scripts/payslip-job on the built tree,
// which makes the demo database, drives the host's scripted mode and writes the three layouts'
// PDFs; and the same job on PostgreSQL, which must give the same text.
#include "db/DatabaseUrl.h"
#include "support/MenuHostRun.h"
#include "support/PdfReader.h"
#include "support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pramix;
using namespace pramix::test;

namespace {

// The order matters: the PostgreSQL test chooses its way of comparing by index, with 0 for the
// payslips, 1 for the employee list and 2 for the consolidation.
const char *const kPdfs[] = {"desprendibles.pdf", "listado-empleados.pdf", "consolidado-centros.pdf"};

// A program with a suite folder and user settings of the test's own, under a machine locale
// that is not the job's.
ProgramRun correr(const QString &program, const QStringList &args, const QString &carpeta)
{
    // Starting from the system environment keeps entries such as PATH, and only the ones below are
    // replaced. LC_ALL takes precedence over LANG, so C is the locale in force at the start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRAMIX_HOME"), carpeta + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), carpeta + QStringLiteral("/config"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // With Qt's offscreen platform the programs can create their windows on a machine without a
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return ProgramRun::run(program, args, env, 240000);
}

QString trabajo()
{
    return QStringLiteral(PRAMIX_SOURCE_DIR "/scripts/payslip-job");
}

QString binario(const char *name)
{
    return QStringLiteral(PRAMIX_BINARY_DIR "/bin/") + QLatin1String(name);
}

// Line breaks and form feeds count as white space too, so a phrase is found even where the
// extracted text wraps it or a page ends inside it.
QString unaLinea(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Gives the first column of the first row, or -1 when the query fails or returns no row, a value
// that no count can have.
qint64 contar(const QString &url, const QString &sql)
{
    const QString name = QStringLiteral("main-job-count");
    qint64 n = -1;
    {
        QSqlDatabase db = db::DatabaseUrl::parse(url).open(name);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            n = q.value(0).toLongLong();
    }
    // The inner block has destroyed the query and the connection object by now. Qt requires this
    // order: removing a connection still in use gives a warning and breaks its queries. The
    // removal also frees the fixed name for the next call.
    QSqlDatabase::removeDatabase(name);
    return n;
}

// The tests share the folder, the demo database and the PDFs of one run. Each starts by asserting
// job->code, so a failed run is reported with its error output instead of as missing files later
// on.
class MainJob : public ::testing::Test
{
protected:
    // The job on SQLite, once: the database is the one it makes in the suite folder.
    static void SetUpTestSuite()
    {
        // The folder has to exist before the job is built, because salida() and dir->path() both
        // read dir.
        dir = new QTemporaryDir;
        job = new ProgramRun(correr(trabajo(), {QStringLiteral(PRAMIX_BINARY_DIR), QStringLiteral("--out"), salida()},
                                 dir->path()));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the database and the PDFs in it.
        delete job;
        delete dir;
        job = nullptr;
        dir = nullptr;
    }

    static QString salida() { return dir->filePath(QStringLiteral("sqlite")); }
    // The home part is the PRAMIX_HOME that correr() derives from the same folder, so the two
    // paths must change together.
    static QString demo() { return dir->filePath(QStringLiteral("home/Version/demo.sqlite")); }

    static QTemporaryDir *dir;
    static ProgramRun *job;
};

QTemporaryDir *MainJob::dir = nullptr;
ProgramRun *MainJob::job = nullptr;

// The expected totals aren't typed in but counted in the database that the job made, and the text
// of the PDFs is held against them.
TEST_F(MainJob, MakesTheDemoDatabaseAndWritesTheThreeLayoutsOfTheDemoMonth)
{
    ASSERT_EQ(job->code, 0) << job->err.toStdString();
    EXPECT_FALSE(job->err.contains(QStringLiteral("error:"))) << job->err.toStdString();
    EXPECT_TRUE(job->out.contains(salida())) << job->out.toStdString();
    ASSERT_TRUE(QFile::exists(demo()));
    for (const char *pdf : kPdfs)
        ASSERT_TRUE(QFile::exists(salida() + u'/' + QLatin1String(pdf))) << pdf;

    // The login company, every payment form, every payroll type of July 2024.
    const QString url = QStringLiteral("sqlite:") + demo();
    const qint64 contratos = contar(url, QStringLiteral("select count(*) from nm_contr a, bi_emple b "
                                                        "where a.cod_empr = b.cod_empr and a.cod_empl = b.cod_empl "
                                                        "and a.cod_empr = 1"));
    // Counts only the contracts with at least one row in nm_preno; exists keeps a contract with
    // many rows from being counted more than once.
    const qint64 conFilas = contar(url, QStringLiteral("select count(*) from nm_contr a where a.cod_empr = 1 and exists "
                                                       "(select 1 from nm_preno p where p.cod_empr = a.cod_empr and "
                                                       "p.cod_empl = a.cod_empl and p.nro_cont = a.nro_cont)"));
    const qint64 centros = contar(url, QStringLiteral("select count(distinct cod_ccos) from nm_contr where cod_empr = 1"));
    // Some contracts must have payroll rows and some must not. If the two counts were equal, a
    // consolidation that showed employees in the payslip column would still pass.
    ASSERT_GT(conFilas, 0);
    ASSERT_LT(conFilas, contratos);

    // Colombian month names and separators, whatever the machine's locale.
    const QString desprendibles = unaLinea(pdfText(salida() + QStringLiteral("/desprendibles.pdf")));
    EXPECT_TRUE(desprendibles.startsWith(QStringLiteral("Comercializadora Andina del Café S.A.S. Comprobante de Nómina No 1 "
                                                        "NIT: 900123456 Periodo De 01/jul/2024 al 31/jul/2024")))
        << desprendibles.left(300).toStdString();
    // One to three digits, groups of a dot and three digits, then a comma and two decimals:
    // $1.234.567,89 matches and $1,234,567.89 doesn't.
    EXPECT_TRUE(desprendibles.contains(QRegularExpression(QStringLiteral("Neto a Pagar [^$]+ \\$\\d{1,3}(\\.\\d{3})*,\\d\\d "))));
    EXPECT_GE(desprendibles.count(QStringLiteral("Comprobante de Nómina No")), contratos);

    // A page per centre; each centre's employees and payslips, which add up to the selection.
    const QString listado = salida() + QStringLiteral("/listado-empleados.pdf");
    EXPECT_EQ(pdfInfo(listado).pages, centros);
    const QString consolidado = unaLinea(pdfText(salida() + QStringLiteral("/consolidado-centros.pdf")));
    // A row is a name without digits and two whole numbers: "Ventas 12 9" counts 12 employees and
    // 9 payslips. The lookahead leaves the blank after the second number unread, and it then opens
    // the name of the next match.
    const QRegularExpression linea(QStringLiteral("(\\D+) (\\d+) (\\d+)(?= |$)"));
    // "Responsable" has 11 letters, so 12 skips the last column heading and the blank behind it,
    // up to the first row.
    const qsizetype inicio = consolidado.indexOf(QStringLiteral("Responsable")) + 12;
    // If this text isn't found, fin is -1 and the assertion below stops the test before the range
    // is used.
    const qsizetype fin = consolidado.indexOf(QStringLiteral("PramiX:"));
    ASSERT_GT(fin, inicio);
    qint64 empleados = 0, conDesprendible = 0, lineas = 0;
    for (const QRegularExpressionMatch &m : linea.globalMatch(consolidado.mid(inicio, fin - inicio))) {
        ++lineas;
        empleados += m.captured(2).toLongLong();
        conDesprendible += m.captured(3).toLongLong();
    }
    EXPECT_EQ(lineas, centros);
    EXPECT_EQ(empleados, contratos);
    EXPECT_EQ(conDesprendible, conFilas);
}

// The order clauses leave the contracts of one employee (same code and names) in whatever order
// the engine returns them, so such neighbours may change places: the payslips are compared as
// a set of stubs (numbered 1, 2, ... in both), the employee list as the set of lines of each
// page, the consolidation as it stands.
QStringList stubsSinNumero(const QString &pdf, QList<int> &numeros)
{
    // What stands before the first heading has no number of its own and isn't a stub, so the first
    // piece is dropped.
    QStringList stubs = unaLinea(pdfText(pdf)).split(QStringLiteral("Comprobante de Nómina No "));
    stubs.removeFirst();
    static const QRegularExpression numero(QStringLiteral("^(\\d+) "));
    for (QString &s : stubs) {
        // Numbers are collected in document order, before the sort, and cut from the stubs. Two
        // neighbours that change places would otherwise differ by their numbers alone. A stub that
        // doesn't start with a number adds 0.
        numeros << numero.match(s).captured(1).toInt();
        s.remove(numero);
    }
    stubs.sort();
    return stubs;
}

QList<QStringList> lineasPorPagina(const QString &pdf)
{
    QList<QStringList> paginas;
    // A form feed separates the pages. Sorting stays within a page, so a line that has moved to
    // another page still counts as a difference.
    for (const QString &p : pdfText(pdf).split(u'\f', Qt::SkipEmptyParts)) {
        QStringList lineas = p.split(u'\n', Qt::SkipEmptyParts);
        lineas.sort();
        paginas << lineas;
    }
    return paginas;
}

TEST_F(MainJob, GivesTheSameTextOnPostgreSQL)
{
    ASSERT_EQ(job->code, 0) << job->err.toStdString();
    PRAMIX_REQUIRE_PG(cluster);
    const QString url = cluster->url(cluster->createDatabase(QStringLiteral("demo")));
    // The new database is empty, so the demo data is loaded here before the job is pointed at it
    // with --db.
    const ProgramRun carga = correr(binario("pramix-demodb"), {QStringLiteral("--db"), url}, dir->path());
    ASSERT_EQ(carga.code, 0) << carga.err.toStdString();

    // This run gets its own folder for settings and output alike, which leaves the SQLite run's
    // PDFs in place for the comparison.
    QTemporaryDir pg;
    const ProgramRun r = correr(trabajo(),
                             {QStringLiteral(PRAMIX_BINARY_DIR), QStringLiteral("--db"), url, QStringLiteral("--out"),
                              pg.path()},
                             pg.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto sqlite = [](const char *pdf) { return salida() + u'/' + QLatin1String(pdf); };
    auto postgres = [&pg](const char *pdf) { return pg.filePath(QLatin1String(pdf)); };
    for (const char *pdf : kPdfs) {
        SCOPED_TRACE(pdf);
        EXPECT_EQ(pdfInfo(postgres(pdf)).pages, pdfInfo(sqlite(pdf)).pages);
    }

    QList<int> numerosPg, numerosLite;
    const QStringList stubsPg = stubsSinNumero(postgres(kPdfs[0]), numerosPg);
    const QStringList stubsLite = stubsSinNumero(sqlite(kPdfs[0]), numerosLite);
    // Guards the calls of first() and last() below, which need a list that isn't empty.
    ASSERT_FALSE(stubsLite.isEmpty());
    EXPECT_EQ(numerosPg, numerosLite);
    // Starting at 1 and ending at the number of stubs is what an unbroken numbering gives: with 40
    // stubs, the last one must be 40.
    EXPECT_EQ(numerosLite.first(), 1);
    EXPECT_EQ(numerosLite.last(), numerosLite.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both documents in full.
    EXPECT_TRUE(stubsPg == stubsLite);

    EXPECT_TRUE(lineasPorPagina(postgres(kPdfs[1])) == lineasPorPagina(sqlite(kPdfs[1])));
    EXPECT_TRUE(pdfText(postgres(kPdfs[2])) == pdfText(sqlite(kPdfs[2])));
}

// The four report commands of the window, clicked through the host one after another.
TEST_F(MainJob, TheHostsFourReportCommandsGiveTheSamePages)
{
    ASSERT_EQ(job->code, 0) << job->err.toStdString();
    QTemporaryDir carpeta;
    // Each name serves twice, as the component to click and as the name of the PDF it produces.
    const char *const comandos[] = {"BitBtnPrelimin", "BitBtnImprimir", "PresentacinPreliminar1", "Imprimir1"};
    // The order of the arguments is the order of the steps: dates and boxes are filled in,
    // BtnDatos is clicked and everything is selected before the first report command runs.
    QStringList args{QStringLiteral("--db"),    QStringLiteral("sqlite:") + demo(),
                     QStringLiteral("--set"),   QStringLiteral("EdtFecInic=01/07/2024"),
                     QStringLiteral("--set"),   QStringLiteral("EdtFecTerm=31/07/2024"),
                     QStringLiteral("--set"),   QStringLiteral("EdtFecImpr=31/07/2024"),
                     QStringLiteral("--check"), QStringLiteral("ChcBoxDesprendible"),
                     QStringLiteral("--check"), QStringLiteral("ChkBoxnom_norm"),
                     QStringLiteral("--set"),   QStringLiteral("EdtSecuencial=100"),
                     QStringLiteral("--click"), QStringLiteral("BtnDatos"),
                     QStringLiteral("--select-all")};
    // --pdf goes before the click, as it names the file for the preview that the click opens.
    for (const char *c : comandos)
        args << QStringLiteral("--pdf") << carpeta.filePath(QLatin1String(c) + QStringLiteral(".pdf"))
             << QStringLiteral("--click") << QLatin1String(c);
    const ProgramRun r = correr(binario("pramix-menu"), args, dir->path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The first command's text is the reference for all four. Finding number 100 in it shows that
    // the value of EdtSecuencial reached the report and that the comparison isn't between empty
    // texts.
    const QString primero = pdfText(carpeta.filePath(QStringLiteral("BitBtnPrelimin.pdf")));
    EXPECT_TRUE(primero.contains(QStringLiteral("Comprobante de Nómina No 100")));
    for (const char *c : comandos) {
        SCOPED_TRACE(c);
        EXPECT_EQ(pdfText(carpeta.filePath(QLatin1String(c) + QStringLiteral(".pdf"))), primero);
    }
}

} // namespace
