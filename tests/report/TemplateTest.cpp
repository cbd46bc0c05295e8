/*
 * Loads report layouts from JSON and checks the resulting tree of bands and objects, the
 * independence of copies, and the refusal of faulty input. The first two tests read the stubs
 * layout, find its parts by name and follow the links between them. The third passes small JSON
 * texts to Template::fromJson and expects a ReportError whose message names both the fault and the
 * file. The tests share no state, since each loads the templates it needs.
 */
#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/LineObject.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

TEST(Template, LoadsFromResourcesAndFiles)
{
    // The layout compiled in as a Qt resource and the one in the source tree meet the same
    // expectations, so a difference between them in any checked value fails under the path it came
    // from.
    for (const QString &path : {QStringLiteral(":/layouts/stubs.json"), layoutPath(QStringLiteral("stubs"))}) {
        SCOPED_TRACE(path.toStdString());
        const Template t = Template::load(path);
        EXPECT_EQ(t.name(), QStringLiteral("stubs"));
        EXPECT_EQ(t.datasets(), (QStringList{QStringLiteral("Ct"), QStringLiteral("Rw")}));
        EXPECT_EQ(t.page().onBeforePrint, QStringLiteral("Page1OnBeforePrint"));
        EXPECT_DOUBLE_EQ(t.page().printableWidth(), 195.9);

        // The copy test finds this band as GroupHeader2, so the lower-case spelling here holds
        // findBand() to ignoring case.
        const Band *header = t.findBand(QStringLiteral("groupheader2"));
        // The assertion ends the test here, because the lines below dereference the pointer.
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->kind(), BandKind::GroupHeader);
        EXPECT_EQ(header->master(), t.findBand(QStringLiteral("MasterData1")));
        EXPECT_EQ(header->footer(), t.findBand(QStringLiteral("GroupFooter2")));
        EXPECT_EQ(header->condition().text(), QStringLiteral("Ct.\"nro_cont\""));
        const Band *detail = t.findBand(QStringLiteral("DetailData1"));
        EXPECT_EQ(detail->onAfterPrint(), QStringLiteral("DetailData1OnAfterPrint"));
        EXPECT_EQ(detail->objectCount(), 3);
        // Character height 9 at 96 per inch.
        EXPECT_DOUBLE_EQ(static_cast<const TextObject *>(t.findObject(QStringLiteral("TxtConcepto")))->font().size, 6.75);
        EXPECT_EQ(t.findObject(QStringLiteral("LinDer"))->band(), detail);
    }
    // A layout that can't be opened gives InOutError, whereas one that is read but has faulty
    // contents gives ReportError, as the last test expects.
    EXPECT_THROW(Template::load(QStringLiteral(":/layouts/none.json")), InOutError);
}

TEST(Template, CopiesAreIndependent)
{
    const Template original = Template::load(layoutPath(QStringLiteral("stubs")));
    Template copy = original;
    // The edits change a link, a number and an object's text. If the copy shared any of the three
    // with the original, the checks at the end would see the new value there.
    Band *detail = copy.findBand(QStringLiteral("DetailData1"));
    detail->setChild(copy.findBand(QStringLiteral("Child1")));
    detail->setHeight(9);
    static_cast<TextObject *>(copy.findObject(QStringLiteral("TxtConcepto")))->setText(QStringLiteral("x"));
    // Links of the copy point into the copy.
    EXPECT_EQ(copy.findBand(QStringLiteral("GroupHeader2"))->master(), copy.findBand(QStringLiteral("MasterData1")));
    // These are the values of the untouched layout: no child, height 3 and the field expression
    // instead of "x".
    const Band *kept = original.findBand(QStringLiteral("DetailData1"));
    EXPECT_EQ(kept->child(), nullptr);
    EXPECT_DOUBLE_EQ(kept->height(), 3);
    EXPECT_EQ(static_cast<const TextObject *>(original.findObject(QStringLiteral("TxtConcepto")))->text(),
              QStringLiteral("[Rw.\"concepto\"]"));
}

// Where a fault belongs to one key, the expected part often includes its JSON path, such as
// bands[0].heigth, so the way messages locate a fault is fixed as well. Two cases are easy to
// misread. In "name used twice" the band is A and the line object is a: bands and objects share
// one set of names, compared without regard to case. In "children in a loop" A names B and B names
// A, each a valid child band by itself, so that only the cycle is at fault.
TEST(Template, RefusesFaultyLayouts)
{
    // Each case: the layout's bands (or the whole file when it starts with '!') and a part of the message.
    const struct { const char *name; const char *json; const char *message; } cases[] = {
        {"not json", "!{\"name\": ", "not valid JSON"},
        {"no name", "!{\"bands\": []}", "name: missing"},
        {"unknown key", "!{\"name\": \"x\", \"colour\": 1}", "colour: unknown key"},
        {"misspelt band key", R"([{"name": "B", "kind": "child", "heigth": 4}])", "bands[0].heigth: unknown key"},
        {"unknown kind", R"([{"name": "B", "kind": "summary"}])", "kind: one of pageHeader"},
        {"no kind", R"([{"name": "B"}])", "bands[0].kind: missing"},
        {"negative height", R"([{"name": "B", "kind": "child", "height": -1}])", "out of range"},
        {"data band without dataset", R"([{"name": "M", "kind": "masterData"}])", "dataset: missing"},
        {"dataset not listed", R"([{"name": "M", "kind": "masterData", "dataset": "Q"}])", "names the dataset Q"},
        {"detail without master", R"([{"name": "M", "kind": "masterData", "dataset": "D"},
            {"name": "E", "kind": "detailData", "dataset": "D", "master": "X"}])", "no band named X"},
        {"group header without condition", R"([{"name": "M", "kind": "masterData", "dataset": "D"},
            {"name": "G", "kind": "groupHeader", "master": "M"}])", "condition: missing"},
        {"bad condition", R"([{"name": "M", "kind": "masterData", "dataset": "D"},
            {"name": "G", "kind": "groupHeader", "master": "M", "condition": "D.\"a\" ="}])", "unexpected end"},
        {"footer not a group footer", R"([{"name": "M", "kind": "masterData", "dataset": "D"},
            {"name": "G", "kind": "groupHeader", "master": "M", "condition": "D.a", "footer": "M"}])", "is not a group footer"},
        {"child not a child band", R"([{"name": "M", "kind": "masterData", "dataset": "D", "child": "M"}])", "is not a child band"},
        {"children in a loop", R"([{"name": "A", "kind": "child", "child": "B"}, {"name": "B", "kind": "child", "child": "A"}])",
         "form a loop"},
        {"name used twice", R"([{"name": "A", "kind": "child", "objects": [{"type": "line", "name": "a"}]}])", "used twice"},
        {"two page headers", R"([{"name": "A", "kind": "pageHeader"}, {"name": "B", "kind": "pageHeader"}])", "at most one"},
        {"unknown object type", R"([{"name": "A", "kind": "child", "objects": [{"type": "barcode", "name": "x"}]}])",
         "objects[0].type: one of text"},
        {"bad colour", R"([{"name": "A", "kind": "child", "objects": [{"type": "rect", "name": "r", "fill": "grey"}]}])",
         "colour \"#rrggbb\" expected"},
        {"bad text expression", R"([{"name": "A", "kind": "child", "objects": [{"type": "text", "name": "t", "text": "[1 +]"}]}])",
         "objects[0].text: Invalid expression"},
        {"size and height", R"([{"name": "A", "kind": "child", "objects": [{"type": "text", "name": "t",
            "font": {"size": 7, "height": 9}}]}])", "not both"},
        {"bad frame sides", R"([{"name": "A", "kind": "child", "objects": [{"type": "text", "name": "t",
            "frame": {"sides": "lx"}}]}])", "frame.sides"},
        {"picture without field", R"([{"name": "A", "kind": "child", "objects": [{"type": "picture", "name": "p",
            "dataset": "D"}]}])", "field: missing"},
        {"paper too large", "!{\"name\": \"x\", \"page\": {\"width\": 700, \"height\": 100}}", "out of range"},
        {"margins leave nothing", "!{\"name\": \"x\", \"page\": {\"margins\": 120}}", "leave no room"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.json);
        // A list of bands is wrapped in a layout named x whose only dataset is D. A case that uses
        // D therefore gets past the dataset check to the fault it is about, while the one that
        // uses Q fails on that check. Texts marked with '!' lose the mark and are passed whole,
        // because they test top-level keys or broken JSON.
        const QByteArray json = text.startsWith(u'!')
            ? text.mid(1).toUtf8()
            : QStringLiteral("{\"name\": \"x\", \"datasets\": [\"D\"], \"bands\": %1}").arg(text).toUtf8();
        try {
            Template::fromJson(json, QStringLiteral("prueba.json"));
            // Reached only if nothing was thrown. An exception other than ReportError isn't caught
            // here and ends the whole test, leaving the remaining cases unrun.
            ADD_FAILURE() << "loaded";
        } catch (const ReportError &e) {
            // Matching a part leaves the rest of the wording free to change without touching the
            // table.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String("prueba.json"))) << e.what();
        }
    }
}
