#pragma once

#include "platform/core/Variant.h"
#include "platform/report/Band.h"
#include "platform/report/FunctionDeclaration.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Template.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pramix::report {

class DataSource;
class LineObject;
class PictureObject;
class PreparedPages;
class PreviewWindow;
class RectObject;
class TextObject;

// A report: a layout, the datasets it walks, the caller's handlers for variables and functions,
// and the layout's script procedures bound by name. PrepareReport walks the data and produces
// prepared pages; ShowReport prepares and then shows them in the modal preview window.
//
// While a run is on, the engine asks OnGetValue for every name it needs that is not a dataset
// field or a system value ([PAGE#], [DATE], [TIME], [LINE#]), at the moment it needs it, and
// OnUserFunction for every call of a declared function (names matched without regard to case).
// Whatever these handlers or the datasets throw propagates out of PrepareReport and ShowReport
// unchanged; the pages of the failed run are dropped and no preview appears.
//
// Procedures reach the run's own copy of the layout through band(), text() and the others, so
// what they change lasts until the run ends; each run starts again from the layout.
class Report
{
public:
    using GetValueHandler = std::function<void(const QString &name, Variant &value)>;
    using UserFunctionHandler = std::function<Variant(const QString &name, const std::vector<Variant> &params)>;
    using PreviewHandler = std::function<void(Report &report)>;
    using Procedure = std::function<void(Report &report)>;

    explicit Report(const QString &name = QString());
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &name() const;

    // The layout: a JSON file or Qt resource (see Template), or one built in code.
    void loadTemplate(const QString &path);
    void setTemplate(const Template &layout);
    const Template &layout() const;

    // The dataset that the layout calls `name`; not owned, must outlive the runs.
    void setDataSource(const QString &name, DataSource *source);
    DataSource *dataSource(const QString &name) const;

    // Binds the procedure that the layout names for a band's or the page's event; an empty
    // procedure unbinds it.
    void bindProcedure(const QString &name, Procedure procedure);

    // Declares a user function by its heading text; raises ReportError for a bad heading.
    void AddFunction(const QString &declaration, const QString &category = QString(),
                     const QString &description = QString());
    const std::vector<FunctionDeclaration> &functions() const;

    GetValueHandler OnGetValue;
    UserFunctionHandler OnUserFunction;
    // The preview window exists (previewWindow()) and is about to show.
    PreviewHandler OnPreview;

    // Runs the layout. With clearLastReport false the new pages follow the earlier ones.
    bool PrepareReport(bool clearLastReport = true);
    // PrepareReport, then the modal preview of the pages; returns when the preview closes.
    void ShowReport(bool clearLastReport = true);
    // The modal preview of the pages prepared last.
    void ShowPreparedReport();
    const PreparedPages &preparedPages() const;
    std::shared_ptr<const PreparedPages> sharedPages() const;
    PreviewWindow *previewWindow() const;

    PdfExportSettings &pdfSettings();
    const PdfExportSettings &pdfSettings() const;
    // The prepared pages as a PDF file with the export settings.
    void exportToPdf(const QString &fileName) const;

    // For procedures. Objects and bands of the run's layout by name (letter case ignored);
    // ReportError when the layout has no such object of that kind.
    Band &band(const QString &name);
    ReportObject &object(const QString &name);
    TextObject &text(const QString &name);
    LineObject &line(const QString &name);
    RectObject &rect(const QString &name);
    PictureObject &picture(const QString &name);

    // A variable or system value, asked at this moment; a field of a report dataset's current row.
    Variant variable(const QString &name);
    Variant field(const QString &dataset, const QString &field);
    // An expression as the layout writes them: `<QryNmContr."cod_empl"> + 1`.
    Variant evaluate(const QString &expression);
    Variant callFunction(const QString &name, const std::vector<Variant> &args);
    // 0-based number of the current row of a dataset within the walk that moves it (for a
    // detail dataset, within the current master row); 0 when no band walks it.
    int recNo(const QString &dataset) const;
    // Prints a band at once at the current position, running its events (during a run only).
    void showBand(const QString &name);
    // Number of the page being built, from 1.
    int pageNo() const;
    bool isRunning() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace pramix::report
