// Report engine benchmark: prepares and exports N pages of payslip-like content (two stubs of a
// 46 mm header, 16 concept rows with their column rules and a footer per page) and compares the
// PDF export with plain cairo drawing the same content (cairo_show_text per run, a stroke per
// line). Each measurement runs in a child process so that its peak memory is its own.
//
//   pramix-bench-report [PAGES...]        default: 1000 10000; also holds 5000 prepared pages
//   pramix-bench-report --child MODE N    MODE: prepare, export, cairo, hold

#include "platform/core/NumberFormat.h"
#include "platform/report/FontLibrary.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/Report.h"
#include "platform/report/TextObject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cstdio>

using namespace pramix;
using namespace pramix::report;

namespace {

// Makes the JSON of one text object, positions in millimetres. The name and text go in as they
// are, so a quote in them must arrive already escaped for JSON.
QString cell(const QString &name, double left, double top, double width, const QString &text, bool bold = false,
             const char *align = "left", double height = 3.5)
{
    return QStringLiteral(R"({"type": "text", "name": "%1", "left": %2, "top": %3, "width": %4, "height": %5,
        "text": "%6", "hAlign": "%7", "wordWrap": false, "font": {"bold": %8}})")
        .arg(name)
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(text, QLatin1String(align), QLatin1String(bold ? "true" : "false"));
}

// A line object of width 0 is vertical; the table's column rules are made of these.
QString rule(const QString &name, double x, double top, double height)
{
    return QStringLiteral(R"({"type": "line", "name": "%1", "left": %2, "top": %3, "width": 0, "height": %4})")
        .arg(name)
        .arg(x)
        .arg(top)
        .arg(height);
}

// The x positions of the eight rules that bound the seven table columns, from the left edge to the
// full width of 195.9 mm. Header, concept rows and filler share them, so the rules join up down
// the page; the cell positions below are written out separately and must be moved with them.
const double kColumns[] = {0, 16, 90, 106, 121, 146, 171, 195.9};

// Builds the template as JSON text: the objects of each band are collected in a list, then joined
// with commas into the band skeleton at the end. Objects named here are looked up by name in the
// procedures that Payslips binds, so a rename has to be made in both places.
QByteArray layout()
{
    QStringList header;
    // Top comes before left in these tables, while cell() takes left first: L1 stands 1 mm down
    // and 128 mm across.
    const struct { const char *name; double top, left, width; const char *text; bool bold; } fixed[] = {
        {"L1", 1, 128, 34, "Comprobante de Nómina No", true}, {"L2", 8, 35, 7, "NIT:", true},
        {"L3", 8, 128, 12, "Periodo", true}, {"L4", 11.5, 35, 16, "Ent. Salud", true},
        {"L5", 11.5, 128, 25, "Fecha de Impresión:", true}, {"L6", 15, 35, 17, "Ent. Pensión", true},
        {"L7", 15, 128, 19, "Procedimiento", true}, {"L8", 18.5, 35, 19, "Ent. Cesantias", true},
        {"L9", 18.5, 128, 19, "Retención (%)", true}, {"L10", 22, 35, 10, "Banco", true},
        {"L11", 22, 87, 10, "Cuenta", true}, {"L12", 26.5, 2, 160.9, "Nombres", true},
        {"L13", 26.5, 166.9, 28, "Identificación", true}, {"L14", 35, 1, 16, "Código", true},
        {"L15", 35, 18, 64, "Cargo", true}, {"L16", 35, 167, 28, "Sueldo Mensual", true},
        {"L17", 42, 17, 72, "DESCRIPCION CONCEPTO", true}, {"L18", 42, 91, 14, "CANTIDAD", true},
        {"L19", 42, 107, 13, "UNIDAD", true}, {"L20", 42, 122, 23, "DEVENGADO", true},
        {"L21", 42, 147, 23, "DEDUCIDO", true}, {"L22", 42, 172, 23, "SALDOS", true}};
    for (const auto &f : fixed)
        header << cell(QLatin1String(f.name), f.left, f.top, f.width, QString::fromUtf8(f.text), f.bold);
    // Left empty here; GroupHeader2OnBeforePrint sets the text of each one for every contract.
    const struct { const char *name; double top, left, width; } filled[] = {
        {"QRLblEmpresa", 1, 35, 91}, {"QRLNumComprobante", 1, 163, 32}, {"QRLblNit", 8, 43, 50},
        {"QRLbPeriodo", 8, 141, 54}, {"QRLblEntSalud", 11.5, 53, 74}, {"QRLblFecImpr", 11.5, 154, 41},
        {"QRLblEntPension", 15, 53, 74}, {"QRLblProce", 15, 148, 47}, {"QRLblEntCesantias", 18.5, 55, 72},
        {"QRLblPorRete", 18.5, 148, 47}, {"QRLblBanco", 22, 46, 40}, {"QRLblCuenta", 22, 98, 29},
        {"QRLblNombres", 30, 2, 160.9}, {"QRLblCodEmpl", 30, 166.9, 28}, {"QRLblCodCarg", 38.5, 1, 16},
        {"QRLblNomCargo", 38.5, 18, 64}, {"QRLblCentro", 38.5, 84, 81}, {"QRLblFijos", 38.5, 167, 28}};
    for (const auto &f : filled)
        header << cell(QLatin1String(f.name), f.left, f.top, f.width, QString(), true, "center");
    // The three boxes stack without gaps, from 26 to 34, 34 to 42 and 42 to 46 mm, and so end
    // exactly at the header band's height of 46.
    header << QStringLiteral(R"({"type": "rect", "name": "R1", "left": 0, "top": 26, "width": 195.9, "height": 8, "fill": "#e3e3e3"})")
           << QStringLiteral(R"({"type": "rect", "name": "R2", "left": 0, "top": 34, "width": 195.9, "height": 8, "fill": "#e3e3e3"})")
           << QStringLiteral(R"({"type": "rect", "name": "R3", "left": 0, "top": 42, "width": 195.9, "height": 4})")
           << rule(QStringLiteral("V1"), 165.9, 26, 16) << rule(QStringLiteral("V2"), 83, 34, 8);
    for (int i = 0; i < 8; ++i)
        header << rule(QStringLiteral("H%1").arg(i), kColumns[i], 42, 4);

    // Three backslashes and a quote in C++ leave a backslash and a quote in the JSON, which the
    // parser turns into the plain quote around the field name.
    QStringList row{cell(QStringLiteral("TxtCodConc"), 1, 0, 16, QStringLiteral("[QryNmAcumu.\\\"cod_conc\\\"]")),
                    cell(QStringLiteral("TxtNomConc"), 17, 0, 72, QStringLiteral("[QryNmAcumu.\\\"nom_conc\\\"]"))};
    // Empty cells that DetailData1OnBeforePrint fills row by row, 3.2 mm high like their band.
    const struct { const char *name; double left, width; } amounts[] = {
        {"QrlblCantidad", 91, 14}, {"QrlblUnidad", 107, 13}, {"QrlblDevengado", 122, 23}, {"QrlblDeducido", 147, 23},
        {"QrlblSaldo", 172, 23}};
    for (const auto &a : amounts)
        row << cell(QLatin1String(a.name), a.left, 0, a.width, QString(), false, "right", 3.2);
    // The column rules without any text. They go into the Child1 band, which carries the table's
    // lines on below the last concept row.
    QStringList filler;
    for (int i = 0; i < 8; ++i) {
        row << rule(QStringLiteral("D%1").arg(i), kColumns[i], 0, 3.2);
        filler << rule(QStringLiteral("F%1").arg(i), kColumns[i], 0, 3.2);
    }
    QStringList footer{cell(QStringLiteral("P1"), 1, 1, 25, QStringLiteral("Total Conceptos:")),
                       cell(QStringLiteral("P2"), 99, 1, 13, QStringLiteral("TOTALES")),
                       cell(QStringLiteral("QRLblTotDevengado"), 122, 1, 23, QString(), false, "right"),
                       cell(QStringLiteral("QRLblTotDeducido"), 147, 1, 23, QString(), false, "right"),
                       cell(QStringLiteral("P3"), 1, 6, 16, QStringLiteral("Neto a Pagar")),
                       cell(QStringLiteral("QRLblNeto"), 167, 6, 28, QString(), true, "right", 7),
                       QStringLiteral(R"({"type": "text", "name": "QRLblMonto", "left": 18, "top": 6, "width": 147, "height": 7})"),
                       QStringLiteral(R"({"type": "rect", "name": "R4", "left": 0, "top": 0, "width": 195.9, "height": 5})"),
                       QStringLiteral(R"({"type": "rect", "name": "R5", "left": 0, "top": 5, "width": 195.9, "height": 9, "fill": "#e3e3e3"})"),
                       rule(QStringLiteral("V3"), 166, 5, 9)};

    // MasterData1 has no height and prints nothing itself: it steps through the contracts, while
    // the group on nro_cont gives each one its header and footer. A stub takes 46 + 16 x 3.2 +
    // 20.53 = 117.73 mm, so two take 235.46 mm and fit a letter page of 279.4 mm, while a third
    // does not.
    return QStringLiteral(R"({"name": "frxRptRddnp", "datasets": ["QryNmContr", "QryNmAcumu"],
      "font": {"family": "Arial", "height": 9},
      "bands": [
        {"name": "GroupHeader2", "kind": "groupHeader", "master": "MasterData1", "footer": "GroupFooter2",
         "condition": "QryNmContr.\"nro_cont\"", "height": 46, "onBeforePrint": "GroupHeader2OnBeforePrint", "objects": [%1]},
        {"name": "MasterData1", "kind": "masterData", "dataset": "QryNmContr", "height": 0},
        {"name": "DetailData1", "kind": "detailData", "dataset": "QryNmAcumu", "master": "MasterData1", "height": 3.2,
         "onBeforePrint": "DetailData1OnBeforePrint", "objects": [%2]},
        {"name": "Child1", "kind": "child", "height": 3.2, "objects": [%3]},
        {"name": "GroupFooter2", "kind": "groupFooter", "height": 20.53, "onBeforePrint": "GroupFooter2OnBeforePrint",
         "objects": [%4]}]})")
        .arg(header.join(u','), row.join(u','), filler.join(u','), footer.join(u','))
        .toUtf8();
}

// Holds the report together with its data and running totals. The report is given the addresses of
// the two sources and the procedures capture this object, so it must stay where it was built while
// the report is in use.
struct Payslips
{
    Report report;
    MemoryDataSource contracts{{QStringLiteral("cod_empl"), QStringLiteral("nro_cont"), QStringLiteral("ape_empl"),
                                QStringLiteral("nom_empl")}};
    MemoryDataSource concepts{{QStringLiteral("cod_conc"), QStringLiteral("nom_conc"), QStringLiteral("tip_conc"),
                               QStringLiteral("can_acum"), QStringLiteral("val_acum")}};
    // Numbers the vouchers across the whole run, unlike the row count and totals below, which
    // start again with each contract.
    int number = 1;
    int rows = 0;
    double earned = 0, deducted = 0;

    explicit Payslips(int pages)
    {
        report.setTemplate(Template::fromJson(layout(), QStringLiteral("bench")));
        // Two stubs fill a page, so 1,000 pages need 2,000 contracts. Each gets its own nro_cont,
        // which makes the group change at every contract.
        for (int i = 0; i < 2 * pages; ++i)
            contracts.addRow({Variant(double(10000000 + i)), Variant(QStringLiteral("C%1").arg(i)),
                              Variant(QStringLiteral("PÉREZ GÓMEZ %1").arg(i % 97)), Variant(QStringLiteral("JOSÉ ÁNGEL"))});
        // The data module re-opens the concept rows at every move of the contracts.
        contracts.onScroll = [this] {
            // Without this the concept rows of the contracts already passed would print again
            // under the next one.
            concepts.clear();
            // Gives 5 to 15 rows, in a cycle of 11 contracts. It has to stay below 16, so that the
            // filler under the last row keeps a positive height.
            const int n = 5 + contracts.recNo() % 11;
            for (int c = 0; c < n; ++c)
                concepts.addRow({Variant(100 + c), Variant(QStringLiteral("CONCEPTO DE NÓMINA %1").arg(c)),
                                 Variant(QString(c % 3 ? QStringLiteral("I") : QStringLiteral("D"))), Variant(30.0),
                                 Variant(123456.78 * (c + 1))});
        };
        report.setDataSource(QStringLiteral("QryNmContr"), &contracts);
        report.setDataSource(QStringLiteral("QryNmAcumu"), &concepts);
        report.bindProcedure(QStringLiteral("GroupHeader2OnBeforePrint"), [this](Report &r) {
            // The header prints ahead of its contract's rows, so this is where the previous
            // contract's totals are dropped.
            earned = deducted = 0;
            rows = 0;
            r.text(QStringLiteral("QRLblEmpresa")).setText(QStringLiteral("COMPAÑÍA DE SERVICIOS S.A."));
            r.text(QStringLiteral("QRLNumComprobante")).setText(FloatToStr(double(number++)));
            r.text(QStringLiteral("QRLblNit")).setText(QStringLiteral("900.123.456-7"));
            r.text(QStringLiteral("QRLbPeriodo")).setText(QStringLiteral("De 01/jul/2024 al 31/jul/2024"));
            r.text(QStringLiteral("QRLblEntSalud")).setText(QStringLiteral("EPS SALUD TOTAL"));
            r.text(QStringLiteral("QRLblFecImpr")).setText(QStringLiteral("31/07/2024"));
            r.text(QStringLiteral("QRLblEntPension")).setText(QStringLiteral("PORVENIR"));
            r.text(QStringLiteral("QRLblProce")).setText(QStringLiteral("1"));
            r.text(QStringLiteral("QRLblEntCesantias")).setText(QStringLiteral("PROTECCIÓN"));
            r.text(QStringLiteral("QRLblPorRete")).setText(FormatFloat(QStringLiteral("0.00"), 4.5));
            r.text(QStringLiteral("QRLblBanco")).setText(QStringLiteral("BANCO DE BOGOTÁ"));
            r.text(QStringLiteral("QRLblCuenta")).setText(QStringLiteral("001234567890"));
            r.text(QStringLiteral("QRLblNombres"))
                .setText(r.field(QStringLiteral("QryNmContr"), QStringLiteral("ape_empl")).toString() + QLatin1Char(' ')
                         + r.field(QStringLiteral("QryNmContr"), QStringLiteral("nom_empl")).toString());
            r.text(QStringLiteral("QRLblCodEmpl"))
                .setText(FormatFloat(QStringLiteral("0"), r.field(QStringLiteral("QryNmContr"), QStringLiteral("cod_empl")).toDouble()));
            r.text(QStringLiteral("QRLblCodCarg")).setText(QStringLiteral("A01"));
            r.text(QStringLiteral("QRLblNomCargo")).setText(QStringLiteral("AUXILIAR ADMINISTRATIVO"));
            r.text(QStringLiteral("QRLblCentro")).setText(QStringLiteral("ADMINISTRACIÓN CENTRAL"));
            r.text(QStringLiteral("QRLblFijos")).setText(FormatFloat(QStringLiteral("$#,##0.00"), 2500000.0));
        });
        // Runs before each concept row: it adds the row to the totals the footer prints, fills the
        // amount cells and decides whether the filler band follows.
        report.bindProcedure(QStringLiteral("DetailData1OnBeforePrint"), [this](Report &r) {
            ++rows;
            const double value = r.field(QStringLiteral("QryNmAcumu"), QStringLiteral("val_acum")).toDouble();
            const bool earning = r.field(QStringLiteral("QryNmAcumu"), QStringLiteral("tip_conc")).toString() == u"I";
            r.text(QStringLiteral("QrlblCantidad")).setText(QStringLiteral("30"));
            r.text(QStringLiteral("QrlblUnidad")).setText(QStringLiteral("DÍAS"));
            // Both cells are set on every row, one of them to an empty text. The objects are
            // reused from row to row, so an amount left in the other column would print again.
            r.text(QStringLiteral("QrlblDevengado")).setText(earning ? FormatFloat(QStringLiteral("#,##0.00"), value) : QString());
            r.text(QStringLiteral("QrlblDeducido")).setText(earning ? QString() : FormatFloat(QStringLiteral("#,##0.00"), value));
            (earning ? earned : deducted) += value;
            Band &child = r.band(QStringLiteral("Child1"));
            // Record numbers count from 0 here, so the last concept row is the one at
            // recordCount() - 1.
            if (r.recNo(QStringLiteral("QryNmAcumu")) == concepts.recordCount() - 1) {
                // Fills the table up to 16 rows, so that each stub has the same height: after 5
                // rows the filler is 11 x 3.2 = 35.2 mm, after 15 it is 3.2 mm.
                const double h = (16 - rows) * 3.2;
                child.setHeight(h);
                // The rules have heights of their own, so they are stretched along with the band
                // to reach the footer.
                for (ReportObject *o : child.objects())
                    o->setHeight(h);
                r.band(QStringLiteral("DetailData1")).setChild(&child);
            } else {
                // The band still has the filler attached from the last row of the contract before;
                // unless it is detached, it would print after each row.
                r.band(QStringLiteral("DetailData1")).setChild(nullptr);
            }
        });
        // Relies on the totals being complete, as the footer prints after the contract's last
        // concept row.
        report.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"), [this](Report &r) {
            r.text(QStringLiteral("QRLblTotDevengado")).setText(FormatFloat(QStringLiteral("#,##0.00"), earned));
            r.text(QStringLiteral("QRLblTotDeducido")).setText(FormatFloat(QStringLiteral("#,##0.00"), deducted));
            r.text(QStringLiteral("QRLblNeto")).setText(FormatFloat(QStringLiteral("$#,##0.00"), earned - deducted));
            r.text(QStringLiteral("QRLblMonto")).setText(QStringLiteral("UN MILLÓN DOSCIENTOS MIL PESOS M/CTE"));
        });
    }
};

// The same content drawn by plain cairo, the way a program without the engine would draw it.
void rawCairo(const PreparedPages &pages, const QString &fileName)
{
    // Points per millimetre, about 2.835. Page items are in millimetres and a cairo PDF surface is
    // in points, so the scale set on each page lets the item coordinates be used unchanged.
    constexpr double k = 72.0 / 25.4;
    cairo_surface_t *surface = cairo_pdf_surface_create(fileName.toLocal8Bit().constData(), 612, 792);
    cairo_t *cr = cairo_create(surface);
    for (int i = 0; i < pages.count(); ++i) {
        // cairo keeps the transformation from one page to the next, so without this reset the
        // second page would be scaled by k twice.
        cairo_identity_matrix(cr);
        cairo_scale(cr, k, k);
        pages.forEachItem(i, [&](const PageItem &item) {
            if (auto *t = std::get_if<TextItem>(&item)) {
                const PageFont &f = pages.font(t->font);
                cairo_set_font_face(cr, f.face().cairoFace());
                // The font size is in points and the drawing unit is now the millimetre: 9 pt
                // becomes 3.175, which the scale turns back into 9 pt.
                cairo_set_font_size(cr, f.size / k);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, t->x, t->baseline);
                cairo_show_text(cr, t->text.toUtf8().constData());
            } else if (auto *l = std::get_if<LineItem>(&item)) {
                cairo_set_line_width(cr, l->width);
                cairo_move_to(cr, l->x1, l->y1);
                cairo_line_to(cr, l->x2, l->y2);
                cairo_stroke(cr);
            } else if (auto *r = std::get_if<RectItem>(&item)) {
                cairo_rectangle(cr, r->x, r->y, r->width, r->height);
                if (r->filled) {
                    cairo_set_source_rgb(cr, qRed(r->fill) / 255.0, qGreen(r->fill) / 255.0, qBlue(r->fill) / 255.0);
                    // Keeps the rectangle as the current path, so that the outline below can be
                    // drawn from it.
                    cairo_fill_preserve(cr);
                }
                // Lines set no colour of their own, so black has to be restored after a fill or
                // the rules that follow would take the fill's grey.
                cairo_set_source_rgb(cr, 0, 0, 0);
                if (r->stroked) {
                    cairo_set_line_width(cr, r->strokeWidth);
                    cairo_stroke(cr);
                } else {
                    // A rectangle without an outline leaves its path behind; unless cleared, the
                    // next line's stroke would draw it too.
                    cairo_new_path(cr);
                }
            }
        });
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // The context holds its own reference to the surface, so both are released. The PDF is
    // finished at this point, which puts writing its end inside the time child() measures.
    cairo_surface_destroy(surface);
}

// Converts the kibibytes Linux reports. As this is the process's highest value so far, a step's
// peak can be told apart only in a process that has run nothing bigger before.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Does one measurement and prints it as a single line for runChild(). The pages are prepared in
// every mode; "export" and "cairo" then time their own step instead, and "prepare" and "hold" stop
// there.
int child(const QString &mode, int pages)
{
    QTemporaryDir dir;
    QElapsedTimer timer;
    Payslips p(pages);
    // Read after the data and template are built but before any page is prepared, which gives the
    // share of the peak that is not due to pages.
    const double dataMb = peakMb();
    timer.start();
    p.report.PrepareReport();
    const double prepared = timer.elapsed() / 1000.0;
    const int count = p.report.preparedPages().count();
    double seconds = prepared;
    if (mode == u"export") {
        timer.restart();
        p.report.exportToPdf(dir.filePath(QStringLiteral("engine.pdf")));
        seconds = timer.elapsed() / 1000.0;
    } else if (mode == u"cairo") {
        timer.restart();
        // Draws the pages the engine has already laid out, so the time compared with the export is
        // that of drawing and writing, not of layout.
        rawCairo(p.report.preparedPages(), dir.filePath(QStringLiteral("cairo.pdf")));
        seconds = timer.elapsed() / 1000.0;
    }
    // Seven fields separated by single spaces. runChild() reads them by position and checks their
    // number, so a change here needs the same change there.
    std::printf("%s %d %d %.3f %.1f %.1f %.1f\n", qPrintable(mode), pages, count, seconds, peakMb(), dataMb,
                p.report.preparedPages().byteSize() / 1048576.0);
    return 0;
}

// One child's figures, with the peak, data and held sizes in MB; they stay 0 when the child gave
// no readable line.
struct Result
{
    int pages = 0;
    double seconds = 0, peak = 0, data = 0, held = 0;
};

// Starts this same executable with --child and waits for its line, so each measurement begins with
// a fresh memory peak.
Result runChild(const QString &mode, int pages)
{
    QProcess p;
    // Sends the child's messages straight to the console and keeps them out of the output that is
    // split below.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, QString::number(pages)});
    // No time limit: the default of 30 seconds could cut off a long run.
    p.waitForFinished(-1);
    const QStringList f = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    Result r;
    // Fields 0 and 1 repeat the mode and the pages asked for; field 2 is the number of pages
    // really prepared.
    if (f.size() == 7) {
        r.pages = f[2].toInt();
        r.seconds = f[3].toDouble();
        r.peak = f[4].toDouble();
        r.data = f[5].toDouble();
        r.held = f[6].toDouble();
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication exists, which picks its platform then. A platform already
    // chosen in the environment is kept, otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The form runChild() uses: program, --child, mode and page count. Other arguments are read as
    // page counts.
    if (args.size() == 4 && args[1] == u"--child")
        return child(args[2], args[3].toInt());

    QList<int> sizes;
    for (int i = 1; i < args.size(); ++i)
        sizes << args[i].toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};

    std::printf("%-8s %7s %9s %9s %11s %9s\n", "pages", "step", "seconds", "pages/s", "peak MB", "vs cairo");
    for (int n : sizes) {
        // The children run one after another, so they do not compete for the processor or the
        // disk.
        const Result prepare = runChild(QStringLiteral("prepare"), n);
        const Result exported = runChild(QStringLiteral("export"), n);
        const Result cairo = runChild(QStringLiteral("cairo"), n);
        auto line = [&](const char *step, const Result &r, const QString &ratio) {
            // The lower bound on the seconds avoids a division by zero when a step is too short to
            // register.
            std::printf("%-8d %7s %9.2f %9.0f %11.1f %9s\n", r.pages, step, r.seconds, r.pages / std::max(r.seconds, 1e-9),
                        r.peak, qPrintable(ratio));
        };
        line("prepare", prepare, QString());
        // Both times leave out the preparation: 1.3 s against 1.0 s for cairo prints as 1.30x.
        line("export", exported, QString::number(exported.seconds / std::max(cairo.seconds, 1e-9), 'f', 2) + QLatin1Char('x'));
        line("cairo", cairo, QString());
    }
    // This mode adds nothing to the preparation, so the peak is that of the data and the prepared
    // pages without any PDF work.
    const Result hold = runChild(QStringLiteral("hold"), 5000);
    std::printf("holding %d prepared pages: peak %.1f MB (datasets and runtime %.1f MB, pages %.1f MB); goal < 150 MB\n",
                hold.pages, hold.peak, hold.data, hold.held);
    std::printf("goal: export within 1.3x of plain cairo\n");
    return 0;
}
