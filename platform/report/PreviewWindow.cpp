/*
 * Shows prepared report pages in a modal window and carries out its commands: zoom, page moves,
 * search, print, PDF export, save and open. PageView draws the pages and holds the zoom and scroll
 * position; the dialog around it holds the page set and asks the view for both. Toolbar actions
 * run through guarded(), which turns errors into message boxes. Scrolling flows back through
 * onScrolled to updateStatus(), which refreshes the page box and labels. Page indexes are 0-based
 * inside and 1-based in the page box and the printer's range.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/core/Exception.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreparedPages.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace pramix::report {

namespace {

constexpr int kGap = 12;  // pixels around and between pages
// Must stay in ascending order: zoomIn() takes the first larger step and zoomOut() walks the list
// backwards for the first smaller one.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

// The pages one under the other, drawn lazily: only what the viewport shows is painted, from
// the display list, so a preview of many thousands of pages keeps no pictures.
class PageView : public QAbstractScrollArea
{
public:
    explicit PageView(QWidget *parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("PageView"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    std::function<void()> onScrolled;

    // Borrows the pages: the window's shared pointer must keep them alive until another set is
    // passed in. The highlight is dropped because it points into the old pages.
    void setPages(const PreparedPages *pages)
    {
        m_pages = pages;
        m_highlight = {};
        relayout();
    }

    double zoom() const { return m_zoom; }
    // The page number is taken before relayout() moves the page tops, and the scroll comes after
    // it because the scroll bar clamps to its range. The view lands on the top of the same page,
    // not on the exact spot.
    void setZoom(double zoom)
    {
        const int page = currentPage();
        m_zoom = std::clamp(zoom, 0.1, 10.0);
        relayout();
        scrollToPage(page);
    }

    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }
    double pixelsPerMmAt(double zoom) const { return logicalDpiX() / 25.4 * zoom; }

    int pageCount() const { return m_pages ? m_pages->count() : 0; }

    // The current page is the one a third of the way down the viewport. With tops at 12 and 1147,
    // a scroll value of 900 and a viewport 900 high, y is 1200 and the result is page 1. A y above
    // the first top gives -1, which the clamp turns into 0.
    int currentPage() const
    {
        if (m_tops.empty())
            return 0;
        const int y = verticalScrollBar()->value() + viewport()->height() / 3;
        auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
        return std::clamp(int(it - m_tops.begin()) - 1, 0, pageCount() - 1);
    }

    void scrollToPage(int page)
    {
        if (m_tops.empty())
            return;
        page = std::clamp(page, 0, pageCount() - 1);
        verticalScrollBar()->setValue(m_tops[std::size_t(page)] - kGap);
    }

    // Takes the match box in page millimetres; the page must exist, as findText() ensures. The
    // view scrolls to the page top and moves on only if the match lies further down: 200 mm down
    // the first page at 96 dpi, zoom 1.0 and a 600 pixel viewport, y is 12 + 755 - 200 = 567.
    void setHighlight(int page, const QRectF &mm)
    {
        m_highlightPage = page;
        m_highlight = mm;
        scrollToPage(page);
        const int y = m_tops[std::size_t(page)] + int(mm.top() * pixelsPerMm()) - viewport()->height() / 3;
        if (y > verticalScrollBar()->value())
            verticalScrollBar()->setValue(y);
        viewport()->update();
    }

    double largestPageWidth() const
    {
        double w = 0;
        for (int i = 0; i < pageCount(); ++i)
            w = std::max(w, m_pages->page(i).width());
        return w;
    }
    double largestPageHeight() const
    {
        double h = 0;
        for (int i = 0; i < pageCount(); ++i)
            h = std::max(h, m_pages->page(i).height());
        return h;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollBars();
    }

    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        if (onScrolled)
            onScrolled();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        if (!m_pages)
            return;
        const double scale = pixelsPerMm();
        const int top = verticalScrollBar()->value();
        const int bottom = top + viewport()->height();
        // Begins with the last page whose top is at or above the visible edge, as its lower part
        // may still show. With tops at 12 and 1147 and a scroll value of 1000, that is page 0.
        auto first = std::upper_bound(m_tops.begin(), m_tops.end(), top);
        int i = std::max(0, int(first - m_tops.begin()) - 1);
        for (; i < pageCount() && m_tops[std::size_t(i)] < bottom; ++i) {
            const PreparedPage &p = m_pages->page(i);
            const int w = int(std::lround(p.width() * scale));
            const int h = int(std::lround(p.height() * scale));
            const int x = std::max(kGap, (viewport()->width() - w) / 2) - horizontalScrollBar()->value();
            const int y = m_tops[std::size_t(i)] - top;
            painter.fillRect(QRect(x + 3, y + 3, w, h), QColor(0, 0, 0, 80));
            painter.fillRect(QRect(x, y, w, h), Qt::white);
            // From here to restore() the painter works in millimetres from the page's corner,
            // clipped to the sheet; without the restore the next page would inherit this shift and
            // scale.
            painter.save();
            painter.setClipRect(QRect(x, y, w, h));
            painter.translate(x, y);
            painter.scale(scale, scale);
            if (i == m_highlightPage && !m_highlight.isNull())
                painter.fillRect(m_highlight.adjusted(-0.5, -0.5, 0.5, 0.5), QColor(255, 230, 0, 140));
            PagePainter::paint(painter, *m_pages, i);
            painter.restore();
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The page keys move by whole pages, and scrollToPage() clamps at both ends. Home and End
        // are handled here only with Ctrl; otherwise the base class gets the key.
        switch (event->key()) {
        case Qt::Key_PageDown:
            scrollToPage(currentPage() + 1);
            return;
        case Qt::Key_PageUp:
            scrollToPage(currentPage() - 1);
            return;
        case Qt::Key_Home:
            if (event->modifiers() & Qt::ControlModifier) {
                scrollToPage(0);
                return;
            }
            break;
        case Qt::Key_End:
            if (event->modifiers() & Qt::ControlModifier) {
                scrollToPage(pageCount() - 1);
                return;
            }
            break;
        default:
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }

private:
    // Has to run after a change of pages or zoom, since the stored tops depend on both. Two pages
    // 297 mm high at 96 dpi and zoom 1.0 are 1123 pixels each: the tops are 12 and 1147 and the
    // total is 2282.
    void relayout()
    {
        m_tops.clear();
        const double scale = pixelsPerMm();
        int y = kGap;
        for (int i = 0; i < pageCount(); ++i) {
            m_tops.push_back(y);
            y += int(std::lround(m_pages->page(i).height() * scale)) + kGap;
        }
        m_total = y;
        updateScrollBars();
        viewport()->update();
    }

    void updateScrollBars()
    {
        const int width = int(std::lround(largestPageWidth() * pixelsPerMm())) + 2 * kGap;
        verticalScrollBar()->setRange(0, std::max(0, m_total - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    const PreparedPages *m_pages = nullptr;
    double m_zoom = 1.0;
    // Top of each page in content pixels at the current zoom, ascending, as the binary searches
    // need.
    std::vector<int> m_tops;
    int m_total = 0;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

PreviewWindow::ShowHook &PreviewWindow::hook()
{
    static ShowHook h;
    return h;
}

PreviewWindow::ShowHook PreviewWindow::setShowHook(ShowHook newHook)
{
    ShowHook old = std::move(hook());
    hook() = std::move(newHook);
    return old;
}

// A null page set becomes an empty one, so the other methods can use m_pages without a test. The
// order matters: createLayout() makes the widgets that bindEvents() connects, and setPages() may
// scroll and so call updateStatus(), which needs them all.
PreviewWindow::PreviewWindow(std::shared_ptr<const PreparedPages> pages, QWidget *parent)
    : QDialog(parent), m_pages(pages ? std::move(pages) : std::make_shared<PreparedPages>())
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setModal(true);
    setBorderIcons(true, true);
    createLayout();
    bindEvents();
    m_view->setPages(m_pages.get());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 4 / 5, area.height() * 4 / 5);
    }
    updateStatus();
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::createLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(bar);

    auto action = [&](const char *name, const QString &text, const QKeySequence &key, void (PreviewWindow::*slot)()) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
        return a;
    };
    action("actPrint", QStringLiteral("Imprimir"), QKeySequence::Print, &PreviewWindow::print);
    action("actOpen", QStringLiteral("Abrir"), QKeySequence::Open, &PreviewWindow::openWithDialog);
    action("actSave", QStringLiteral("Guardar"), QKeySequence::Save, &PreviewWindow::saveWithDialog);
    action("actExport", QStringLiteral("Exportar a PDF"), QKeySequence(), &PreviewWindow::exportWithDialog);
    bar->addSeparator();
    action("actZoomIn", QStringLiteral("Acercar"), QKeySequence::ZoomIn, &PreviewWindow::zoomIn);
    action("actZoomOut", QStringLiteral("Alejar"), QKeySequence::ZoomOut, &PreviewWindow::zoomOut);
    action("actFitWidth", QStringLiteral("Ancho de página"), QKeySequence(), &PreviewWindow::fitWidth);
    action("actFitPage", QStringLiteral("Página completa"), QKeySequence(), &PreviewWindow::fitPage);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("LblZoom"));
    m_zoomLabel->setMinimumWidth(50);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    action("actFirst", QStringLiteral("Primera"), QKeySequence(), &PreviewWindow::firstPage);
    action("actPrior", QStringLiteral("Anterior"), QKeySequence(), &PreviewWindow::priorPage);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("EdtPage"));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("LblPages"));
    bar->addWidget(m_pageCount);
    action("actNext", QStringLiteral("Siguiente"), QKeySequence(), &PreviewWindow::nextPage);
    action("actLast", QStringLiteral("Última"), QKeySequence(), &PreviewWindow::lastPage);
    bar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("EdtFind"));
    m_findEdit->setPlaceholderText(QStringLiteral("Buscar"));
    m_findEdit->setMaximumWidth(180);
    bar->addWidget(m_findEdit);
    QAction *find = bar->addAction(QStringLiteral("Buscar"));
    find->setObjectName(QStringLiteral("actFind"));
    find->setShortcut(QKeySequence::FindNext);
    connect(find, &QAction::triggered, this, [this] {
        guarded([this] {
            if (!m_findEdit->text().isEmpty() && !findText(m_findEdit->text()))
                QMessageBox::information(this, windowTitle(), QStringLiteral("No se encontró \"%1\".").arg(m_findEdit->text()));
        });
    });
    connect(m_findEdit, &QLineEdit::returnPressed, find, &QAction::trigger);
    bar->addSeparator();
    action("actPageSetup", QStringLiteral("Configurar página"), QKeySequence(), &PreviewWindow::pageSetup);
    action("actClose", QStringLiteral("Cerrar"), QKeySequence(Qt::Key_Escape), &PreviewWindow::closePreview);

    m_view = new PageView(this);
    layout->addWidget(m_view, 1);
}

void PreviewWindow::bindEvents()
{
    m_view->onScrolled = [this] { updateStatus(); };
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != m_view->currentPage())
            m_view->scrollToPage(value - 1);
    });
}

void PreviewWindow::updateStatus()
{
    // Without the blocker, setRange() could clamp an old page number and emit valueChanged, and
    // the handler in bindEvents() would scroll the view.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(pageCount() > 0 ? 1 : 0, std::max(1, pageCount()));
    m_pageBox->setValue(currentPage() + 1);
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(pageCount()));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(std::lround(zoom() * 100)));
}

void PreviewWindow::showError(const QString &message)
{
    QMessageBox::critical(this, windowTitle(), message);
}

void PreviewWindow::guarded(const std::function<void()> &command)
{
    // Handlers are tried in order, so AbortError comes first: a wider handler above it could
    // report a cancelled command as an error.
    try {
        command();
    } catch (const AbortError &) {
        // The silent error: the command was given up on purpose.
    } catch (const Exception &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

const PreparedPages &PreviewWindow::pages() const
{
    return *m_pages;
}

// Forgets the last match, since its indexes belong to the old pages; the next search then begins
// at the page in view.
void PreviewWindow::setPages(std::shared_ptr<const PreparedPages> pages)
{
    m_pages = pages ? std::move(pages) : std::make_shared<PreparedPages>();
    m_foundPage = m_foundItem = -1;
    m_view->setPages(m_pages.get());
    updateStatus();
}

// setWindowFlags() replaces the whole set, so the fixed flags are listed each time. Qt also hides
// a visible window when its flags change, so call this before it is shown.
void PreviewWindow::setBorderIcons(bool minimize, bool maximize)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
}

// Clears m_closing first so that the window can be shown again. If the hook calls closePreview(),
// the modal loop is skipped and the result is Accepted, although the window did not appear.
int PreviewWindow::showModal()
{
    m_closing = false;
    if (hook())
        hook()(*this);
    if (m_closing)
        return QDialog::Accepted;
    return exec();
}

// Before the window is visible only the flag is set, for showModal() to see; once visible,
// accept() ends the modal loop.
void PreviewWindow::closePreview()
{
    m_closing = true;
    if (isVisible())
        accept();
}

void PreviewWindow::exportToPdf(const QString &fileName) const
{
    PdfExport(m_pdf).exportPages(*m_pages, fileName);
}

void PreviewWindow::savePages(const QString &fileName) const
{
    m_pages->save(fileName);
}

// Loading finishes before setPages() is called, so a file that fails to load leaves the current
// pages in place.
void PreviewWindow::openPages(const QString &fileName)
{
    setPages(std::make_shared<PreparedPages>(PreparedPages::load(fileName)));
}

void PreviewWindow::printTo(QPrinter &printer, bool onPrinterPaper) const
{
    if (m_pages->isEmpty())
        return;
    printer.setFullPage(true);
    int from = 0, to = pageCount() - 1;
    // The printer counts pages from 1, and a last page of 0 is read as no limit. Out of ten pages,
    // a range of 3 to 20 gives from = 2 and to = 9; the lower bound of the second clamp keeps at
    // least one page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    // The width and height are already in their final order, so the orientation is set to portrait
    // to keep them from being swapped. Both go in before painter.begin(), which opens the first
    // page.
    if (!onPrinterPaper) {
        const PreparedPage &first = m_pages->page(from);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(QPageSize(QSizeF(first.width(), first.height()), QPageSize::Millimeter));
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw InOutError(QStringLiteral("Cannot print on %1").arg(printer.printerName()));
    const double dotsPerMm = printer.resolution() / 25.4;
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        const PreparedPage &page = m_pages->page(i);
        painter.save();
        painter.scale(dotsPerMm, dotsPerMm);
        if (onPrinterPaper) {
            painter.translate(area.topLeft());
            // Capped at 1.0, so a page is shrunk but never enlarged. A page of 420 x 297 mm on an
            // area of 210 x 297 mm gives 0.5 and 1.0, and 0.5 applies to both directions.
            const double fit = std::min({1.0, area.width() / page.width(), area.height() / page.height()});
            painter.scale(fit, fit);
        }
        PagePainter::paint(painter, *m_pages, i);
        painter.restore();
    }
    painter.end();
}

double PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::setZoom(double factor)
{
    m_view->setZoom(factor);
    updateStatus();
}

// Moves to the next step above the current zoom, which need not be a step itself: 0.83 goes to
// 1.0. The tolerance makes a zoom a hair off a step count as that step. From 4.0 up nothing
// happens.
void PreviewWindow::zoomIn()
{
    for (double z : kZoomSteps)
        if (z > zoom() + 1e-3) {
            setZoom(z);
            return;
        }
}

void PreviewWindow::zoomOut()
{
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom() - 1e-3) {
            setZoom(*it);
            return;
        }
}

// Measures at zoom 1.0, so the result does not depend on the present zoom. A viewport 1000 pixels
// wide at 96 dpi and a 210 mm page give 976 / 3.78 / 210 = 1.23.
void PreviewWindow::fitWidth()
{
    const double w = m_view->largestPageWidth();
    if (w > 0)
        setZoom((m_view->viewport()->width() - 2 * kGap) / m_view->pixelsPerMmAt(1.0) / w);
}

void PreviewWindow::fitPage()
{
    const double w = m_view->largestPageWidth(), h = m_view->largestPageHeight();
    if (w > 0 && h > 0) {
        const double zw = (m_view->viewport()->width() - 2 * kGap) / m_view->pixelsPerMmAt(1.0) / w;
        const double zh = (m_view->viewport()->height() - 2 * kGap) / m_view->pixelsPerMmAt(1.0) / h;
        // The smaller factor makes the largest width and the largest height fit together, even
        // when they come from different pages.
        setZoom(std::min(zw, zh));
    }
}

int PreviewWindow::pageCount() const
{
    return m_pages->count();
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

// Refreshes the status itself because no scroll event comes when the scroll bar already stands at
// the target.
void PreviewWindow::setCurrentPage(int page)
{
    m_view->scrollToPage(page);
    updateStatus();
}

void PreviewWindow::firstPage()
{
    setCurrentPage(0);
}

void PreviewWindow::priorPage()
{
    setCurrentPage(currentPage() - 1);
}

void PreviewWindow::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void PreviewWindow::lastPage()
{
    setCurrentPage(pageCount() - 1);
}

// Starts after the last match, or at the page in view when there is none. With three pages and a
// last match at page 1, item 4, the steps are page 1 from item 5, page 2, page 0, then page 1 up
// to item 4, so a sole match is found again. A failed search keeps the old match and highlight.
bool PreviewWindow::findText(const QString &text)
{
    if (text.isEmpty() || m_pages->isEmpty())
        return false;
    const int pages = pageCount();
    const int startPage = m_foundPage >= 0 ? m_foundPage : currentPage();
    const int startItem = m_foundPage >= 0 ? m_foundItem : -1;
    // One full round from just after the last match.
    for (int step = 0; step <= pages; ++step) {
        const int p = (startPage + step) % pages;
        int index = -1;
        int hit = -1;
        QRectF box;
        m_pages->forEachItem(p, [&](const PageItem &item) {
            ++index;
            // The callback has no way to stop the walk, so the items after a hit are passed over.
            if (hit >= 0)
                return;
            if (step == 0 && index <= startItem)
                return;
            if (step == pages && index > startItem)
                return;
            if (auto *t = std::get_if<TextItem>(&item)) {
                if (t->text.contains(text, Qt::CaseInsensitive)) {
                    hit = index;
                    const PageFont &f = m_pages->font(t->font);
                    // Points to millimetres: 12 pt becomes 4.23 mm. The box begins one font size
                    // above the baseline and is 1.25 sizes high, leaving a quarter below for
                    // descenders; it spans the whole text item, not just the matched letters.
                    const double size = f.size * 25.4 / 72.0;
                    box = QRectF(t->x, t->baseline - size, m_pages->textWidth(*t), size * 1.25);
                }
            }
        });
        if (hit >= 0) {
            m_foundPage = p;
            m_foundItem = hit;
            m_view->setHighlight(p, box);
            updateStatus();
            return true;
        }
    }
    return false;
}

int PreviewWindow::foundPage() const
{
    return m_foundPage;
}

void PreviewWindow::print()
{
    // Made at first use and kept, so choices from pageSetup() carry over to later prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog has stored the page range in the printer, where printTo() reads it. Once page
    // setup was accepted, the printer's paper is used instead of the page's size.
    printTo(*m_printer, m_pageSetUp);
}

void PreviewWindow::pageSetup()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_pageSetUp = true;
}

void PreviewWindow::exportWithDialog()
{
    QFileDialog::Options options;
    if (!m_pdf.overwritePrompt)
        options |= QFileDialog::DontConfirmOverwrite;
    QString suggested = windowTitle().isEmpty() ? QStringLiteral("informe") : windowTitle();
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a PDF"), suggested + QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"), nullptr, options);
    if (fileName.isEmpty())
        return;
    std::unique_ptr<QProgressDialog> progress;
    if (m_pdf.showProgress) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Exportando a PDF..."), QStringLiteral("Cancelar"), 0,
                                                     pageCount(), this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // Cancelling raises the silent error; the export leaves no file then.
    PdfExport(m_pdf).exportPages(*m_pages, fileName, [&](int done, int) {
        if (!progress)
            return true;
        // For a modal progress dialog setValue() also processes events, which is how a click on
        // Cancel gets noticed before the next line asks.
        progress->setValue(done);
        return !progress->wasCanceled();
    });
}

void PreviewWindow::saveWithDialog()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar"), QString(),
                                                          QStringLiteral("Informe preparado (*.prmx)"));
    if (fileName.isEmpty())
        return;
    savePages(fileName);
}

void PreviewWindow::openWithDialog()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), QString(),
                                                          QStringLiteral("Informe preparado (*.prmx)"));
    if (fileName.isEmpty())
        return;
    openPages(fileName);
}

} // namespace pramix::report
