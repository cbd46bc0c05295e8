// The payslip layout run as the report run does it, read back from the prepared pages and from
// the PDF the engine exports.

#include "DesprendiblesFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/FontLibrary.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/TextObject.h"
#include "support/PdfReader.h"
#include "support/PgCluster.h"

#include <cmath>

using namespace pramix;
using namespace pramix::test;
using pramix::report::PageItem;

namespace {

// Height of one concept row in millimetres: 12.09 px at 96 px per inch, so 12.09 * 25.4 / 96 =
// 3.199 mm. The band test divides a filler's height by it to get the number of missing rows, so it
// has to follow the row height of the layout.
constexpr double kFila = 12.09 * 25.4 / 96.0;

// Fragments that must appear in this order in a text (blanks between them are free).
void expectInOrder(const QString &text, const QStringList &fragments)
{
    // The search for each fragment starts where the previous match ended, so two equal fragments
    // need two occurrences in the text.
    qsizetype from = 0;
    for (const QString &f : fragments) {
        const qsizetype at = text.indexOf(f, from);
        if (at < 0) {
            // A non-fatal failure, then return: without a position for this fragment the order of
            // the following ones cannot be judged.
            ADD_FAILURE() << "missing, or out of order: \"" << f.toStdString()
                          << "\"\n  in: " << text.toStdString();
            return;
        }
        from = at + f.size();
    }
}

// ---- The stubs' bands: header H, rows R<n>, filler C<missing rows>, footer F ----

struct BandCase
{
    // Also becomes part of the test's name, so it has to be unique within the table and hold only
    // letters and digits.
    const char *name;
    const char *empleados;
    // Expected tokens in page order, one blank apart. "H R16 F H R1 C15 F" is one contract on two
    // stubs: 16 rows, then one row padded by a filler 15 rows high.
    const char *bands;
};

// gtest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BandCase &c, std::ostream *os)
{
    *os << c.name;
}

class PayslipBands : public ::testing::TestWithParam<BandCase>
{
};

// Flattens the prepared pages into one string of tokens. Rows are only counted as they pass; the
// count turns into R<n> when a band of another name arrives. The counters live outside the page
// loop, so a page break by itself adds no token.
TEST_P(PayslipBands, PadAndBreakTheStubs)
{
    const BandCase &c = GetParam();
    PayslipLayoutRun run;
    run.preparar({QString::fromLatin1(c.empleados)});
    const report::PreparedPages &pages = run.dtm.frxRptRddnp->preparedPages();

    QStringList bands;
    int rows = 0;
    // Height of the filler being read, or negative while none is open.
    double filler = -1;
    int fillerLines = 0;
    // Ends the open filler, if there is one, and checks its line count. It has to run at every
    // band mark and once more after the last page, or a filler at the very end would go unchecked.
    auto closeFiller = [&] {
        if (filler >= 0) {
            EXPECT_EQ(fillerLines, 8) << "column lines of the filler";
        }
        filler = -1;
    };
    for (int p = 0; p < pages.count(); ++p) {
        pages.forEachItem(p, [&](const PageItem &item) {
            if (const auto *b = std::get_if<report::BandMark>(&item)) {
                closeFiller();
                const QString name = pages.name(b->band);
                if (name == u"DetailData1") {
                    ++rows;
                    // The early return leaves the row count open, so 16 rows in succession give
                    // one R16 and not 16 tokens.
                    return;
                }
                // Zero rows give no token: a stub without concepts reads "H F" and not "H R0 F".
                if (rows > 0)
                    bands << QStringLiteral("R%1").arg(rows);
                rows = 0;
                if (name == u"GroupHeader2") {
                    bands << QStringLiteral("H");
                } else if (name == u"GroupFooter2") {
                    bands << QStringLiteral("F");
                } else if (name == u"Child1") {
                    // Turns the height back into rows: about 47.98 mm over 3.199 mm gives C15.
                    // Rounding absorbs small errors in the stored height.
                    bands << QStringLiteral("C%1").arg(std::lround(b->height / kFila));
                    filler = b->height;
                    fillerLines = 0;
                }
            } else if (const auto *l = std::get_if<report::LineItem>(&item); l && filler >= 0) {
                // Lines met while no filler is open belong to other bands and are left out of the
                // count.
                ++fillerLines;
                EXPECT_NEAR(std::abs(l->y2 - l->y1), filler, 0.02) << "a filler line runs its full height";
            }
        });
    }
    closeFiller();
    EXPECT_EQ(bands.join(u' '), QString::fromLatin1(c.bands));
}

// In every stub with a filler, rows plus filler make 16: R1 C15, R4 C12, R8 C8. Forty rows split
// as 16 + 16 + 8, so only the third stub is padded.
const BandCase kBandCases[] = {
    // Header and footer only: no rows, no filler.
    {"NoRows", "3010", "H F"},
    {"OneRowPaddedBy15", "3060", "H R1 C15 F"},
    {"FourRowsPaddedBy12", "3030", "H R4 C12 F"},
    // The 16th row closes the stub; the continuation has no rows and no filler.
    {"SixteenRows", "3016", "H R16 F H F"},
    {"SeventeenRows", "3017", "H R16 F H R1 C15 F"},
    {"ThirtyTwoRows", "3032", "H R16 F H R16 F"},
    // Beyond 32 rows a stub closes after every further 16 rows while rows remain.
    {"ThirtyThreeRows", "3033", "H R16 F H R16 F H R1 C15 F"},
    {"FortyRows", "3040", "H R16 F H R16 F H R8 C8 F"},
    // Consecutive contracts each start their own stub.
    {"Contracts", "3010, 3020, 3060", "H F H R16 F H R4 C12 F H R1 C15 F"},
};

INSTANTIATE_TEST_SUITE_P(PayslipLayout, PayslipBands, ::testing::ValuesIn(kBandCases),
                         [](const auto &param) { return std::string(param.param.name); });

// ---- The PDF's text, stub by stub ----

struct PdfCase
{
    const char *name;
    PayslipLayoutRun::Options options;
    // The number of entries has to equal the number of stubs in the PDF, while the fragments of
    // one stub may cover just part of its text.
    std::vector<QStringList> stubs; // fragments of each stub, in order
};

void PrintTo(const PdfCase &c, std::ostream *os)
{
    *os << c.name;
}

// Decodes UTF-8 because some fragments hold accented letters, which Latin-1 decoding would split
// into two wrong characters.
QStringList frag(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The braces fill the options by position, so the order here must follow that of the members. The
// effect of incFijo shows on contract 3011: its salary reads $2.100.000,00 with it and
// $2.000.000,00 without it.
PayslipLayoutRun::Options opciones(const char *empleados, qint16 orden = 0, const char *tabla = "nm_preno",
                                   long double secuencia = 1, bool incFijo = true)
{
    return {QString::fromLatin1(empleados), orden, QString::fromLatin1(tabla), secuencia, incFijo};
}

// Placed first in a stub's list, it moves the search past the heading, so the stub number is
// looked for only after it.
const char *const kCabecera = "Comprobante de Nómina No";

// Text inside one fragment has to be contiguous in the stub, while anything may stand between two
// fragments. That is how "TOTALES Neto a Pagar" in a single fragment proves that a continued stub
// prints no totals.
std::vector<PdfCase> pdfCases()
{
    // Totals cover the whole contract and appear on its last stub: FortyRows shows 200.000 less
    // 20.000, a net of 180.000, on the third. BalancesOnPrePayroll earns 25.000 + 60.000 = 85.000
    // against deductions of 50.000 + 80.000 = 130.000, hence MENOS and -45.000. A continuation
    // takes its own number: starting at 100, contract 3020 uses 101 and 102, and the next contract
    // 103.
    return {
        {"ContractWithoutRowsTakesANumber",
         opciones("3010, 3011"),
         {frag({kCabecera, "1", "FILAS CERO 3010",
                "DESCRIPCION CONCEPTO CANTIDAD UNIDAD DEVENGADO DEDUCIDO SALDOS "
                "Total Conceptos: TOTALES 0,00 0,00 Neto a Pagar CERO PESOS MCTE $0,00"}),
          frag({kCabecera, "2", "FILAS DOS 3011"})}},
        {"HeaderOfAStub",
         opciones("3011"),
         {frag({kCabecera, "1", "NIT: 900100200", "Periodo De 01/jul/2024 al 31/jul/2024",
                "Ent. Salud SALUD CINCO", "Fecha de Impresión: 05/08/2024", "Ent. Pensión FONDO DOS",
                "Procedimiento 1", "Ent. Cesantias CESANTIAS SEIS", "Retención (%) 4,50", "Banco BANCO SIETE",
                "Cuenta 111-222", "Nombres Identificación FILAS DOS 3011",
                "Código Cargo Centro de Costos Sueldo Mensual",
                // The centre's name cut to 35 characters.
                "GER GERENTE CENTRO DE COSTOS DE ADMINISTRACION $2.100.000,00",
                "DESCRIPCION CONCEPTO CANTIDAD UNIDAD DEVENGADO DEDUCIDO SALDOS",
                "10 SUELDO 30 DIAS 1.500.000,00", "90 RETENCION 4,5 % 0,00",
                "Total Conceptos: TOTALES 1.500.000,00 0,00",
                "Neto a Pagar UN MILLON QUINIENTOS MIL PESOS MCTE ***** $1.500.000,00"})}},
        {"SalaryWithoutFixedConcepts",
         opciones("3011, 3050", 0, "nm_preno", 1, false),
         {frag({"FILAS DOS 3011", "ADMINISTRACION $2.000.000,00"}),
          frag({"REFERENCIAS SIN 3050", "NO EXISTE BASE DE DATOS $0,00"})}},
        {"SixteenRows",
         opciones("3016"),
         {frag({kCabecera, "1", "100 CONCEPTO 100 1 10.000,00",
                "115 CONCEPTO 115 1 1.000,00 "
                "Total Conceptos: TOTALES Neto a Pagar"}),
          frag({kCabecera, "2", "FILAS DIECISEIS 3016",
                "SALDOS Total Conceptos: TOTALES 80.000,00 8.000,00 "
                "Neto a Pagar SETENTA Y DOS MIL PESOS MCTE ***** $72.000,00"})}},
        {"SeventeenRows",
         opciones("3017"),
         {frag({kCabecera, "1", "115 CONCEPTO 115 1 1.000,00 Total Conceptos: TOTALES Neto a Pagar"}),
          frag({kCabecera, "2",
                "SALDOS 116 CONCEPTO 116 1 10.000,00 Total Conceptos: TOTALES 90.000,00 8.000,00 "
                "Neto a Pagar OCHENTA Y DOS MIL PESOS MCTE ***** $82.000,00"})}},
        {"FortyRows",
         opciones("3040"),
         {frag({kCabecera, "1", "SALDOS 100 CONCEPTO",
                "115 CONCEPTO 115 1 1.000,00 Total Conceptos: TOTALES Neto a Pagar"}),
          frag({kCabecera, "2", "SALDOS 116 CONCEPTO",
                "131 CONCEPTO 131 1 1.000,00 Total Conceptos: TOTALES Neto a Pagar"}),
          frag({kCabecera, "3", "SALDOS 132 CONCEPTO",
                "139 CONCEPTO 139 1 1.000,00 Total Conceptos: TOTALES "
                "200.000,00 20.000,00 Neto a Pagar CIENTO OCHENTA MIL PESOS MCTE ***** $180.000,00"})}},
        // Three contracts from 100, the second with 20 rows.
        {"NumbersFromTheFirstNumber",
         opciones("3011, 3020, 3030", 0, "nm_preno", 100),
         {frag({kCabecera, "100", "FILAS DOS 3011"}), frag({kCabecera, "101", "FILAS VEINTE 3020"}),
          frag({kCabecera, "102", "FILAS VEINTE 3020", "119 CONCEPTO 119"}),
          frag({kCabecera, "103", "FILAS CUATRO 3030"})}},
        // The balance before this payroll's deduction; the health concept shows its days even
        // with a quantity; a quantity of 0 shows nothing.
        {"BalancesOnPrePayroll",
         opciones("3030, 3031"),
         {frag({"20 HORAS EXTRA DIURNAS 2,5 HORAS 25.000,00", "50 PRESTAMO 1 50.000,00 250.000,00",
                "60 AUXILIO 60.000,00", "80 APORTE SALUD 30 DIAS 80.000,00",
                "Total Conceptos: TOTALES 85.000,00 130.000,00",
                "Neto a Pagar MENOS CUARENTA Y CINCO MIL PESOS MCTE ***** -$45.000,00"}),
          frag({"NOVEDAD SIN 3031", "50 PRESTAMO 1 10.000,00 0,00"})}},
        // Only type "I" is earnings: a concept of any other type is deducted.
        {"AnyTypeButEarningsIsADeduction",
         opciones("3080"),
         {frag({"10 SUELDO 30 DIAS 100.000,00", "95 PROVISION 1 30.000,00",
                "Total Conceptos: TOTALES 100.000,00 30.000,00",
                "Neto a Pagar SETENTA MIL PESOS MCTE ***** $70.000,00"})}},
        {"NoBalancesOnPostedPayroll",
         opciones("3030", 0, "nm_acumu"),
         {frag({"SALDOS 50 PRESTAMO 1 50.000,00 Total Conceptos: TOTALES 0,00 50.000,00"})}},
        {"CostCentreCaption",
         opciones("3031"),
         {frag({"Código Cargo Centro de Costos Sueldo Mensual JEF JEFE DEL AREA DE GESTION HUMANA NORTE VENTAS $900.000,00"})}},
        {"DependencyCaption",
         opciones("3011, 3031, 3050", 4),
         {frag({"Código Cargo Dependencia Sueldo Mensual GER GERENTE GERENCIA $2.100.000,00"}),
          frag({"Dependencia Sueldo Mensual JEF JEFE DEL AREA DE GESTION HUMANA NORTE DIRECCION NACIONAL DE GESTION HUMAN "
                "$900.000,00"}),
          frag({"Dependencia Sueldo Mensual ZZZ NO EXISTE BASE DE DATOS NO ASIGNADO $50.000,00"})}},
        {"MissingJobCentreAndAccounts",
         opciones("3050"),
         {frag({"Ent. Salud Fecha de Impresión: 05/08/2024 Ent. Pensión Procedimiento 1 Ent. Cesantias "
                "Retención (%) "
                "0,00 Banco Cuenta Nombres",
                "ZZZ NO EXISTE BASE DE DATOS NO EXISTE BASE DE DATOS $50.000,00"})}},
        {"SameContractNumberTwoEmployees",
         opciones("3060, 3061"),
         {frag({kCabecera, "1", "IGUAL PRIMERO 3060", "10 SUELDO 30 DIAS 600.000,00", "$600.000,00"}),
          frag({kCabecera, "2", "IGUAL SEGUNDO 3061", "10 SUELDO 30 DIAS 610.000,00", "$610.000,00"})}},
        // The words wrap onto the cell's second line, all of them shown.
        {"LongAmountInWords",
         opciones("3070"),
         {frag({"Neto a Pagar NOVECIENTOS OCHENTA Y SIETE MILLONES SEISCIENTOS CINCUENTA Y CUATRO MIL "
                "TRESCIENTOS "
                "VEINTIUN PESOS CON NOVENTA Y NUEVE CENTAVOS MCTE ***** $987.654.321,99"})}},
    };
}

class PayslipPdf : public ::testing::TestWithParam<PdfCase>
{
};

TEST_P(PayslipPdf, ShowsTheStubs)
{
    // The skip comes before anything is prepared: without poppler there is no text to compare, and
    // the case is reported as skipped instead of passed.
    if (!popplerAvailable())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    const PdfCase &c = GetParam();
    PayslipLayoutRun run;
    const QStringList stubs = stubsOf(pdfText(run.pdf(c.options)));
    // Has to be fatal: the loop below indexes the stubs by the case's positions, and a shorter
    // list would be read past its end.
    ASSERT_EQ(stubs.size(), qsizetype(c.stubs.size())) << stubs.join(QStringLiteral("\n")).toStdString();
    for (std::size_t i = 0; i < c.stubs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stub " << i + 1);
        expectInOrder(stubs[qsizetype(i)], c.stubs[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(PayslipLayout, PayslipPdf, ::testing::ValuesIn(pdfCases()),
                         [](const auto &param) { return std::string(param.param.name); });

// ---- Pages ----

TEST(PayslipPages, TwoFullStubsPerLetterPage)
{
    if (!popplerAvailable())
        GTEST_SKIP() << "poppler's pdfinfo is not installed";
    PayslipLayoutRun run;
    // Each of these contracts fits on one stub, so four contracts make four stubs and, at two to a
    // page, two pages.
    const QString file = run.pdf(opciones("3011, 3050, 3060, 3061"));
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, 2);
    // Letter paper is 8.5 by 11 inches; at 72 points per inch that is 612 by 792.
    EXPECT_NEAR(info.widthPt, 612, 0.5);
    EXPECT_NEAR(info.heightPt, 792, 0.5);
    // Reading the pages one at a time rejects a split of three stubs and one, which the page count
    // alone would let through.
    EXPECT_EQ(stubsOf(pdfText(file, 1, 1)).size(), 2);
    EXPECT_EQ(stubsOf(pdfText(file, 2, 2)).size(), 2);
}

// Compares two sets of coordinates. Prepared items carry positions on the page, while the layout's
// cells are placed relative to their band and the left margin, so each cell is shifted by the
// margin and the band's top before the comparison.
TEST(PayslipPages, EveryTextStaysInsideItsCell)
{
    PayslipLayoutRun run;
    run.preparar(opciones("3010, 3011, 3017, 3030, 3031, 3050, 3060, 3070"));
    const report::PreparedPages &pages = run.dtm.frxRptRddnp->preparedPages();
    const report::Template &layout = run.dtm.frxRptRddnp->layout();
    const double left = layout.page().marginLeft;
    const double right = left + layout.page().printableWidth();
    int texts = 0;
    for (int p = 0; p < pages.count(); ++p) {
        // Holds the top of the last band mark seen. The vertical checks rest on it, so an item has
        // to come after the mark of its own band.
        double bandTop = 0;
        pages.forEachItem(p, [&](const PageItem &item) {
            if (const auto *b = std::get_if<report::BandMark>(&item)) {
                bandTop = b->top;
            } else if (const auto *t = std::get_if<report::TextItem>(&item)) {
                const QString name = pages.name(t->object);
                SCOPED_TRACE(qPrintable(name + QStringLiteral(": ") + t->text.toString()));
                const report::ReportObject *cell = layout.findObject(name);
                // Returns from the lambda only: the null cell is not dereferenced, and the walk
                // goes on with the next item.
                ASSERT_NE(cell, nullptr);
                const report::PageFont &font = pages.font(t->font);
                // The face gives a width per unit of font size; times the size that is points, and
                // 25.4 / 72 turns points into millimetres. A text 5 units wide at 8 pt takes 40
                // pt, or 14.11 mm.
                const double width = font.face().width(t->text) * font.size * 25.4 / 72.0;
                EXPECT_GE(t->x, left + cell->left() - 0.01);
                EXPECT_LE(t->x + width, left + cell->left() + cell->width() + 0.01);
                // Vertical positions grow down the page, so the baseline must lie beyond the
                // cell's top edge and not beyond its bottom edge.
                EXPECT_GT(t->baseline, bandTop + cell->top());
                EXPECT_LE(t->baseline, bandTop + cell->top() + cell->height() + 0.01);
                ++texts;
            } else if (const auto *l = std::get_if<report::LineItem>(&item)) {
                // A line may be stored from either end, hence the minimum and maximum of its two x
                // values.
                EXPECT_GE(std::min(l->x1, l->x2), left - 0.01);
                EXPECT_LE(std::max(l->x1, l->x2), right + 0.01);
            }
        });
    }
    // Keeps the test from passing on empty pages, where none of the checks in the lambda would
    // run.
    EXPECT_GT(texts, 400);
}

// Collects, in page order and with duplicates kept, the text of each item drawn by the named
// layout object.
QStringList textsOf(const report::PreparedPages &pages, const QString &object)
{
    QStringList texts;
    for (int p = 0; p < pages.count(); ++p)
        pages.forEachItem(p, [&](const PageItem &item) {
            if (const auto *t = std::get_if<report::TextItem>(&item); t && pages.name(t->object) == object)
                texts << t->text.toString();
        });
    return texts;
}

// Every band, cell and rule of two contracts, one continued, as the prepared pages hold them.
TEST(PayslipPages, MatchReference)
{
    PayslipLayoutRun run;
    run.preparar(opciones("3011, 3017"));
    // A wanted change to the layout shows up here as a difference too, and the stored reference
    // then has to be renewed along with it.
    expectGolden(QStringLiteral("desprendibles"), run.dtm.frxRptRddnp->preparedPages().dump());
}

TEST(PayslipPages, EachRunStartsAgainFromTheFirstNumber)
{
    PayslipLayoutRun run;
    run.preparar(opciones("3017, 3060", 0, "nm_preno", 7));
    // Contract 3017 has 17 rows and so two stubs, which take 7 and 8; contract 3060 follows with
    // 9.
    const QStringList numbers{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    EXPECT_EQ(textsOf(run.dtm.frxRptRddnp->preparedPages(), QStringLiteral("QRLNumComprobante")), numbers);
    // Kept as a string of its own, so the first result is still there to compare once the second
    // run has prepared its pages.
    const QString first = run.dtm.frxRptRddnp->preparedPages().dump();
    // Nothing of the script's state carries into the next run: numbers, totals, continuation.
    run.dtm.frxRptRddnp->PrepareReport(true);
    // A counter carried over from the first run would show here as 10, 11, 12.
    EXPECT_EQ(textsOf(run.dtm.frxRptRddnp->preparedPages(), QStringLiteral("QRLNumComprobante")), numbers);
    EXPECT_EQ(run.dtm.frxRptRddnp->preparedPages().dump(), first);
}

TEST(PayslipPages, PostgreSQLGivesTheSameText)
{
    PRAMIX_REQUIRE_PG(cluster);
    if (!popplerAvailable())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    // The list covers contracts without rows, with a continuation, with a negative net, with
    // missing job data and with wrapped words.
    const PayslipLayoutRun::Options todos = opciones("3010, 3011, 3017, 3030, 3031, 3050, 3060, 3061, 3070");
    PayslipLayoutRun sqlite;
    const QString expected = pdfText(sqlite.pdf(todos));
    PayslipLayoutRun postgres(PayslipDb::postgres());
    // The SQLite run is the reference, so a difference in row order, rounding or date text between
    // the two databases fails the comparison.
    EXPECT_EQ(pdfText(postgres.pdf(todos)), expected);
}

} // namespace
