#pragma once

#include "platform/report/PdfExport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace pramix::report {

class PageView;
class PreparedPages;
class Report;

// The modal preview of prepared pages: zoom (100 % at start), zoom in and out, fit to width or
// page, page navigation, find text, print (print dialog, default printer), page setup, export
// to PDF, save and open of prepared pages (PreparedPages' file format). Pages cannot be edited.
//
// Scripted use: a process-wide show hook runs for every preview window just before it shows;
// it may export the pages with exportToPdf() and close the window with closePreview(), in which
// case the window never appears. The commands of the toolbar are public for the same reason.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    using ShowHook = std::function<void(PreviewWindow &window)>;

    explicit PreviewWindow(std::shared_ptr<const PreparedPages> pages, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Returns the hook that was set before.
    static ShowHook setShowHook(ShowHook hook);

    const PreparedPages &pages() const;
    void setPages(std::shared_ptr<const PreparedPages> pages);
    Report *report() const { return m_report; }
    void setReport(Report *report) { m_report = report; }
    const PdfExportSettings &pdfSettings() const { return m_pdf; }
    void setPdfSettings(const PdfExportSettings &settings) { m_pdf = settings; }

    // Border: the system menu always; minimise and maximise buttons as asked.
    void setBorderIcons(bool minimize, bool maximize);

    // Runs the show hook, then the modal loop unless the hook closed the window.
    int showModal();
    void closePreview();
    bool isClosing() const { return m_closing; }

    // The pages to a PDF file without a dialog; raises the export's errors.
    void exportToPdf(const QString &fileName) const;
    void savePages(const QString &fileName) const;
    void openPages(const QString &fileName);
    // Prints every page (or the printer's page range) without a dialog: on paper of the page's
    // own size, or, with onPrinterPaper, on the printer's paper as page setup chose it, each page
    // scaled down to fit its printable area when larger.
    void printTo(QPrinter &printer, bool onPrinterPaper = false) const;

    double zoom() const;
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();

    int pageCount() const;
    int currentPage() const;  // 0-based
    void setCurrentPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    // Finds the text (letter case ignored) after the last match, going on from the first page
    // at the end; shows the page of the match. False when the pages do not hold it.
    bool findText(const QString &text);
    int foundPage() const;

    // The toolbar commands with their dialogs. Called directly they raise their errors; from the
    // toolbar the errors show as messages.
    void print();
    void pageSetup();
    void exportWithDialog();
    void saveWithDialog();
    void openWithDialog();

private:
    void createLayout();
    void bindEvents();
    void updateStatus();
    void showError(const QString &message);
    // Runs a toolbar command; its errors become a message instead of leaving the event loop.
    void guarded(const std::function<void()> &command);

    static ShowHook &hook();

    std::shared_ptr<const PreparedPages> m_pages;
    Report *m_report = nullptr;
    PdfExportSettings m_pdf;
    std::unique_ptr<QPrinter> m_printer;
    PageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    bool m_closing = false;
    bool m_pageSetUp = false;
    int m_foundPage = -1;
    int m_foundItem = -1;
};

} // namespace pramix::report
