/*
 * Runs a report layout against the registered data sources and keeps the pages it makes for
 * preview, merging and PDF export. PrepareReport() copies the layout, lets a ReportEngine fill new
 * pages and takes them over only on success; ShowPreparedReport() shows what is held. While the
 * engine runs, d->engine points to it, and values, record numbers and page numbers come from it.
 * Otherwise values come from the data sources and handlers, and the numbers are 0.
 */
#include "platform/report/Report.h"

#include "platform/report/DataSource.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/RectObject.h"
#include "platform/report/ReportEngine_p.h"
#include "platform/report/ReportError.h"
#include "platform/report/Report_p.h"
#include "platform/report/TextObject.h"

namespace pramix::report {

namespace {

const char *kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return "text";
    case ObjectKind::Line:
        return "line";
    case ObjectKind::Rect:
        return "rectangle";
    case ObjectKind::Picture:
        return "picture";
    }
    return "object";
}

} // namespace

Report::Report(const QString &name) : d(std::make_unique<Private>())
{
    d->name = name;
}

Report::~Report() = default;

const QString &Report::name() const
{
    return d->name;
}

void Report::loadTemplate(const QString &path)
{
    setTemplate(Template::load(path));
}

// Validation comes before anything is stored, so a layout that makes it throw leaves the old one
// in place. The copy made for the last run is dropped, and the layout's name is taken only when
// the report has none.
void Report::setTemplate(const Template &layout)
{
    if (d->engine)
        throw ReportError(QStringLiteral("Report %1: the layout cannot change while the report runs").arg(d->name));
    layout.validate();
    d->layout = layout;
    d->run.reset();
    if (d->name.isEmpty())
        d->name = layout.name();
}

const Template &Report::layout() const
{
    return d->layout;
}

// Names are stored in lower case, so lookups ignore letter case; a null source removes the entry.
void Report::setDataSource(const QString &name, DataSource *source)
{
    if (source)
        d->sources.insert(name.toLower(), source);
    else
        d->sources.remove(name.toLower());
}

DataSource *Report::dataSource(const QString &name) const
{
    return d->sources.value(name.toLower());
}

void Report::bindProcedure(const QString &name, Procedure procedure)
{
    if (procedure)
        d->procedures.insert(name.toLower(), std::move(procedure));
    else
        d->procedures.remove(name.toLower());
}

// A declaration whose name is already known, letter case ignored, replaces the old one at its
// place in the list, so callFunction() finds one entry per name.
void Report::AddFunction(const QString &declaration, const QString &category, const QString &description)
{
    FunctionDeclaration f = FunctionDeclaration::parse(declaration);
    f.category = category;
    f.description = description;
    for (FunctionDeclaration &existing : d->functions) {
        if (existing.name.compare(f.name, Qt::CaseInsensitive) == 0) {
            existing = f;
            return;
        }
    }
    d->functions.push_back(f);
}

const std::vector<FunctionDeclaration> &Report::functions() const
{
    return d->functions;
}

bool Report::PrepareReport(bool clearLastReport)
{
    if (d->engine)
        throw ReportError(QStringLiteral("Report %1 is already running").arg(d->name));
    // The run works on its own copy of the layout and its own pages: a failure leaves the
    // pages of the last good run in place.
    auto run = std::make_unique<Template>(d->layout);
    auto pages = std::make_shared<PreparedPages>();
    std::swap(d->run, run);
    ReportEngine engine(*this, *d, *d->run, *pages);
    d->engine = &engine;
    try {
        engine.run();
    } catch (...) {
        // The engine lives on this stack frame, so the pointer has to be cleared on the failure
        // path as well; otherwise the report would count as running and later calls would reach a
        // dead object.
        d->engine = nullptr;
        throw;
    }
    d->engine = nullptr;
    if (clearLastReport || d->pages->isEmpty()) {
        d->pages = pages;
    } else {
        // Appends to a copy because callers of sharedPages() and open previews may hold the old
        // set, which must not change under them.
        auto merged = std::make_shared<PreparedPages>(*d->pages);
        merged->append(*pages);
        d->pages = merged;
    }
    return true;
}

void Report::ShowReport(bool clearLastReport)
{
    PrepareReport(clearLastReport);
    ShowPreparedReport();
}

// The window pointer is published before OnPreview, so that the handler can reach the window
// through previewWindow(). The zoom is a percentage in the layout: 150 becomes 1.5.
void Report::ShowPreparedReport()
{
    PreviewWindow window(d->pages);
    window.setReport(this);
    window.setPdfSettings(d->pdf);
    window.setZoom(d->layout.previewZoom() / 100.0);
    if (!d->layout.name().isEmpty())
        window.setWindowTitle(d->layout.name());
    d->preview = &window;
    // Clears the pointer on a throw as well as on a normal end. Declared after the window, it is
    // destroyed first, so d->preview is null before the window goes.
    struct Reset
    {
        PreviewWindow *&preview;
        ~Reset() { preview = nullptr; }
    } reset{d->preview};
    if (OnPreview)
        OnPreview(*this);
    window.showModal();
}

const PreparedPages &Report::preparedPages() const
{
    return *d->pages;
}

std::shared_ptr<const PreparedPages> Report::sharedPages() const
{
    return d->pages;
}

PreviewWindow *Report::previewWindow() const
{
    return d->preview;
}

PdfExportSettings &Report::pdfSettings()
{
    return d->pdf;
}

const PdfExportSettings &Report::pdfSettings() const
{
    return d->pdf;
}

void Report::exportToPdf(const QString &fileName) const
{
    PdfExport(d->pdf).exportPages(*d->pages, fileName);
}

Band &Report::band(const QString &name)
{
    Band *b = d->current().findBand(name);
    if (!b)
        throw ReportError(QStringLiteral("Report %1 has no band %2").arg(d->name, name));
    return *b;
}

ReportObject &Report::object(const QString &name)
{
    ReportObject *o = d->current().findObject(name);
    if (!o)
        throw ReportError(QStringLiteral("Report %1 has no object %2").arg(d->name, name));
    return *o;
}

template<class T>
static T &objectOfKind(Report &report, const QString &reportName, const QString &name, ObjectKind kind)
{
    ReportObject &o = report.object(name);
    // This check is what makes the static_cast below valid; an unknown name has already raised an
    // error in object().
    if (o.kind() != kind)
        throw ReportError(QStringLiteral("Report %1: %2 is not a %3").arg(reportName, name, QLatin1String(kindName(kind))));
    return static_cast<T &>(o);
}

TextObject &Report::text(const QString &name)
{
    return objectOfKind<TextObject>(*this, d->name, name, ObjectKind::Text);
}

LineObject &Report::line(const QString &name)
{
    return objectOfKind<LineObject>(*this, d->name, name, ObjectKind::Line);
}

RectObject &Report::rect(const QString &name)
{
    return objectOfKind<RectObject>(*this, d->name, name, ObjectKind::Rect);
}

PictureObject &Report::picture(const QString &name)
{
    return objectOfKind<PictureObject>(*this, d->name, name, ObjectKind::Picture);
}

namespace {

// Outside a run a variable still goes to the handler, and fields read the current rows.
class IdleContext final : public ExpressionContext
{
public:
    explicit IdleContext(Report &report) : m_report(report) {}
    Variant value(const NameRef &name) override
    {
        // A name with a dataset is a field; without one it is a variable, and with no handler set
        // its value is a default Variant.
        if (!name.dataset.isEmpty())
            return m_report.field(name.dataset, name.name);
        Variant v;
        if (m_report.OnGetValue)
            m_report.OnGetValue(name.name, v);
        return v;
    }
    Variant call(const QString &function, const std::vector<Variant> &args) override
    {
        return m_report.callFunction(function, args);
    }

private:
    Report &m_report;
};

} // namespace

Variant Report::variable(const QString &name)
{
    const NameRef ref{QString(), name};
    if (d->engine)
        return d->engine->value(ref);
    return IdleContext(*this).value(ref);
}

// During a run the engine answers; otherwise the value comes straight from the source, after both
// names are checked so that a wrong one raises an error naming it.
Variant Report::field(const QString &dataset, const QString &field)
{
    if (d->engine)
        return d->engine->value(NameRef{dataset, field});
    DataSource *s = dataSource(dataset);
    if (!s)
        throw ReportError(QStringLiteral("Report %1: unknown dataset %2").arg(d->name, dataset));
    if (!s->hasField(field))
        throw ReportError(QStringLiteral("Report %1: the dataset %2 has no field %3").arg(d->name, dataset, field));
    return s->fieldValue(field);
}

Variant Report::evaluate(const QString &expression)
{
    const Expression e(expression);
    // The engine itself serves as the expression's context during a run.
    if (d->engine)
        return e.evaluate(*d->engine);
    IdleContext context(*this);
    return e.evaluate(context);
}

// The argument count must match the declaration before the handler is called. The handler gets the
// name as declared, not as written in the call; without a handler the result is a default Variant.
Variant Report::callFunction(const QString &name, const std::vector<Variant> &args)
{
    for (const FunctionDeclaration &f : d->functions) {
        if (f.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (args.size() != f.params.size())
            throw ReportError(QStringLiteral("Report %1: %2 takes %3 arguments, %4 given")
                                  .arg(d->name, f.name)
                                  .arg(f.params.size())
                                  .arg(args.size()));
        return OnUserFunction ? OnUserFunction(f.name, args) : Variant();
    }
    throw ReportError(QStringLiteral("Report %1: unknown function %2").arg(d->name, name));
}

int Report::recNo(const QString &dataset) const
{
    return d->engine ? d->engine->recNo(dataset) : 0;
}

void Report::showBand(const QString &name)
{
    if (!d->engine)
        throw ReportError(QStringLiteral("Report %1: a band can be shown only while the report runs").arg(d->name));
    // band() raises an error for an unknown name before the engine is called.
    d->engine->showBand(band(name));
}

int Report::pageNo() const
{
    return d->engine ? d->engine->pageNo() : 0;
}

bool Report::isRunning() const
{
    return d->engine != nullptr;
}

} // namespace pramix::report
