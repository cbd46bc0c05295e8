// The preview window as the host's scripted mode and the module's preview hook drive it.

#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/PreviewWindow.h"
#include "support/PdfReader.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

namespace {

// Installs a show hook for the test and puts the previous one back.
class HookGuard
{
public:
    // setShowHook returns the hook it replaces, which is kept for the destructor.
    explicit HookGuard(PreviewWindow::ShowHook hook) : m_old(PreviewWindow::setShowHook(std::move(hook))) {}
    // Runs on an early return too, so a hook that captures a test's locals does not stay installed
    // after them.
    ~HookGuard() { PreviewWindow::setShowHook(m_old); }

private:
    PreviewWindow::ShowHook m_old;
};

// Eight rows that spread over three pages: the tests find rows 4 and 5 on page 2 and row 7 on page
// 3.
struct OverflowReport : ReportFixture
{
    OverflowReport() : ReportFixture(QStringLiteral("overflow"))
    {
        MemoryDataSource &d = source(QStringLiteral("D"), {QStringLiteral("n")});
        for (int i = 1; i <= 8; ++i)
            d.addRow({Variant(i)});
    }
};

} // namespace

// Drives the window with no user: ShowReport prepares the pages, runs OnPreview and then the show
// hook, which exports and closes. Both callbacks log into order, so the sequence itself is
// checked.
TEST(PreviewWindow, ScriptedRunExportsAndCloses)
{
    if (!test::popplerAvailable())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    OverflowReport f;
    QStringList order;
    // What the module's preview event does: caption from the application, system menu only.
    f.report.OnPreview = [&](Report &r) {
        order << QStringLiteral("OnPreview");
        // In a lambda ASSERT leaves only the lambda, which has to return void for it.
        ASSERT_NE(r.previewWindow(), nullptr);
        r.previewWindow()->setWindowTitle(QStringLiteral("PramiX - Desprendibles"));
        r.previewWindow()->setBorderIcons(false, false);
    };
    // Declared after everything the hook captures, so the guard is destroyed first and the hook is
    // gone before they are.
    HookGuard guard([&](PreviewWindow &w) {
        order << QStringLiteral("hook");
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PramiX - Desprendibles"));
        // The two false arguments of setBorderIcons take away minimise and maximise; the system
        // menu stays.
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
        EXPECT_EQ(w.report(), &f.report);
        w.exportToPdf(pdf);
        w.closePreview();
    });
    f.report.ShowReport(true);
    EXPECT_EQ(order, (QStringList{QStringLiteral("OnPreview"), QStringLiteral("hook")}));
    // The window lasts only as long as the run, so a pointer taken from previewWindow() must not
    // be kept past ShowReport.
    EXPECT_EQ(f.report.previewWindow(), nullptr);
    EXPECT_EQ(test::pdfInfo(pdf).pages, 3);
    EXPECT_TRUE(test::pdfText(pdf, 3, 3).contains(QStringLiteral("Fila 7 en la página 3")));
}

TEST(PreviewWindow, RunsModallyUntilClosed)
{
    OverflowReport f;
    bool shown = false;
    HookGuard guard([&](PreviewWindow &w) {
        // The hook runs before the window's modal loop, so the checks are put off with a zero
        // timer that fires inside that loop. With w as its context, the call is dropped if the
        // window goes first.
        QTimer::singleShot(0, &w, [&] {
            auto *modal = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr);
            shown = modal->isVisible();
            // Ends the modal loop through the window's own action; until then ShowReport does not
            // return.
            modal->findChild<QAction *>(QStringLiteral("actClose"))->trigger();
        });
    });
    f.report.ShowReport();
    EXPECT_TRUE(shown);
}

TEST(PreviewWindow, ZoomNavigationAndFind)
{
    OverflowReport f;
    f.report.PrepareReport();
    PreviewWindow w(f.report.sharedPages());
    // fitPage depends on the window's size, so the size is fixed and the window shown before the
    // zoom is checked.
    w.resize(800, 600);
    w.show();
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
    // Quarter steps here: 1.0 to 1.25, back to 1.0, then 0.75.
    w.zoomIn();
    EXPECT_DOUBLE_EQ(w.zoom(), 1.25);
    w.zoomOut();
    w.zoomOut();
    EXPECT_DOUBLE_EQ(w.zoom(), 0.75);
    w.fitPage();
    EXPECT_LT(w.zoom(), 0.75);  // a whole Letter page in 600 pixels
    w.setZoom(1.0);

    EXPECT_EQ(w.pageCount(), 3);
    // Page indexes start at 0, so the last of three pages is 2.
    EXPECT_EQ(w.currentPage(), 0);
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 1);
    w.lastPage();
    EXPECT_EQ(w.currentPage(), 2);
    w.priorPage();
    EXPECT_EQ(w.currentPage(), 1);
    w.firstPage();
    EXPECT_EQ(w.currentPage(), 0);

    // Case ignored; each search goes on after the last match, round to the start.
    EXPECT_TRUE(w.findText(QStringLiteral("FILA 5")));
    EXPECT_EQ(w.foundPage(), 1);
    EXPECT_EQ(w.currentPage(), 1);
    // Row 5 comes before the footer on its page, so the next match is the footer of that same
    // page, index 1. The following ones are on 2 and, after the wrap, on 0.
    EXPECT_TRUE(w.findText(QStringLiteral("pie de la página")));
    EXPECT_EQ(w.foundPage(), 1);
    EXPECT_TRUE(w.findText(QStringLiteral("pie de la página")));
    EXPECT_EQ(w.foundPage(), 2);
    EXPECT_TRUE(w.findText(QStringLiteral("pie de la página")));
    EXPECT_EQ(w.foundPage(), 0);
    // The wrap must still come to an end when nothing matches.
    EXPECT_FALSE(w.findText(QStringLiteral("no está")));
}

TEST(PreviewWindow, SavesOpensAndPrints)
{
    QTemporaryDir dir;
    OverflowReport f;
    f.report.PrepareReport();
    PreviewWindow w(f.report.sharedPages());
    const QString file = dir.filePath(QStringLiteral("informe.prmx"));
    w.savePages(file);

    // Starts with no pages at all, so what it shows later comes from the file alone.
    PreviewWindow other(nullptr);
    EXPECT_EQ(other.pageCount(), 0);
    other.openPages(file);
    EXPECT_EQ(other.pages().dump(), f.report.preparedPages().dump());
    EXPECT_THROW(other.openPages(dir.filePath(QStringLiteral("no.prmx"))), InOutError);
    EXPECT_EQ(other.pageCount(), 3);  // a failed open keeps the pages

    // The skip comes after the save and open checks, which need no poppler tools.
    if (!test::popplerAvailable())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
    // Printing draws the same pages with QPainter; a PDF printer shows what it drew.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("impreso.pdf"));
    printer.setOutputFileName(printed);
    // The printer counts pages from 1, so 2 to 3 gives two sheets, and the first of them holds
    // page 2 with row 4.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    other.printTo(printer);
    const test::PdfInfo info = test::pdfInfo(printed);
    EXPECT_EQ(info.pages, 2);
    // No paper was chosen on the printer, and the sheet has the width of the Letter page, 612
    // points.
    EXPECT_NEAR(info.widthPt, 612, 1);
    const QString text = test::pdfText(printed, 1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Fila 4 en la página 2"))) << qPrintable(text);
}

TEST(PreviewWindow, PrintsOnThePaperOfPageSetup)
{
    if (!test::popplerAvailable())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
    QTemporaryDir dir;
    OverflowReport f;
    f.report.PrepareReport();
    PreviewWindow w(f.report.sharedPages());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("a4.pdf"));
    printer.setOutputFileName(printed);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // With true the sheet is the A4 landscape set on the printer; SavesOpensAndPrints leaves the
    // argument out and gets sheets as wide as the pages themselves.
    w.printTo(printer, true);
    const test::PdfInfo info = test::pdfInfo(printed);
    EXPECT_EQ(info.pages, 3);
    // A4 on its side, 297 by 210 mm. Fitting 792 points of page height into 595.3 allows a scale
    // of at most about 0.75.
    EXPECT_NEAR(info.widthPt, 841.9, 1);
    EXPECT_NEAR(info.heightPt, 595.3, 1);
    // The Letter page scaled down into the landscape sheet still shows all of it.
    EXPECT_TRUE(test::pdfText(printed, 1, 1).contains(QStringLiteral("Pie de la página 1")));
}
