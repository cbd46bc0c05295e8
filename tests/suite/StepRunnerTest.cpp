/*
 * Drives StepRunner against forms built in memory and checks the widgets, the dataset and the
 * error texts it leaves behind. The first test looks widgets up by object name, opens a query on
 * rows from a fake server, then runs steps that must be refused. The second writes a report
 * preview to a PDF and reads it back with the poppler tools. Each test keeps one runner for all
 * its steps, so later checks depend on the state that earlier steps left.
 */
#include "support/FakeServer.h"
#include "support/PdfReader.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/report/Report.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "suite/menu/StepRunner.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pramix;

TEST(StepRunner, SetsClicksAndSelectsByComponentName)
{
    // The registration uses its default name, Test.FakeServer, which is the name the connection
    // asks for below; the two must stay equal.
    test::FakeServerRegistration fake;
    fake.server().setRows(QStringLiteral("DtsPNmContr"),
                          test::makeTable({FieldDef(QStringLiteral("cod_empl"), ftFloat)},
                                          {{Variant(1.0)}, {Variant(2.0)}}));
    SDCOMConnection connection;
    connection.SetServerName(QStringLiteral("Test.FakeServer"));
    // The dataset is declared before the form, so it is destroyed after the query widget that
    // points to it.
    ClientDataSet ds;
    ds.setRemoteServer(&connection);
    ds.setProviderName(QStringLiteral("DtsPNmContr"));
    ds.setCommandText(QStringLiteral("select cod_empl from nm_contr where 1=1"));

    QWidget form;
    form.setObjectName(QStringLiteral("FrmNmTalqo"));
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("EdtFecInic"));
    auto *combo = new TZsCmbCodigo(&form);
    combo->setObjectName(QStringLiteral("cmbEmpresa"));
    combo->setItems({QStringLiteral("UNO"), QStringLiteral("DOS")});
    auto *group = new RadioGroup(&form);
    group->setObjectName(QStringLiteral("RdGrpTablas"));
    group->setItems({QStringLiteral("Prenomina"), QStringLiteral("Acumulados")});
    auto *check = new QCheckBox(&form);
    check->setObjectName(QStringLiteral("ChkBoxnom_norm"));
    auto *qbe = new TZSDBQbe(&form);
    qbe->setObjectName(QStringLiteral("DBQbe1"));
    qbe->SetDataset(&ds);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so one signal shows that
    // the step did more than change the index.
    QSignalSpy activated(combo, &QComboBox::activated);

    StepRunner runner(&form);
    QString error;
    using K = MenuStep::Kind;
    // Values travel as text. For the combo and the radio group, "1" is a zero-based index, so it
    // picks DOS and Acumulados. SelectAll carries no name: the runner has to find the query widget
    // on the form itself.
    const MenuStep steps[] = {
        {K::Set, QStringLiteral("EdtFecInic"), QStringLiteral("01/07/2024")},
        {K::Set, QStringLiteral("cmbEmpresa"), QStringLiteral("1")},
        {K::Set, QStringLiteral("RdGrpTablas"), QStringLiteral("1")},
        {K::Check, QStringLiteral("ChkBoxnom_norm"), {}},
        {K::SelectAll, {}, {}},
    };
    for (const MenuStep &s : steps)
        ASSERT_TRUE(runner.run(s, &error)) << error.toStdString();
    EXPECT_EQ(edit->text(), QStringLiteral("01/07/2024"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(activated.size(), 1) << "a choice made as the user makes it";
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_TRUE(check->isChecked());
    // Nothing in the test opens the dataset, so an active one with both rows can only come from
    // the SelectAll step.
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 2);

    // printable joins the items with | and puts * before the current one.
    EXPECT_EQ(StepRunner::printable(combo), QStringLiteral("UNO|*DOS"));
    EXPECT_EQ(StepRunner::printable(group), QStringLiteral("Prenomina|*Acumulados"));

    // Each case is refused for its own reason: index 5 in a combo of two items, a value other than
    // 0 or 1 for a check box, and a click on a line edit.
    struct Bad {
        MenuStep step;
        QString why;
    } bad[] = {
        {{K::Set, QStringLiteral("cmbEmpresa"), QStringLiteral("5")}, QStringLiteral("cmbEmpresa has no item 5")},
        {{K::Set, QStringLiteral("ChkBoxnom_norm"), QStringLiteral("x")},
         QStringLiteral("ChkBoxnom_norm: a check box takes 0 or 1")},
        {{K::Click, QStringLiteral("EdtFecInic"), {}}, QStringLiteral("EdtFecInic cannot be clicked")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.why.toStdString());
        EXPECT_FALSE(runner.run(b.step, &error));
        EXPECT_EQ(error, b.why);
    }
    // The same SelectAll step succeeded above; only the enabled state has changed. The message
    // names the widget although the step did not.
    qbe->setEnabled(false);
    EXPECT_FALSE(runner.run({K::SelectAll, {}, {}}, &error));
    EXPECT_EQ(error, QStringLiteral("DBQbe1 is disabled"));
}

TEST(StepRunner, PdfExportsTheNextPreviewAndClosesIt)
{
    if (!test::popplerAvailable())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) are not installed";
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("minimo.json"));
    QFile f(layout);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"name": "minimo", "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 20,
              "objects": [{"type": "text", "name": "T", "left": 0, "top": 0, "width": 80, "height": 6,
                           "text": "Desprendible de prueba"}]}]})");
    // Closing flushes the buffered text to disk, which must happen before the report loads the
    // layout.
    f.close();
    report::Report rpt;
    rpt.loadTemplate(layout);

    QWidget form;
    auto *button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("BitBtnPrelimin"));
    int previews = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        runGuarded(button, [&] {
            rpt.ShowReport(true);
            // The counter rises only after ShowReport has returned, so it counts previews that
            // were closed again.
            ++previews;
        });
    });

    StepRunner runner(&form);
    runner.setCloseStrayDialogs(true);
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    // The Pdf step only stores the path; the file is written by the preview that the following
    // click opens.
    ASSERT_TRUE(runner.run({MenuStep::Kind::Pdf, pdf, {}}, &error));
    EXPECT_EQ(runner.pendingPdf(), pdf);
    ASSERT_TRUE(runner.run({MenuStep::Kind::Click, QStringLiteral("BitBtnPrelimin"), {}}, &error));
    EXPECT_EQ(previews, 1);
    // One preview uses the path up, so it does not carry over to the click at the end.
    EXPECT_TRUE(runner.pendingPdf().isEmpty());
    EXPECT_EQ(test::pdfInfo(pdf).pages, 1);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("Desprendible de prueba")));

    // Without a --pdf step, a preview is a modal window nobody expects: closed, no file.
    QFile::remove(pdf);
    ASSERT_TRUE(runner.run({MenuStep::Kind::Click, QStringLiteral("BitBtnPrelimin"), {}}, &error));
    EXPECT_EQ(previews, 2);
    // The first file was removed before this click, so a file here would mean that the old path
    // had been used again.
    EXPECT_FALSE(QFile::exists(pdf));
}
