// The report commands of the payslip window, and the employee list and the cost-centre
// consolidation they show, on the payslip fixture database with contracts made for them. The
// preview is exported to PDF and closed as it opens, as the host's scripted mode does.
#include "DesprendiblesFixture.h"
#include "PayslipTestSupport.h"

#include "frame/ModuleState.h"
#include "payslip/MontoEscrito.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TZSDBQbe.h"
#include "support/PdfReader.h"
#include "support/SuiteHomeGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <span>

using namespace pramix;
using namespace pramix::test;

namespace {

// Company 7, pre-payroll of July 2024, every contract paid by "D". By cost centre:
//   41 CENTRO CUARENTA Y UNO: 4001 ZAPATA ANA (SUELDO 1,000,000 and PRESTAMO 100,000; account
//      BAN 7), 4002 ARANGO LUIS (only PRESTAMO 30,000; account COR 99, an entity that does not
//      exist), 4003 BETANCUR EVA (no rows), 4008 ARANGO ANA (SUELDO 200,000 and AUXILIO 50,000;
//      no account)
//   42 SIN DESPRENDIBLES: 4004 CASTRO JOSE (a row in June only), 4005 DIAZ MARIA (no rows)
//   43, a name of 53 characters: 4006 MEJIA ROSA (SUELDO 500,000; account COR 3)
//   49, not in gn_ccost: 4007 OSORIO PEDRO (SUELDO 400,000; a fund account only)
// Payment centres and first levels are set so that each order gives its own sequence.
const char *const kFilas[] = {
    "insert into gn_ccost (cod_empr, cod_ccos, nom_ccos) values (7, 41, 'CENTRO CUARENTA Y UNO'), "
    "(7, 42, 'SIN DESPRENDIBLES'), (7, 43, 'CENTRO CON UN NOMBRE DE MAS DE TREINTA Y CINCO LETRAS')",
    "insert into bi_emple (cod_empr, cod_empl, nom_empl, ape_empl) values "
    "(7, 4001, 'ANA', 'ZAPATA'), (7, 4002, 'LUIS', 'ARANGO'), (7, 4003, 'EVA', 'BETANCUR'), "
    "(7, 4004, 'JOSE', 'CASTRO'), (7, 4005, 'MARIA', 'DIAZ'), (7, 4006, 'ROSA', 'MEJIA'), "
    "(7, 4007, 'PEDRO', 'OSORIO'), (7, 4008, 'ANA', 'ARANGO')",
    "insert into nm_contr (cod_empr, cod_empl, nro_cont, ind_acti, cod_ccos, cod_cenp, cod_niv1, rmt_nive, "
    "cod_carg, sue_basi, tip_rete, for_pago) values "
    "(7, 4001, 'K41A', 'A', 41, 3, 1, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4002, 'K41B', 'A', 41, 2, 3, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4003, 'K41C', 'A', 41, 1, 2, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4004, 'K42A', 'A', 42, 1, 3, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4005, 'K42B', 'A', 42, 2, 1, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4006, 'K43', 'A', 43, 3, 2, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4007, 'K49', 'A', 49, 1, 1, 1, 'AUX', 1000000, '1', 'D'), "
    "(7, 4008, 'K41D', 'A', 41, 3, 2, 1, 'AUX', 1000000, '1', 'D')",
    "insert into nm_preno (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
    "can_acum, val_acum) values "
    "(7, 4001, 'K41A', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 1000000), "
    "(7, 4001, 'K41A', '2024-07-15 00:00:00', 'N', 50, 50, 0, 1, 100000), "
    "(7, 4002, 'K41B', '2024-07-15 00:00:00', 'N', 50, 50, 0, 1, 30000), "
    "(7, 4004, 'K42A', '2024-06-30 00:00:00', 'N', 10, 10, 30, 30, 900000), "
    "(7, 4006, 'K43', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 500000), "
    "(7, 4007, 'K49', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 400000), "
    "(7, 4008, 'K41D', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 200000), "
    "(7, 4008, 'K41D', '2024-07-15 00:00:00', 'N', 60, 60, 0, 1, 50000)",
    "insert into nm_cuent (cod_empr, cod_empl, nro_cont, tip_enti, cod_enti, nro_cuen) values "
    "(7, 4001, 'K41A', 'BAN', 7, '100-1'), (7, 4002, 'K41B', 'COR', 99, '200-2'), "
    "(7, 4006, 'K43', 'COR', 3, '600-6'), (7, 4007, 'K49', 'AFP', 2, null)",
};

// The contracts' names in each order of RdGrpOrden, as the payslips print them.
const char *const kOrdenIdentificacion[] = {"ZAPATA ANA",  "ARANGO LUIS", "BETANCUR EVA", "CASTRO JOSE",
                                            "DIAZ MARIA",  "MEJIA ROSA",  "OSORIO PEDRO", "ARANGO ANA"};
const char *const kOrdenAlfabetico[] = {"ARANGO ANA",  "ARANGO LUIS", "BETANCUR EVA", "CASTRO JOSE",
                                        "DIAZ MARIA",  "MEJIA ROSA",  "OSORIO PEDRO", "ZAPATA ANA"};
const char *const kOrdenCentroPago[] = {"BETANCUR EVA", "CASTRO JOSE", "OSORIO PEDRO", "ARANGO LUIS",
                                        "DIAZ MARIA",   "ARANGO ANA",  "MEJIA ROSA",   "ZAPATA ANA"};
const char *const kOrdenCentroCosto[] = {"ARANGO ANA",  "ARANGO LUIS", "BETANCUR EVA", "ZAPATA ANA",
                                         "CASTRO JOSE", "DIAZ MARIA",  "MEJIA ROSA",   "OSORIO PEDRO"};
const char *const kOrdenDependencia[] = {"DIAZ MARIA",  "OSORIO PEDRO", "ZAPATA ANA",  "ARANGO ANA",
                                         "BETANCUR EVA", "MEJIA ROSA",  "ARANGO LUIS", "CASTRO JOSE"};

const QString kSinSeleccion = QStringLiteral("No Seleccionado Empleados para Procesar");

QString unaLinea(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The lines of the text that hold "order by" in any letter case.
int lineasOrden(const QString &texto)
{
    return int(texto.split(u'\n').filter(QStringLiteral("order by"), Qt::CaseInsensitive).size());
}

struct ModuleUserGuard {
    QString usuario = gStUsuario;
    ~ModuleUserGuard() { gStUsuario = usuario; }
};

class ReportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.db->connection().startTransaction();
        for (const char *sql : kFilas)
            m.db->exec(QString::fromUtf8(sql));
        m.db->connection().commit();
        home.writeFile(QStringLiteral("Version/textos.ini"), "[GRILLA]\n");
        InicializarMontoEscrito();

        form = std::make_unique<TFrmNmTalqo>();
        form->show();
        // The login takes the user from the host strings, which are empty here.
        gStUsuario = QStringLiteral("PRUEBA");
        // After the show: the login installs its own hook and finds no server here.
        Application::instance().setOnException(
            [this](QObject *, std::exception_ptr e) { errores << exceptionMessage(e); }, form.get());
        errores.clear();
        dialogs.clear();
        previo = report::PreviewWindow::setShowHook([this](report::PreviewWindow &w) {
            const QString file = dir.filePath(QStringLiteral("vista%1.pdf").arg(pdfs.size() + 1));
            w.exportToPdf(file);
            pdfs << file;
            w.closePreview();
        });
    }

    void TearDown() override
    {
        report::PreviewWindow::setShowHook(previo);
        form.reset();
        InicializarMontoEscrito();
    }

    // "Datos" with July 2024, Desprendible and every payroll type, first number 1.
    void datos()
    {
        form->EdtFecInic->setText(QStringLiteral("01/07/2024"));
        form->EdtFecTerm->setText(QStringLiteral("31/07/2024"));
        form->EdtFecImpr->setText(QStringLiteral("05/08/2024"));
        form->ChcBoxDesprendible->setChecked(true);
        for (QCheckBox *c : form->GrpBoxtip_nomi->findChildren<QCheckBox *>())
            c->setChecked(true);
        form->EdtSecuencial->setText(QStringLiteral("1"));
        form->BtnDatos->click();
        ASSERT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    }

    // The user's selection: the contracts made for these tests.
    void seleccionar(const QString &desde = QStringLiteral("4000"), const QStringList &orden = {})
    {
        form->DBQbe1->Seleccionar({QbeCondicion{QStringLiteral("cod_empl"), QbeCondicion::MayorIgual, desde}}, orden);
    }

    // Runs a report command with the layout and the order chosen; the PDF of the preview it
    // showed, or an empty text when none showed.
    QString correr(int reporte, int orden, QObject *comando = nullptr)
    {
        form->RdGrpReporte->setItemIndex(reporte);
        form->RdGrpOrden->setItemIndex(orden);
        const qsizetype antes = pdfs.size();
        if (!comando)
            comando = form->BitBtnPrelimin;
        if (auto *b = qobject_cast<QAbstractButton *>(comando))
            b->click();
        else
            qobject_cast<QAction *>(comando)->trigger();
        return pdfs.size() > antes ? pdfs.last() : QString();
    }

    QString comando() const { return m.dtm.QryNmContr->commandText(); }

    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    SuiteHomeGuard home;
    FormatSettingsGuard formato{colombia()};
    ModuleUserGuard usuario;
    PayslipModules m{PayslipDb::sqlite()};
    std::unique_ptr<TFrmNmTalqo> form;
    QStringList errores;
    QStringList pdfs;
    QTemporaryDir dir;
    report::PreviewWindow::ShowHook previo;
};

TEST_F(ReportRun, WithoutSelectedEmployeesEveryCommandStopsAndChangesNothing)
{
    struct Caso {
        const char *name;
        std::function<void()> preparar;
    } casos[] = {
        {"parameter state: the employees closed", [] {}},
        {"after Datos, before a selection", [this] { datos(); }},
        {"a selection without rows", [this] {
             datos();
             seleccionar(QStringLiteral("999999"));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        errores.clear();
        c.preparar();
        const QString texto = comando();
        m.dtm.gByOrden = 9;
        QList<QObject *> comandos{form->PresentacinPreliminar1, form->Imprimir1};
        if (form->BitBtnPrelimin->isEnabled())
            comandos << form->BitBtnPrelimin << form->BitBtnImprimir;
        for (QObject *o : comandos) {
            SCOPED_TRACE(o->objectName().toStdString());
            errores.clear();
            EXPECT_TRUE(correr(0, 3, o).isEmpty());
            EXPECT_EQ(errores, QStringList{kSinSeleccion});
            EXPECT_EQ(comando(), texto);
            EXPECT_EQ(m.dtm.gByOrden, 9);
            EXPECT_FALSE(m.dtm.QryGnEmpre->active());
        }
        form->BtnParametros->click();
    }
}

TEST_F(ReportRun, TheFourCommandsShowTheSamePages)
{
    datos();
    seleccionar();
    for (int reporte : {0, 1, 2}) {
        SCOPED_TRACE(reporte);
        const QString preliminar = correr(reporte, 0, form->BitBtnPrelimin);
        ASSERT_FALSE(preliminar.isEmpty()) << errores.join(u'\n').toStdString();
        const QString texto = pdfText(preliminar);
        EXPECT_GT(pdfInfo(preliminar).pages, 0);
        for (QObject *o : std::initializer_list<QObject *>{form->BitBtnImprimir, form->PresentacinPreliminar1,
                                                           form->Imprimir1}) {
            SCOPED_TRACE(o->objectName().toStdString());
            const QString pdf = correr(reporte, 0, o);
            ASSERT_FALSE(pdf.isEmpty());
            EXPECT_EQ(pdfText(pdf), texto);
        }
    }
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
}

// One run after another on the same selection: each replaces the clause of the run before.
TEST_F(ReportRun, EachOrderSortsThePayslipsAndReplacesTheLastRunsClause)
{
    datos();
    seleccionar();
    const QString seleccion = comando();
    struct Caso {
        int orden;
        QString clausula;
        std::span<const char *const> nombres;
        QString titulo;  // the caption over the centre of every stub
        QString centro;  // the first stub's centre
    } casos[] = {
        {0, QStringLiteral("order by a.cod_empl, b.ape_empl, b.nom_empl"), kOrdenIdentificacion,
         QStringLiteral("Centro de Costos"), QStringLiteral("CENTRO CUARENTA Y UNO")},
        {4,
         QStringLiteral("order by a.cod_niv1, a.cod_niv2, a.cod_niv3,          a.cod_niv4, a.cod_niv5, a.cod_niv6,"
                        "          a.cod_niv7, a.rmt_nive, b.ape_empl, b.nom_empl"),
         kOrdenDependencia, QStringLiteral("Dependencia"), QStringLiteral("GERENCIA")},
        {1, QStringLiteral("order by b.ape_empl, b.nom_empl"), kOrdenAlfabetico, QStringLiteral("Centro de Costos"),
         QStringLiteral("CENTRO CUARENTA Y UNO")},
        {2, QStringLiteral("order by a.cod_cenp, b.ape_empl, b.nom_empl"), kOrdenCentroPago,
         QStringLiteral("Centro de Costos"), QStringLiteral("CENTRO CUARENTA Y UNO")},
        {3, QStringLiteral("order by a.cod_ccos, b.ape_empl, b.nom_empl"), kOrdenCentroCosto,
         QStringLiteral("Centro de Costos"), QStringLiteral("CENTRO CUARENTA Y UNO")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.orden);
        const QString pdf = correr(0, c.orden);
        ASSERT_FALSE(pdf.isEmpty()) << errores.join(u'\n').toStdString();
        // Before the clause: the selection's text and the line breaks that ended it.
        const QString texto = comando();
        ASSERT_TRUE(texto.endsWith(u'\n' + c.clausula)) << texto.toStdString();
        EXPECT_EQ(texto.left(texto.size() - c.clausula.size()).trimmed(), seleccion);
        EXPECT_EQ(lineasOrden(texto), 1);
        EXPECT_EQ(m.dtm.gByOrden, c.orden);

        QStringList stubs = unaLinea(pdfText(pdf)).split(QStringLiteral("EMPRESA SIETE"));
        stubs.removeFirst();
        ASSERT_EQ(stubs.size(), qsizetype(c.nombres.size()));
        QStringList orden;
        for (qsizetype i = 0; i < stubs.size(); ++i) {
            for (const char *nombre : c.nombres)
                if (stubs[i].contains(QLatin1String(nombre)))
                    orden << QLatin1String(nombre);
            EXPECT_TRUE(stubs[i].contains(c.titulo)) << stubs[i].toStdString();
        }
        EXPECT_EQ(orden, QStringList(c.nombres.begin(), c.nombres.end()));
        EXPECT_TRUE(stubs[0].contains(c.centro)) << stubs[0].toStdString();
    }
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
}

// Whatever order the text holds, in whatever letter case, the text before it stays as it is
// and the chosen clause becomes its only one.
TEST_F(ReportRun, TheFirstOrderByInAnyLetterCaseIsCutAndTheClauseAddedAsTheLastLine)
{
    datos();
    struct Caso {
        const char *name;
        QStringList orden;    // the selection button's order
        QString agregado;     // a line added to the selection's text
    } casos[] = {
        {"none", {}, {}},
        {"the selection button's ORDER BY", {QStringLiteral("nom_empl")}, {}},
        {"lower case, on a line of its own", {}, QStringLiteral("order by a.cod_empl desc")},
        {"mixed case after blanks", {}, QStringLiteral("   Order By b.nom_empl desc, b.ape_empl")},
    };
    const QString clausula = QStringLiteral("order by b.ape_empl, b.nom_empl");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        seleccionar(QStringLiteral("4000"), c.orden);
        if (!c.agregado.isEmpty()) {
            m.dtm.QryNmContr->close();
            m.dtm.QryNmContr->sql().append(c.agregado);
            m.dtm.QryNmContr->open();
        }
        const QString antes = comando();
        const qsizetype p = antes.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
        const QString esperado = (p < 0 ? antes : antes.left(p)) + u'\n' + clausula;

        ASSERT_FALSE(correr(0, 1).isEmpty()) << errores.join(u'\n').toStdString();
        EXPECT_EQ(comando(), esperado);
        EXPECT_EQ(lineasOrden(comando()), 1);
        // The selection's bound value survived the new text.
        EXPECT_EQ(m.dtm.QryNmContr->recordCount(), 8);
    }
}

// The page texts of the employee list: the centre's name, the lines of the contracts that have
// concept rows (code, name, entity, net) and the centre's footer with both counts.
const char *const kListado[] = {
    "CENTRO CUARENTA Y UNO "
    "4008 ARANGO ANA $250.000,00 "
    "4002 ARANGO LUIS -$30.000,00 "
    "4001 ZAPATA ANA BANCO SIETE $900.000,00 "
    "CENTRO CUARENTA Y UNO 4 3",
    "SIN DESPRENDIBLES SIN DESPRENDIBLES 2 0",
    "CENTRO CON UN NOMBRE DE MAS DE TREI "
    "4006 MEJIA ROSA CORPORACION TRES $500.000,00 "
    "CENTRO CON UN NOMBRE DE MAS DE TREI 1 1",
    "NO EXISTE BASE DE DATOS "
    "4007 OSORIO PEDRO $400.000,00 "
    "NO EXISTE BASE DE DATOS 1 1",
};

const char *const kConsolidado = "CENTRO CUARENTA Y UNO 4 3 "
                                 "SIN DESPRENDIBLES 2 0 "
                                 "CENTRO CON UN NOMBRE DE MAS DE TREI 1 1 "
                                 "NO EXISTE BASE DE DATOS 1 1";

// A page's text between its column titles and its footer, and both of those.
struct Pagina {
    QString encabezado, cuerpo, pie;
};

Pagina partir(const QString &pagina, const QString &titulos)
{
    const QString t = unaLinea(pagina);
    const qsizetype inicio = t.indexOf(titulos);
    const qsizetype pie = t.indexOf(QStringLiteral("PramiX:"));
    if (inicio < 0 || pie < inicio)
        return {t, {}, {}};
    return {t.left(inicio).trimmed(), t.mid(inicio + titulos.size(), pie - inicio - titulos.size()).trimmed(),
            t.mid(pie)};
}

TEST_F(ReportRun, TheEmployeeListGivesEachCentreAPageWithItsOwnCountsWhateverTheOrder)
{
    datos();
    seleccionar();
    for (int orden : {0, 1, 4}) {
        SCOPED_TRACE(orden);
        const QString pdf = correr(1, orden);
        ASSERT_FALSE(pdf.isEmpty()) << errores.join(u'\n').toStdString();
        EXPECT_EQ(pdfInfo(pdf).pages, 4);
        const QStringList paginas = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(paginas.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            const Pagina p = partir(paginas[i], QStringLiteral("Nombres Neto Firma"));
            EXPECT_EQ(p.encabezado, QStringLiteral("EMPRESA SIETE NIT: 900100200 Empleados Centros de Costo Periodo "
                                                   "De 01/jul/2024 al 31/jul/2024 Fecha de Impresión: 05/08/2024"));
            EXPECT_EQ(p.cuerpo, QString::fromUtf8(kListado[i]));
            EXPECT_EQ(p.pie, QStringLiteral("PramiX: ZNmTalqo Usuario: PRUEBA Brinmoor"));
        }
        EXPECT_TRUE(comando().endsWith(QStringLiteral("\nORDER BY A.COD_CCOS, B.APE_EMPL, B.NOM_EMPL")));
        EXPECT_EQ(lineasOrden(comando()), 1);
        EXPECT_EQ(m.dtm.gByOrden, 4);
    }
}

TEST_F(ReportRun, TheConsolidationGivesEachCentreALineWithItsOwnCountsWhateverTheOrder)
{
    datos();
    seleccionar();
    for (int orden : {0, 1, 2}) {
        SCOPED_TRACE(orden);
        const QString pdf = correr(2, orden);
        ASSERT_FALSE(pdf.isEmpty()) << errores.join(u'\n').toStdString();
        EXPECT_EQ(pdfInfo(pdf).pages, 1);
        const Pagina p = partir(pdfText(pdf), QStringLiteral("Centro de Costo Empleados Desprendibles Responsable"));
        EXPECT_EQ(p.encabezado, QStringLiteral("EMPRESA SIETE NIT: 900100200 Consolidado Centros de Costo Periodo "
                                               "De 01/jul/2024 al 31/jul/2024 Fecha de Impresión: 05/08/2024"));
        EXPECT_EQ(p.cuerpo, QString::fromUtf8(kConsolidado));
        EXPECT_EQ(p.pie, QStringLiteral("PramiX: ZNmTalqo Usuario: PRUEBA Brinmoor"));
        EXPECT_EQ(m.dtm.gByOrden, 4);
    }
}

// Every band, cell and rule of both layouts as the prepared pages hold them.
TEST_F(ReportRun, PagesMatchReference)
{
    datos();
    seleccionar();
    ASSERT_FALSE(correr(1, 0).isEmpty()) << errores.join(u'\n').toStdString();
    expectGolden(QStringLiteral("listado-empleados"), m.dtm.frxRptRdemp->preparedPages().dump());
    ASSERT_FALSE(correr(2, 0).isEmpty()) << errores.join(u'\n').toStdString();
    expectGolden(QStringLiteral("consolidado-centros"), m.dtm.frxRptRdcon->preparedPages().dump());
}

// The consolidation's centres follow one another on as many pages as they need.
TEST_F(ReportRun, TheConsolidationContinuesOnTheNextPageWithItsHeaders)
{
    m.db->connection().startTransaction();
    for (int c = 100; c < 160; ++c) {
        m.db->exec(QStringLiteral("insert into gn_ccost (cod_empr, cod_ccos, nom_ccos) values (7, %1, 'CENTRO %1')")
                       .arg(c));
        m.db->exec(QStringLiteral("insert into bi_emple (cod_empr, cod_empl, nom_empl, ape_empl) values "
                                  "(7, %1, 'N', 'A')")
                       .arg(5000 + c));
        m.db->exec(QStringLiteral("insert into nm_contr (cod_empr, cod_empl, nro_cont, ind_acti, cod_ccos, "
                                  "for_pago) values (7, %1, 'X', 'A', %2, 'D')")
                       .arg(5000 + c)
                       .arg(c));
    }
    m.db->connection().commit();
    datos();
    seleccionar(QStringLiteral("5100"));
    const QString pdf = correr(2, 0);
    ASSERT_FALSE(pdf.isEmpty()) << errores.join(u'\n').toStdString();
    const QStringList paginas = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    QStringList centros;
    for (const QString &pagina : paginas) {
        const Pagina p = partir(pagina, QStringLiteral("Centro de Costo Empleados Desprendibles Responsable"));
        EXPECT_TRUE(p.encabezado.startsWith(QStringLiteral("EMPRESA SIETE"))) << p.encabezado.toStdString();
        EXPECT_TRUE(p.pie.startsWith(QStringLiteral("PramiX: ZNmTalqo"))) << p.pie.toStdString();
        centros += p.cuerpo.split(QStringLiteral(" 1 0"), Qt::SkipEmptyParts);
    }
    QStringList esperados;
    for (int c = 100; c < 160; ++c)
        esperados << QStringLiteral("CENTRO %1").arg(c);
    for (QString &c : centros)
        c = c.trimmed();
    EXPECT_EQ(centros, esperados);
}

TEST_F(ReportRun, AServerErrorStopsTheRunAtTheHookAndNoLayoutIsShown)
{
    struct Caso {
        const char *provider;
        int reporte;
        const char *noPedido; // a provider that the failed step would have reached next
    } casos[] = {
        {"DtsPNmContr", 0, "DtsPGnEmpre"},  // re-opening the employees in the chosen order
        {"DtsPGnEmpre", 0, "DtsPGnCcost"},  // the company datasets, in their order
        {"DtsPGnCcost", 1, "DtsPNiveles"},
        {"DtsPNiveles", 2, "DtsPBiCargo"},
        {"DtsPNmParco", 0, nullptr},
        {"DtsPNmEntid", 1, nullptr},        // the payment entity, inside the employee list
        {"DtsPNmAcumu", 2, nullptr},        // the concept rows, opened at every move to an employee
    };
    datos();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.provider);
        seleccionar();
        // Every company dataset opens again in this run.
        for (SClientDataSet *ds : {m.dtm.QryGnEmpre, m.dtm.QryGnCcost, m.dtm.QryNiveles, m.dtm.QryBiCargo,
                                   m.dtm.QryNmParco, m.dtm.QryNmEntid})
            ds->close();
        m.server.server().setProvider(QString::fromLatin1(c.provider),
                                      [](const QString &, const QList<ProviderParam> &) -> DataTable {
                                          throw DatabaseError(QStringLiteral("Falla del servidor de prueba"));
                                      });
        m.server.clearRequests();
        errores.clear();
        EXPECT_TRUE(correr(c.reporte, 0).isEmpty());
        EXPECT_EQ(errores, QStringList{QStringLiteral("Falla del servidor de prueba")});
        if (c.noPedido) {
            EXPECT_EQ(m.requests(c.noPedido), 0);
        }
        m.server.server().setSqlProvider(QString::fromLatin1(c.provider), &m.db->connection());
    }
    EXPECT_TRUE(pdfs.isEmpty());
}

// The two handlers answer from the current rows; the names are matched exactly.
TEST_F(ReportRun, TheSummaryHandlersAnswerTheirOwnNamesOnly)
{
    datos();
    seleccionar();
    ASSERT_FALSE(correr(1, 0).isEmpty()) << errores.join(u'\n').toStdString();
    m.irAContrato(4001, QStringLiteral("K41A"));
    const Variant intacto(QStringLiteral("intacto"));
    struct Caso {
        const char *name;
        QString emp;  // the employee list's answer; "intacto" when it leaves the value alone
        QString con;  // the consolidation's
    } casos[] = {
        {"gDtFecImpr", QStringLiteral("05/08/2024"), QStringLiteral("05/08/2024")},
        {"gDtFecInic", QStringLiteral("01/07/2024"), QStringLiteral("01/07/2024")},
        {"gDtFecFina", QStringLiteral("31/07/2024"), QStringLiteral("31/07/2024")},
        {"gStCentroHead", QStringLiteral("CENTRO CUARENTA Y UNO"), QStringLiteral("intacto")},
        {"gStCentro", QStringLiteral("intacto"), QStringLiteral("CENTRO CUARENTA Y UNO")},
        {"gInAcumRecord", QStringLiteral("2"), QStringLiteral("2")},
        {"gStEntPension", QStringLiteral("BANCO SIETE"), QStringLiteral("intacto")},
        {"gStDateFormat", QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy")},
        {"gSmCodEmpr", QStringLiteral("7"), QStringLiteral("7")},
        {"gStCodUsua", QStringLiteral("PRUEBA"), QStringLiteral("PRUEBA")},
        {"gStNomProg", QStringLiteral("ZNmTalqo"), QStringLiteral("ZNmTalqo")},
        {"gstcentrohead", QStringLiteral("intacto"), QStringLiteral("intacto")},
        {"gDoPorRet", QStringLiteral("intacto"), QStringLiteral("intacto")},
        {"gExSecuenc", QStringLiteral("intacto"), QStringLiteral("intacto")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        Variant emp = intacto, con = intacto;
        m.dtm.frxRptRdempGetValue(QLatin1String(c.name), emp);
        m.dtm.frxRptRdconGetValue(QLatin1String(c.name), con);
        EXPECT_EQ(VarToStr(emp), c.emp);
        EXPECT_EQ(VarToStr(con), c.con);
    }
}

// The net walks the concept rows from the current one to the last, and leaves them there.
TEST_F(ReportRun, TheNetIsEarningsMinusEverythingElseFromTheCurrentRow)
{
    // 4009: SUELDO 300,000 and a concept of type "P", neither earnings nor "D", of 40,000.
    for (const char *sql :
         {"insert into nm_conce (cod_empr, cod_conc, nom_conc, tip_conc) values (7, 95, 'PROVISION', 'P')",
          "insert into bi_emple (cod_empr, cod_empl, nom_empl, ape_empl) values (7, 4009, 'LUZ', 'ROJAS')",
          "insert into nm_contr (cod_empr, cod_empl, nro_cont, ind_acti, cod_ccos, for_pago) values "
          "(7, 4009, 'K41E', 'A', 41, 'D')",
          "insert into nm_preno (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
          "can_acum, val_acum) values (7, 4009, 'K41E', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 300000), "
          "(7, 4009, 'K41E', '2024-07-15 00:00:00', 'N', 95, 95, 0, 1, 40000)"})
        m.db->exec(QString::fromUtf8(sql));
    datos();
    seleccionar();
    ASSERT_FALSE(correr(1, 0).isEmpty()) << errores.join(u'\n').toStdString();
    struct Caso {
        double empleado;
        const char *contrato;
        double neto;
    } casos[] = {{4001, "K41A", 900000}, {4002, "K41B", -30000}, {4003, "K41C", 0}, {4008, "K41D", 250000},
                 {4009, "K41E", 260000}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contrato);
        m.irAContrato(c.empleado, QLatin1String(c.contrato));
        Variant neto;
        m.dtm.frxRptRdempGetValue(QStringLiteral("gExNeto"), neto);
        EXPECT_EQ(neto.toDouble(), c.neto);
        EXPECT_TRUE(m.dtm.QryNmAcumu->eof());
    }
    // From the second row on, the first is left out.
    m.irAContrato(4001, QStringLiteral("K41A"));
    m.dtm.QryNmAcumu->next();
    Variant neto;
    m.dtm.frxRptRdempGetValue(QStringLiteral("gExNeto"), neto);
    EXPECT_EQ(neto.toDouble(), -100000);
}

} // namespace
