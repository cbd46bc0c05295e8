// The band walk, checked on small layouts through their prepared pages (golden dumps) and
// through what the handlers and procedures see while the report runs.

#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/Band.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextObject.h"

#include "platform/core/FormatSettings.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using namespace pramix;
using namespace pramix::report;

namespace {

// Decodes UTF-8, so accented text such as "Fecha inválida" keeps its letters; reading it as
// Latin-1 would turn each accented letter into two characters.
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// Employees and contracts; every move of Emp re-fills Acu as the data module's after-scroll
// handler re-opens the concept rows, and counts the moves.
struct NestedGroups
{
    int moves = 0;
    void setUp(ReportFixture &f)
    {
        MemoryDataSource &emp = f.source(QStringLiteral("Emp"), {QStringLiteral("cod_empl"), QStringLiteral("nro_cont"),
                                                                  QStringLiteral("nombre")});
        MemoryDataSource &acu = f.source(QStringLiteral("Acu"), {QStringLiteral("cod_conc"), QStringLiteral("val_acum")});
        // The last column is the number of Acu rows that belong to the employee row. The same data
        // stands in Datasets in DataSetSourceTest.cpp and both feed the nested_groups reference,
        // so change them together.
        const struct { int empl; const char *cont; const char *name; int concepts; } rows[] = {
            {1, "A", "Ana A", 2}, {1, "B", "Ana B", 0}, {2, "B", "Beto B1", 1}, {2, "B", "Beto B2", 2}, {3, "C", "Ciro", 1}};
        for (const auto &r : rows)
            emp.addRow({Variant(r.empl), Variant(str(r.cont)), Variant(str(r.name))});
        // Set after the rows are added, so only later moves count. The handler runs after setUp
        // has returned: it copies the local rows array, while emp and acu refer to sources
        // obtained from the fixture, which must still exist during the run.
        emp.onScroll = [this, &emp, &acu, rows] {
            ++moves;
            acu.clear();
            // The source's recNo starts at 1 and the array at 0. The handler relies on Emp
            // standing on one of its five rows.
            const int row = emp.recNo() - 1;
            for (int i = 0; i < rows[row].concepts; ++i)
                acu.addRow({Variant(100 * rows[row].empl + i), Variant(1000.5 * (row + 1) + i)});
        };
    }
};

// Stubs of four rows: padded by a child band after the last row, continued after the fourth
// by printing the footer and the header at once.
struct Stubs
{
    int number = 0;
    int count = 0;
    // Marks a stub cut after its fourth row. DetailData1OnAfterPrint sets it, the footer reads it
    // to leave the total blank, and the header reads it to keep the running total and then clears
    // it. The footer must therefore print before the header.
    bool continued = false;
    double total = 0;

    void setUp(ReportFixture &f)
    {
        MemoryDataSource &ct = f.source(QStringLiteral("Ct"), {QStringLiteral("nro_cont")});
        MemoryDataSource &rw = f.source(QStringLiteral("Rw"), {QStringLiteral("concepto"), QStringLiteral("valor")});
        // Rows of Rw for contracts C1 to C4: one short stub, one exactly full, one that runs over
        // by a row, and one with no rows.
        const int sizes[] = {1, 4, 5, 0};
        for (int i = 0; i < 4; ++i)
            ct.addRow({Variant(QStringLiteral("C%1").arg(i + 1))});
        ct.onScroll = [&ct, &rw, sizes] {
            rw.clear();
            for (int i = 0; i < sizes[ct.recNo() - 1]; ++i)
                rw.addRow({Variant(QStringLiteral("Concepto %1").arg(i + 1)), Variant(10.0 * (i + 1))});
        };
        Report &r = f.report;
        // gInTotalReg is worked out when asked, so it follows the contract that currently fills
        // Rw. It is the zero-based number of the last row: 4 for the five rows of C3.
        r.OnGetValue = [&rw](const QString &name, Variant &v) {
            if (name == u"gExSecuenc")
                v = Variant(100.0);
            else if (name == u"gInTotalReg")
                v = Variant(rw.recordCount() - 1);
        };
        r.bindProcedure(QStringLiteral("Page1OnBeforePrint"), [this](Report &rep) {
            number = rep.variable(QStringLiteral("gExSecuenc")).toInt();
        });
        r.bindProcedure(QStringLiteral("GroupHeader2OnBeforePrint"), [this](Report &rep) {
            // A fresh contract starts its total from zero, while a continuation carries it on. C3
            // reaches 100 on its first stub, adds 50 on the second and ends with "Total 150".
            if (!continued)
                total = 0;
            continued = false;
            // Counts rows on this stub, not in the contract, so it restarts on a continuation too.
            // The fifth row of C3 is row 1 of its second stub.
            count = 0;
            // Each header takes a number, continuations included: C1 gets 100, C2 101 and 102, C3
            // 103 and 104, C4 105.
            rep.text(QStringLiteral("LblNumero")).setText(QStringLiteral("No %1").arg(number++));
            rep.text(QStringLiteral("LblContrato")).setText(rep.field(QStringLiteral("Ct"), QStringLiteral("nro_cont")).toString());
        });
        r.bindProcedure(QStringLiteral("DetailData1OnBeforePrint"), [this](Report &rep) {
            ++count;
            Band &child = rep.band(QStringLiteral("Child1"));
            // The child band keeps its state from the previous row, so it is hidden first and
            // shown again only for the last row.
            child.setVisible(false);
            total += rep.field(QStringLiteral("Rw"), QStringLiteral("valor")).toDouble();
            // The report's recNo counts from 0 here, unlike the recNo of the memory source used in
            // onScroll, so equality with gInTotalReg means the last row.
            if (rep.recNo(QStringLiteral("Rw")) == rep.variable(QStringLiteral("gInTotalReg")).toInt()) {
                // Fills the stub up to four rows of height 3. C1 has one row and gets (4 - 1) * 3
                // = 9; C2 ends on its fourth row and gets 0.
                const double h = (4 - count) * 3.0;
                child.setHeight(h);
                child.setVisible(true);
                rep.band(QStringLiteral("DetailData1")).setChild(&child);
                // The objects inside the band are stretched with it, so they cover the whole
                // padding.
                for (ReportObject *o : child.objects())
                    o->setHeight(h);
            } else {
                rep.band(QStringLiteral("DetailData1")).setChild(nullptr);
            }
        });
        r.bindProcedure(QStringLiteral("DetailData1OnAfterPrint"), [this](Report &rep) {
            // Zero-based, so this is the fourth row. It also fires for C2, where that row is the
            // last: its second stub has a header and a footer with "Total 100" but no rows.
            if (rep.recNo(QStringLiteral("Rw")) == 3) {
                // Must come before the two showBand calls, because showing a band runs its
                // before-print procedure, and those procedures read the flag.
                continued = true;
                rep.showBand(QStringLiteral("GroupFooter2"));
                rep.showBand(QStringLiteral("GroupHeader2"));
            }
        });
        r.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"), [this](Report &rep) {
            rep.text(QStringLiteral("LblTotal")).setText(continued ? QString() : QStringLiteral("Total %1").arg(total));
        });
    }
};

// A list by centre: each centre on a new page, lines without concepts hidden while still
// counted, counts restarting after each centre's footer.
struct Centres
{
    int employees = 0;
    int payslips = 0;

    void setUp(ReportFixture &f)
    {
        MemoryDataSource &emp = f.source(QStringLiteral("Emp"), {QStringLiteral("cod_ccos"), QStringLiteral("nombre"),
                                                                  QStringLiteral("acum")});
        // acum is 0 for i = 1, 5, 9, 13 and 17, so five of the 18 employees have no concepts and
        // 13 payslips remain.
        for (int i = 0; i < 18; ++i)
            emp.addRow({Variant(10), Variant(QStringLiteral("Empleado %1").arg(i + 1)), Variant(i % 4 == 1 ? 0 : 2)});
        // A centre whose only line is hidden; its footer still has to report one employee and no
        // payslips.
        emp.addRow({Variant(20), Variant(QStringLiteral("Sin conceptos")), Variant(0)});
        Report &r = f.report;
        r.OnGetValue = [](const QString &name, Variant &v) {
            if (name == u"gStNomProg")
                v = Variant(QStringLiteral("ZNmTalqo"));
        };
        // Clears counts that a run stopped halfway may have left behind. The first centre's count
        // of 18 spans two pages, so it relies on this not running again on page 2.
        r.bindProcedure(QStringLiteral("Page1OnBeforePrint"), [this](Report &) { employees = payslips = 0; });
        r.bindProcedure(QStringLiteral("GroupHeader1OnBeforePrint"), [](Report &rep) {
            rep.text(QStringLiteral("QRLblCentroHead"))
                .setText(QStringLiteral("Centro %1").arg(rep.field(QStringLiteral("Emp"), QStringLiteral("cod_ccos")).toInt()));
        });
        r.bindProcedure(QStringLiteral("MasterData1OnBeforePrint"), [this](Report &rep) {
            Band &line = rep.band(QStringLiteral("MasterData1"));
            // Visibility carries over from the previous row, so each row starts hidden and is
            // shown only if it has concepts. The count goes up before that test, so hidden lines
            // are included.
            line.setVisible(false);
            ++employees;
            if (rep.field(QStringLiteral("Emp"), QStringLiteral("acum")).toInt() > 0) {
                ++payslips;
                line.setVisible(true);
                rep.text(QStringLiteral("QRLblNombres")).setText(rep.field(QStringLiteral("Emp"), QStringLiteral("nombre")).toString());
            }
        });
        r.bindProcedure(QStringLiteral("GroupFooter1OnBeforePrint"), [this](Report &rep) {
            rep.text(QStringLiteral("QRLNumEmpleados")).setText(QString::number(employees));
            rep.text(QStringLiteral("QRLNumDesprendible")).setText(QString::number(payslips));
        });
        // Cleared only after the footer has printed, as its before-print procedure still needs the
        // counts.
        r.bindProcedure(QStringLiteral("GroupFooter1OnAfterPrint"), [this](Report &) { employees = payslips = 0; });
    }
};

void setUpOverflow(ReportFixture &f)
{
    // Five rows at three to a page give two pages, the counts that
    // KeepingTheLastReportAppendsPages relies on.
    MemoryDataSource &d = f.source(QStringLiteral("D"), {QStringLiteral("n")});
    for (int i = 1; i <= 5; ++i)
        d.addRow({Variant(i)});
}

void setUpOddLines(ReportFixture &f)
{
    // Both sources name their field TXT_ERRO, so each band has to read the field from its own
    // dataset. The tags are part of the data.
    MemoryDataSource &e = f.source(QStringLiteral("Errores"), {QStringLiteral("TXT_ERRO")});
    for (const char *t : {"<b>E001</b> Cuenta sin banco", "<b>E002</b> Fecha inválida", "<b>E003</b> Concepto <i>inactivo</i>"})
        e.addRow({Variant(str(t))});
    MemoryDataSource &l = f.source(QStringLiteral("Log"), {QStringLiteral("TXT_ERRO")});
    for (const char *t : {"<b>L001</b> Proceso iniciado", "<b>L002</b> Proceso terminado"})
        l.addRow({Variant(str(t))});
}

void setUpSplitGrow(ReportFixture &f)
{
    MemoryDataSource &empresa = f.source(QStringLiteral("Empresa"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"),
                                                                      QStringLiteral("BMP_REPO")});
    // The logo column starts empty and is filled through setBlob below, for row 0.
    empresa.addRow({Variant(QStringLiteral("Compañía de Servicios Generales del Norte S.A.")), Variant(QStringLiteral("900.123.456-7")),
                    Variant()});
    // The image is drawn and encoded in memory, so the test needs no picture file. The blob holds
    // PNG bytes, as a database column would, and the report has to decode them.
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    empresa.setBlob(0, QStringLiteral("BMP_REPO"), png);

    MemoryDataSource &d = f.source(QStringLiteral("D"), {QStringLiteral("texto")});
    // Short rows stand before and after the long one, so the dump shows where the cut begins and
    // where printing resumes after it.
    d.addRow({Variant(QStringLiteral("Primera línea corta."))});
    d.addRow({Variant(QStringLiteral("Un mensaje largo que ocupa varias líneas: el contrato del empleado no tiene cuenta de "
                                     "pago, la entidad de salud no existe en la base de datos, el cargo fue retirado y el "
                                     "centro de costo está inactivo desde el periodo anterior."))});
    d.addRow({Variant(QStringLiteral("Última línea."))});
}

struct Scenario
{
    // Also becomes the test's name, so it must be unique and use only letters, digits and
    // underscores, as GoogleTest requires.
    const char *name;
    // The procedures bound here run after setUp has returned and hold the address of their state
    // object. That is why the scenarios with state keep it in a static, and reset it with s = {}
    // so that a repeated test starts from clean counts.
    std::function<void(ReportFixture &)> setUp;
};

// Each case's name is its layout and its reference dump.
const Scenario kScenarios[] = {
    // The outer group's change restarts the inner one even when the contract number repeats;
    // footers show the group's last row; each master row has its own detail rows.
    {"nested_groups", [](ReportFixture &f) { static NestedGroups s; s = {}; s.setUp(f); }},
    // Numbers 100 to 105: C1 padded by three rows, C2 and C3 continued after their fourth row
    // (empty total on the interrupted stub), C4 header and footer only.
    {"stubs", [](ReportFixture &f) { static Stubs s; s = {}; s.setUp(f); }},
    // Hidden lines still count (18 employees, 13 payslips); the first centre runs over to page
    // 2 under the page and column headers; the second centre starts page 3.
    {"centres", [](ReportFixture &f) { static Centres s; s = {}; s.setUp(f); }},
    // Three 60 mm rows per page; the fourth moves on and shows the page it landed on.
    {"overflow", setUpOverflow},
    // Lines 1 and 3 of the first band and line 1 of the second are shaded; codes in bold.
    {"odd_lines", setUpOddLines},
    // The long company name grows and pushes the tax number down; the long row is cut
    // between its lines at the page end; the logo is fitted and centred.
    {"split_grow", setUpSplitGrow},
};

// Empty because the ReportFixture takes the layout's name when it is built, so each test creates
// its own from the parameter.
class LayoutDump : public ::testing::TestWithParam<Scenario>
{
};

} // namespace

TEST_P(LayoutDump, MatchesReference)
{
    const Scenario &s = GetParam();
    ReportFixture f(QString::fromLatin1(s.name));
    s.setUp(f);
    // Stops here if the run reports failure, so an incomplete dump is never compared with the
    // reference.
    ASSERT_TRUE(f.report.PrepareReport());
    expectGolden(QString::fromLatin1(s.name), f.report.preparedPages().dump());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutDump, ::testing::ValuesIn(kScenarios),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(Engine, MovesTheMasterOncePerRow)
{
    ReportFixture f(QStringLiteral("nested_groups"));
    NestedGroups s;
    s.setUp(f);
    f.report.PrepareReport();
    // Five employee rows, five moves: finding where a group ends must not scroll the master, since
    // each scroll re-fills Acu under the rows being printed.
    EXPECT_EQ(s.moves, 5);
}

TEST(Engine, RunStartsFromTheLayoutEachTime)
{
    // The centres script hides lines and sets texts; a second run must not inherit them.
    ReportFixture f(QStringLiteral("centres"));
    Centres s;
    s.setUp(f);
    f.report.PrepareReport();
    const QString first = f.report.preparedPages().dump();
    f.report.PrepareReport();
    EXPECT_EQ(f.report.preparedPages().dump(), first);
    // The last employee has no concepts, so the script's final act on this band was to hide it. It
    // is visible here only if the script's changes stay out of the layout.
    EXPECT_TRUE(f.report.layout().findBand(QStringLiteral("MasterData1"))->isVisible());
}

TEST(Engine, KeepingTheLastReportAppendsPages)
{
    ReportFixture f(QStringLiteral("overflow"));
    setUpOverflow(f);
    f.report.PrepareReport();
    ASSERT_EQ(f.report.preparedPages().count(), 2);
    // Passing false keeps the two pages already there and adds two more; passing true below
    // discards all four first.
    f.report.PrepareReport(false);
    EXPECT_EQ(f.report.preparedPages().count(), 4);
    f.report.PrepareReport(true);
    EXPECT_EQ(f.report.preparedPages().count(), 2);
}

TEST(Engine, AsksForEachVariableWhenItIsNeeded)
{
    // The handler answers from the current row; an answer kept from an earlier row would show.
    Report r;
    r.setTemplate(Template::fromJson(R"({"name": "v", "datasets": ["D"], "bands": [
        {"name": "M", "kind": "masterData", "dataset": "D", "height": 5, "objects": [
          {"type": "text", "name": "T", "width": 150, "height": 5, "text": "[gStValor] / [gStValor]"}]}]})"));
    MemoryDataSource d({QStringLiteral("n")});
    for (int i = 0; i < 3; ++i)
        d.addRow({Variant(i)});
    r.setDataSource(QStringLiteral("D"), &d);
    int calls = 0;
    r.OnGetValue = [&](const QString &name, Variant &v) {
        // Counts each question, whatever the name, so an extra or a saved answer shifts the
        // numbers in the expected texts. Row 2 must show calls 3 and 4: the variable is asked for
        // twice even within one text.
        ++calls;
        if (name == u"gStValor")
            v = Variant(QStringLiteral("fila %1 llamada %2").arg(d.recNo()).arg(calls));
    };
    r.PrepareReport();
    QStringList texts;
    r.preparedPages().forEachItem(0, [&](const PageItem &item) {
        if (auto *t = std::get_if<TextItem>(&item))
            texts << t->text.toString();
    });
    EXPECT_EQ(texts, (QStringList{QStringLiteral("fila 1 llamada 1 / fila 1 llamada 2"),
                                  QStringLiteral("fila 2 llamada 3 / fila 2 llamada 4"),
                                  QStringLiteral("fila 3 llamada 5 / fila 3 llamada 6")}));
}

TEST(Engine, FunctionNamesIgnoreLetterCase)
{
    Report r;
    // Functions are declared with a Pascal heading, which gives the name and the parameters that
    // later calls are checked against.
    r.AddFunction(QStringLiteral("function CalculaSaldo(pExCodEmpl: Extended; pStNroCont: String; pSmCodConc: Smallint): Extended;"));
    r.AddFunction(QStringLiteral("Function MontoEscrito(pDbValor : double):String;"));
    QStringList calls;
    // The handler compares names exactly, which works because it receives the declared spelling
    // whatever the expression used: montoescrito(100) arrives as MontoEscrito.
    r.OnUserFunction = [&](const QString &name, const std::vector<Variant> &params) {
        calls << name;
        return name == u"MontoEscrito" ? Variant(QStringLiteral("CIEN PESOS")) : Variant(params[0].toDouble() + params[2].toDouble());
    };
    // The handler adds the first and third arguments. The third case gives (1.5 + 1) * 2 = 5, so a
    // call can also be part of a larger expression.
    const struct { const char *expression; const char *result; } cases[] = {
        {"CalculaSaldo(1, 'A', 2)", "3"},
        {"calculasaldo(10, 'A', 5)", "15"},
        {"CALCULASALDO(1.5, 'A', 1) * 2", "5"},
        {"montoescrito(100)", "CIEN PESOS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(displayText(r.evaluate(QString::fromLatin1(c.expression))), QString::fromLatin1(c.result));
    }
    // Four evaluations, four calls, all in the declared spelling.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("CalculaSaldo"), QStringLiteral("CalculaSaldo"), QStringLiteral("CalculaSaldo"),
                                  QStringLiteral("MontoEscrito")}));
    // The first name was never declared; the second call passes two arguments to a function
    // declared with one.
    EXPECT_THROW(r.callFunction(QStringLiteral("Saldo"), {}), ReportError);
    EXPECT_THROW(r.callFunction(QStringLiteral("montoescrito"), {Variant(1), Variant(2)}), ReportError);
}

TEST(Engine, HandlerErrorsPropagateAndNoPreviewShows)
{
    ReportFixture f(QStringLiteral("centres"));
    Centres s;
    s.setUp(f);
    f.report.PrepareReport();
    const QString good = f.report.preparedPages().dump();

    int previews = 0;
    // The hook stands in for showing the window: it counts the preview and closes it at once. It
    // refers to the local counter, so the previous hook is put back before the test ends.
    const auto old = PreviewWindow::setShowHook([&](PreviewWindow &w) {
        ++previews;
        w.closePreview();
    });
    // Fails as soon as the layout asks for a variable, like a handler whose server call breaks
    // during the run.
    f.report.OnGetValue = [](const QString &, Variant &) {
        throw DatabaseError(QStringLiteral("Error del servidor de aplicaciones"));
    };
    try {
        f.report.ShowReport(true);
        ADD_FAILURE() << "ShowReport did not raise";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error del servidor de aplicaciones"));
    }
    EXPECT_EQ(previews, 0);
    // The running state is cleared even when a handler throws; the PrepareReport below needs that
    // to start again.
    EXPECT_FALSE(f.report.isRunning());
    // The failed run left the pages of the last good one.
    EXPECT_EQ(f.report.preparedPages().dump(), good);

    // Removes the failing handler, so the next error can come only from the footer's procedure. A
    // different exception type shows that errors from procedures pass through unchanged too.
    f.report.OnGetValue = {};
    f.report.bindProcedure(QStringLiteral("GroupFooter1OnBeforePrint"), [](Report &) { throw ConversionError(QStringLiteral("'x' is not a valid integer value")); });
    EXPECT_THROW(f.report.PrepareReport(), ConversionError);
    PreviewWindow::setShowHook(old);
}

TEST(Engine, RefusesWhatTheLayoutNamesAndNobodyBound)
{
    // Binding nullptr removes a binding. The dataset is unbound as "emp" although the layout says
    // "Emp": the lookup ignores letter case, and the message uses the layout's spelling.
    const struct { const char *name; std::function<void(Report &)> unbind; const char *message; } cases[] = {
        {"procedure", [](Report &r) { r.bindProcedure(QStringLiteral("GroupHeader1OnBeforePrint"), nullptr); },
         "the procedure GroupHeader1OnBeforePrint of GroupHeader1 is not bound"},
        {"dataset", [](Report &r) { r.setDataSource(QStringLiteral("emp"), nullptr); }, "the dataset Emp is not bound"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so exactly one binding is absent when the report is
        // prepared.
        ReportFixture f(QStringLiteral("centres"));
        Centres s;
        s.setUp(f);
        c.unbind(f.report);
        try {
            f.report.PrepareReport();
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
        }
    }
}

TEST(Engine, ScriptReachesOnlyWhatTheLayoutHas)
{
    ReportFixture f(QStringLiteral("stubs"));
    Stubs s;
    s.setUp(f);
    // A band can be shown by hand only while a report is running, as there is no page to print it
    // on otherwise.
    EXPECT_THROW(f.report.showBand(QStringLiteral("GroupFooter2")), ReportError);  // not running
    // Replaces the procedure that Stubs bound. RctPie is in the layout but is a rectangle, so
    // asking for it as a text must fail; Child9 below is not in the layout at all.
    f.report.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"), [](Report &rep) { rep.text(QStringLiteral("RctPie")); });
    EXPECT_THROW(f.report.PrepareReport(), ReportError);  // a rectangle is not a text
    f.report.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"), [](Report &rep) { rep.band(QStringLiteral("Child9")); });
    EXPECT_THROW(f.report.PrepareReport(), ReportError);
}

TEST(Engine, SystemValuesFollowTheFormatSettingsAndTheRun)
{
    Report r;
    // Two rows of height 100 fit on a page under the header, so the five rows below make three
    // pages, each with its own header to compare.
    r.setTemplate(Template::fromJson(R"({"name": "s", "datasets": ["D"], "bands": [
        {"name": "PH", "kind": "pageHeader", "height": 10, "objects": [
          {"type": "text", "name": "TxtPagina", "width": 60, "height": 4, "text": "Página: [PAGE#]"},
          {"type": "text", "name": "TxtFecha", "left": 60, "width": 60, "height": 4, "text": "Fecha: [DATE]"},
          {"type": "text", "name": "TxtHora", "left": 120, "width": 60, "height": 4, "text": "Hora: [TIME]"}]},
        {"name": "M", "kind": "masterData", "dataset": "D", "height": 100}]})"));
    MemoryDataSource d({QStringLiteral("n")});
    for (int i = 0; i < 5; ++i)
        d.addRow({Variant(i)});
    r.setDataSource(QStringLiteral("D"), &d);

    // The date of the run is not known in advance, so the patterns check its form only, anchored
    // at both ends.
    const struct { const char *dateFormat; const char *pattern; } cases[] = {
        {"dd/mm/yyyy", "^Fecha: \\d\\d/\\d\\d/\\d{4}$"},
        {"yyyy-mm-dd", "^Fecha: \\d{4}-\\d\\d-\\d\\d$"},
    };
    // The same report runs under both formats, so a format kept from the first pass would fail the
    // second.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dateFormat);
        FormatSettings settings = formatSettings();
        settings.shortDateFormat = QString::fromLatin1(c.dateFormat);
        // The separator has to agree with the format: '-' for yyyy-mm-dd and '/' for dd/mm/yyyy.
        settings.dateSeparator = QString::fromLatin1(c.dateFormat).contains(u'-') ? u'-' : u'/';
        // Lives for one pass of the loop, so each pass prepares and checks its report under its
        // own settings.
        const FormatSettingsGuard guard(settings);
        r.PrepareReport();
        ASSERT_EQ(r.preparedPages().count(), 3);
        QStringList pages, dates, times;
        for (int p = 0; p < 3; ++p)
            r.preparedPages().forEachItem(p, [&](const PageItem &item) {
                if (auto *t = std::get_if<TextItem>(&item)) {
                    // Sorts the header texts by object name; whatever is neither page number nor
                    // date counts as a time.
                    const QString name = r.preparedPages().name(t->object);
                    (name == u"TxtPagina" ? pages : name == u"TxtFecha" ? dates : times) << t->text.toString();
                }
            });
        EXPECT_EQ(pages, (QStringList{QStringLiteral("Página: 1"), QStringLiteral("Página: 2"), QStringLiteral("Página: 3")}));
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(dates.value(0)).hasMatch()) << qPrintable(dates.value(0));
        // One moment for the whole run: every page shows the same date and time.
        EXPECT_EQ(dates.size(), 3);
        // All three entries equal the first one, so a clock read again for each page would show up
        // as soon as the value changed.
        EXPECT_EQ(dates.count(dates.value(0)), 3);
        EXPECT_EQ(times.count(times.value(0)), 3);
        EXPECT_TRUE(times.value(0).startsWith(QLatin1String("Hora: ")));
    }
}

TEST(Engine, AProcedureShowingItsOwnBandStopsWithAnError)
{
    ReportFixture f(QStringLiteral("stubs"));
    Stubs s;
    s.setUp(f);
    // Showing the band runs this same procedure again, which shows the band again. The nesting
    // limit turns that endless recursion into a ReportError that names the band, instead of
    // exhausting the stack.
    f.report.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"),
                           [](Report &rep) { rep.showBand(QStringLiteral("GroupFooter2")); });
    try {
        f.report.PrepareReport();
        ADD_FAILURE() << "no error";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("more than 64 deep at GroupFooter2"))) << e.what();
    }
    EXPECT_FALSE(f.report.isRunning());
}

TEST(Engine, TextsFromDataAndScriptsPrintAsTheyStand)
{
    // Brackets in a field's value or in a text that a procedure sets are not expressions.
    Report r;
    // TxtDato has an expression that yields the field's value, while TxtScript has no text of its
    // own and gets it from the procedure. The two ways for outside text to arrive are thus tested
    // side by side.
    r.setTemplate(Template::fromJson(R"({"name": "b", "datasets": ["D"], "bands": [
        {"name": "M", "kind": "masterData", "dataset": "D", "height": 5, "onBeforePrint": "MOnBeforePrint", "objects": [
          {"type": "text", "name": "TxtDato", "width": 90, "height": 5, "text": "[D.\"texto\"]"},
          {"type": "text", "name": "TxtScript", "left": 90, "width": 90, "height": 5}]}]})"));
    MemoryDataSource d({QStringLiteral("texto")});
    // The value looks like a variable and also contains a tag that is never closed; both must be
    // printed literally.
    d.addRow({Variant(QStringLiteral("Cuenta [gStCuenta] sin <b>banco"))});
    r.setDataSource(QStringLiteral("D"), &d);
    QStringList asked;
    // Records the names without answering. If the field's value were evaluated a second time,
    // gStCuenta would appear here.
    r.OnGetValue = [&](const QString &name, Variant &) { asked << name; };
    r.bindProcedure(QStringLiteral("MOnBeforePrint"), [](Report &rep) {
        // Holds a valid system value and an unfinished expression. Evaluating the text would
        // replace the first with a page number and could not parse the second.
        rep.text(QStringLiteral("TxtScript")).setText(QStringLiteral("Página [PAGE#] de [1 +"));
    });
    r.PrepareReport();
    QStringList texts;
    r.preparedPages().forEachItem(0, [&](const PageItem &item) {
        if (auto *t = std::get_if<TextItem>(&item))
            texts << t->text.toString();
    });
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Cuenta [gStCuenta] sin <b>banco"), QStringLiteral("Página [PAGE#] de [1 +")}));
    EXPECT_TRUE(asked.isEmpty());
}
