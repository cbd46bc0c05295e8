// The error report read through the stand-in server and rendered to PDF, its variables and the
// copy of a packet of errors.
#include "ProcLogFixture.h"

#include "LibraryTestSupport.h"
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "support/InProcessServer.h"
#include "support/PdfReader.h"
#include "support/SuiteHomeGuard.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pramix;

namespace {

// Prints the error report from two sources, the client list filled by the Cli calls and the rows
// of gn_dloge read through an in-process server, and checks the prepared pages and the exported
// PDF. The fixture's mostrar sets a hook in place of the preview, and this guard puts the earlier
// hook back when the call ends. The pages are then compared as a text dump and a reference file,
// and the PDF by its extracted text. The tests at the end call the variable handler and the packet
// copy directly, without a database.
class HookGuard
{
public:
    // setShowHook returns the hook it replaces, so one call both installs the new one and saves
    // the old.
    explicit HookGuard(report::PreviewWindow::ShowHook hook) : m_old(report::PreviewWindow::setShowHook(std::move(hook)))
    {
    }
    // Runs also when the report raises an error. The hook refers to the fixture, which is gone
    // after the test, so it must not stay installed.
    ~HookGuard() { report::PreviewWindow::setShowHook(m_old); }

private:
    report::PreviewWindow::ShowHook m_old;
};

// A small one-colour PNG built in memory, so the company row gets a real image without a file on
// disk.
QByteArray logo()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// For each data band printed, its name and whether its line is shaded.
QStringList sombreado(const QString &dump)
{
    QStringList out;
    for (const QString &line : dump.split(u'\n')) {
        // A new band starts as unshaded, and a grey fill found before the next band changes its
        // mark.
        if (line.startsWith(QStringLiteral("band MasterData")))
            out << line.section(u' ', 1, 1) + QStringLiteral(":-");
        else if (line.contains(QStringLiteral("fill #e9e9e9")) && !out.isEmpty())
            out.last().replace(QStringLiteral(":-"), QStringLiteral(":gris"));
    }
    return out;
}

// The prepared pages as text, with the run's date and time masked.
QString dumpSinHora(const report::Report &r)
{
    QString dump = r.preparedPages().dump();
    // The label is captured and written back, so the dump still proves that both fields are
    // printed while their values cannot break the comparison.
    static const QRegularExpression hora(QStringLiteral("\"(Fecha|Hora): [^\"]*\""));
    return dump.replace(hora, QStringLiteral("\"\\1: *\""));
}

// Compares with tests/library/golden/<name>.txt; PRAMIX_UPDATE_GOLDEN=1 rewrites it instead.
void expectGolden(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(PRAMIX_SOURCE_DIR "/tests/library/golden/%1.txt").arg(name);
    QFile f(path);
    // In update mode the function returns without comparing, so such a run says nothing about
    // whether the report is right.
    if (qEnvironmentVariableIntValue("PRAMIX_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        f.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << qPrintable(path);
    EXPECT_EQ(QString::fromUtf8(f.readAll()), actual);
}

// Sets up one company, four log rows in two logs, the server over the same database and the opened
// header dataset. The client list is left to each test, because the report needs an InicLog before
// it.
class RptErroresTest : public proclogtest::OnBothEngines
{
protected:
    void SetUp() override
    {
        if (!test::popplerAvailable())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
        OnBothEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db->exec(QStringLiteral("insert into gn_empre (cod_empr, ini_empr, nom_empr, nit_empr, pai_empr, bmp_repo) "
                                "values (1, 'QRV', 'Quiroval Servicios S.A.S.', 900123456, 169, ?)"),
                 {logo()});
        // Log number, thread and text of each row. The threads 1, 0 and 2 are out of order on
        // purpose of the check: the report prints log 7 in the order of insertion, whatever the
        // thread, and must leave out the row of log 8.
        const char *log[][3] = {{"7", "1", "<b>L1</b>  Proceso iniciado"},
                                {"7", "0", "Empleado 101: sin cuenta de pago"},
                                {"8", "0", "De otro proceso"},
                                {"7", "2", "<b>L3</b>  Proceso terminado"}};
        for (const auto &f : log)
            db->exec(QStringLiteral("insert into gn_dloge (act_usua, act_hora, act_esta, cod_empr, rmt_logp, cod_usua, "
                                    "cod_prog, fec_proc, rmt_thrd, txt_erro) values ('ADMIN', '2024-07-31 08:00:00', "
                                    "'A', 1, %1, 'ADMIN', 'ZNmTalqo', '2024-07-31 00:00:00', %2, '%3')")
                         .arg(QLatin1String(f[0]), QLatin1String(f[1]), QString::fromUtf8(f[2])));
        server = std::make_unique<test::InProcessServer>(db->url().toString(), connection);
        empre.setObjectName(QStringLiteral("QryGnEmpre"));
        empre.setRemoteServer(&connection);
        empre.setProviderName(QStringLiteral("DtsGnEmpre"));
        // The company parameter must have its value before the dataset is opened, since the
        // request is made with it.
        empre.params().createParam(ftSmallint, QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(1);
        empre.open();
        // Set by hand because no test here starts the log with a connection. The footer prints the
        // user and the program from these fields.
        dtm.gSmCodigoEmpresa = 1;
        dtm.gStCodUsua = QStringLiteral("ADMIN");
        dtm.gStCodProg = QStringLiteral("ZNmTalqo");
    }

    void TearDown() override
    {
        // The dataset reads through the server, so it is closed first.
        empre.close();
        server.reset();
    }

    // Shows the report; the preview exports it to PDF and closes.
    void mostrar(qint32 sesion, bool cliente = false)
    {
        // Reset for each call, so a count of 1 afterwards belongs to this report and not to an
        // earlier one.
        shown = 0;
        // Stands in for the user: it counts the preview, writes the PDF and closes the window, so
        // GenerarRptError can return.
        HookGuard hook([&](report::PreviewWindow &w) {
            ++shown;
            w.exportToPdf(pdf());
            w.closePreview();
        });
        dtm.GenerarRptError(sesion, &empre, cliente);
    }
    QString pdf() const { return dir.filePath(QStringLiteral("errores.pdf")); }

    test::SuiteHomeGuard home;
    QTemporaryDir dir;
    // Declared before the server that is built on it, and so destroyed after it.
    SDCOMConnection connection;
    std::unique_ptr<test::InProcessServer> server;
    SClientDataSet empre;
    TDtmGnLibre dtm;
    int shown = 0;
};

TEST_P(RptErroresTest, ClientLinesThenTheLogUnderTheHeader)
{
    dtm.InicLog();
    dtm.GrabarLogCli(Variant(1), QStringLiteral("Contrato 12 sin banco"));
    dtm.GrabarLogCli(Variant(2), QStringLiteral("Contrato 14 sin EPS"));
    dtm.GrabarLogQ2Cli(QStringLiteral("Línea sin código"));
    dtm.GrabarLogCli(Variant(QStringLiteral("A4")), QStringLiteral("Fecha de ingreso posterior al periodo"));
    dtm.GrabarLogCli(Variant(5), QStringLiteral("Último aviso"));
    // A title of exactly one blank asks for the default, which is why the page shows "Reporte
    // Errores".
    dtm.gStTituloRpt = QStringLiteral(" ");
    dtm.gStRptDefinicion = QStringLiteral("Nómina de julio de 2024");
    mostrar(7);
    ASSERT_EQ(shown, 1);

    // Five client lines fill the first band and three log lines the second. If the count ran on,
    // the first log line would be the sixth and unshaded.
    EXPECT_EQ(sombreado(dtm.RptErrores->preparedPages().dump()),
              (QStringList{"MasterData1:gris", "MasterData1:-", "MasterData1:gris", "MasterData1:-", "MasterData1:gris",
                           "MasterData2:gris", "MasterData2:-", "MasterData2:gris"}))
        << "odd lines shaded, counted again in the second band";
    expectGolden(QStringLiteral("RptErrores"), dumpSinHora(*dtm.RptErrores));

    // Shown again, with the client flag set: the same pages, the earlier run's dropped.
    const QString primera = dumpSinHora(*dtm.RptErrores);
    mostrar(7, true);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(dumpSinHora(*dtm.RptErrores), primera);

    EXPECT_EQ(test::pdfInfo(pdf()).pages, 1);
    const QString texto = test::pdfText(pdf());
    // Each search starts where the last part was found, so the parts must also appear in page
    // order. A missing part leaves the position alone, and the rest are still checked.
    qsizetype at = 0;
    for (const char *parte :
         {"Quiroval Servicios S.A.S.", "NIT: 900123456", "Reporte Errores", "Nómina de julio de 2024", "Página: 1",
          "Fecha: ", "Hora: ", "1 Contrato 12 sin banco", "2 Contrato 14 sin EPS", "Línea sin código",
          "A4 Fecha de ingreso posterior al periodo", "5 Último aviso", "L1 Proceso iniciado",
          "Empleado 101: sin cuenta de pago", "L3 Proceso terminado", "PramiX: ZNmTalqo", "Usuario: ADMIN",
          "Brinmoor"}) {
        const qsizetype found = texto.indexOf(QString::fromUtf8(parte), at);
        EXPECT_GE(found, 0) << parte << "\n" << qPrintable(texto);
        if (found >= 0)
            at = found;
    }
    EXPECT_FALSE(texto.contains(QStringLiteral("De otro proceso")));
    // The bold tags stored with the codes have to act as formatting and must not be printed as
    // text.
    EXPECT_FALSE(texto.contains(QStringLiteral("<b>")));
}

// Log 99 has no rows and the client list is open but empty, so no data band is printed, yet the
// report still gives one full page.
TEST_P(RptErroresTest, EmptyLogGivesTheHeaderAndFooterOnly)
{
    dtm.InicLog();
    dtm.gStTituloRpt = QStringLiteral("Errores del cierre");
    mostrar(99);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(sombreado(dtm.RptErrores->preparedPages().dump()), QStringList());
    EXPECT_EQ(test::pdfInfo(pdf()).pages, 1);
    const QString texto = test::pdfText(pdf());
    for (const char *parte :
         {"Quiroval Servicios S.A.S.", "Errores del cierre", "Página: 1", "PramiX: ZNmTalqo", "Brinmoor"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte;
}

// Without InicLog the client list is not open, so the report fails before the preview is shown and
// the hook never runs.
TEST_P(RptErroresTest, NeedsALogStart)
{
    EXPECT_THROW(mostrar(7), DatabaseError);
    EXPECT_EQ(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, RptErroresTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         pramix::test::engineParamName);

TEST(RptErroresGetValue, VariablesByTheirExactName)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    dtm.gStCodUsua = QStringLiteral("ADMIN");
    dtm.gStCodProg = QStringLiteral("ZNmTalqo");
    dtm.gStRptDefinicion = QStringLiteral("Julio");
    struct Case
    {
        const char *name;
        const char16_t *titulo;
        const char *variable;
        Variant value;  // empty: the handler gives none
    };
    // Only a title of one blank becomes the default: an empty one stays empty and two blanks stay
    // as they are. Names are compared in exact letter case, so "gstcodusua" gets no value.
    const Case cases[] = {
        {"user", u"", "gStCodUsua", Variant(QStringLiteral("ADMIN"))},
        {"program", u"", "gStNomProg", Variant(QStringLiteral("ZNmTalqo"))},
        {"definition", u"", "gStRptDefinicion", Variant(QStringLiteral("Julio"))},
        {"empty title", u"", "gStTituloReporte", Variant(QString())},
        {"one blank", u" ", "gStTituloReporte", Variant(QStringLiteral("Reporte Errores"))},
        {"two blanks", u"  ", "gStTituloReporte", Variant(QStringLiteral("  "))},
        {"own title", u"Cierre", "gStTituloReporte", Variant(QStringLiteral("Cierre"))},
        {"other letter case", u"", "gstcodusua", Variant()},
        {"unknown", u"", "gStEmpresa", Variant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dtm.gStTituloRpt = QString::fromUtf16(c.titulo);
        Variant value;
        dtm.RptErroresGetValue(QString::fromLatin1(c.variable), value);
        // The kinds are compared first, because an empty title is a real value and must not pass
        // for a variable the handler left alone.
        EXPECT_EQ(value.varType(), c.value.varType());
        if (!c.value.isEmpty()) {
            EXPECT_EQ(value.toString(), c.value.toString());
        }
    }
}

TEST(CopiarErrores, PacketRowsFollowTheListedMessages)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    ClientDataSet origen;
    origen.setFieldDefs({FieldDef(QStringLiteral("TEX_EROR"), ftMemo)});
    origen.createDataSet();
    // Taken before the first row is added, so this packet has the field definition and no rows.
    const QString vacio = origen.xmlData();
    for (const char *t : {"Error uno", "Error dos\r\ncon dos líneas", "Error tres"}) {
        origen.append();
        origen.fieldByName(QStringLiteral("TEX_EROR")).setAsString(QString::fromUtf8(t));
        origen.post();
    }

    // Opens the list that receives the copies, and its own message comes first to show that
    // copying adds rows without clearing any.
    dtm.InicLog();
    dtm.GrabarLogQ2Cli(QStringLiteral("Propio"));
    dtm.CopiarErrores(origen.xmlData());
    dtm.CopiarErrores(vacio);
    // A packet that cannot be read raises an error, and the four rows expected below show that it
    // leaves the list as it was.
    EXPECT_THROW(dtm.CopiarErrores(QStringLiteral("<DATAPACKET>roto")), DatabaseError);
    QStringList lista;
    for (dtm.CdsRptErrores->first(); !dtm.CdsRptErrores->eof(); dtm.CdsRptErrores->next())
        lista << dtm.CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).asString();
    // The texts move from TEX_EROR to TXT_ERRO one row per message, and a line break inside a
    // message does not split it.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("Propio"), QStringLiteral("Error uno"),
                                  QString::fromUtf8("Error dos\r\ncon dos líneas"), QStringLiteral("Error tres")}));
}

} // namespace
