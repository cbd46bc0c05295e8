#pragma once

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "support/TestSupport.h"

#include <QString>

#include <memory>
#include <vector>

// A report on a layout of tests/report/layouts with in-memory datasets it owns.
struct ReportFixture
{
    pramix::report::Report report;
    std::vector<std::unique_ptr<pramix::report::MemoryDataSource>> sources;

    explicit ReportFixture(const QString &layout);
    pramix::report::MemoryDataSource &source(const QString &name, const QStringList &fields);
};

QString layoutPath(const QString &name);

// Compares text with tests/report/golden/<name>.txt. With PRAMIX_UPDATE_GOLDEN=1 in the
// environment the reference is rewritten instead: the one way to regenerate it.
void expectGolden(const QString &name, const QString &actual);
