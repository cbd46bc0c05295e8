#pragma once

// The state behind Report; not a public header.

#include "platform/report/PdfExport.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/Report.h"

#include <QHash>

#include <memory>

namespace pramix::report {

class ReportEngine;

struct Report::Private
{
    QString name;
    Template layout;
    std::unique_ptr<Template> run;  // the last run's copy, which procedures change
    QHash<QString, DataSource *> sources;      // by lower-case name
    QHash<QString, Procedure> procedures;      // by lower-case name
    std::vector<FunctionDeclaration> functions;
    std::shared_ptr<PreparedPages> pages = std::make_shared<PreparedPages>();
    PdfExportSettings pdf;
    PreviewWindow *preview = nullptr;
    ReportEngine *engine = nullptr;  // while a run is on

    Template &current() { return run ? *run : layout; }
};

} // namespace pramix::report
