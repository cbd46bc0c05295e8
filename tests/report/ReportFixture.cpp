/*
 * Loads a layout from the source tree into a report, attaches in-memory datasets to it, and
 * compares produced text with stored references. The fixture's constructor loads the layout, after
 * which a test calls source() for each dataset; expectGolden() takes plain text and needs no
 * fixture.
 */
#include "ReportFixture.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace pramix::report;

QString layoutPath(const QString &name)
{
    return QStringLiteral(PRAMIX_SOURCE_DIR "/tests/report/layouts/%1.json").arg(name);
}

ReportFixture::ReportFixture(const QString &layout) : report(layout)
{
    report.loadTemplate(layoutPath(layout));
}

MemoryDataSource &ReportFixture::source(const QString &name, const QStringList &fields)
{
    // The report receives a bare pointer, so each dataset sits behind its own unique_ptr: when the
    // vector grows the objects stay in place, and references returned earlier remain valid.
    sources.push_back(std::make_unique<MemoryDataSource>(fields));
    report.setDataSource(name, sources.back().get());
    return *sources.back();
}

void expectGolden(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(PRAMIX_SOURCE_DIR "/tests/report/golden/%1.txt").arg(name);
    if (qEnvironmentVariableIntValue("PRAMIX_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        std::printf("golden %s rewritten\n", qPrintable(name));
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no reference " << path.toStdString()
                                              << " (run with PRAMIX_UPDATE_GOLDEN=1 to write it)";
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual)
        return;
    // Point at the first differing line rather than dumping both texts.
    const QStringList e = expected.split(u'\n'), a = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QString el = i < e.size() ? e[i] : QStringLiteral("<end>");
        const QString al = i < a.size() ? a[i] : QStringLiteral("<end>");
        if (el != al) {
            ADD_FAILURE() << name.toStdString() << ".txt line " << i + 1 << "\n  expected: " << el.toStdString()
                          << "\n  actual:   " << al.toStdString();
            return;
        }
    }
}
