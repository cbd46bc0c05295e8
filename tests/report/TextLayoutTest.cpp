/*
 * Checks how text is broken into lines and styled runs, and that the font metrics behind it are
 * the expected ones. widthMm() takes widths from the same font library, so line limits and run
 * positions are computed from the font instead of typed in. lines() turns a laid-out text into
 * plain strings that a table of cases can list.
 */
#include "ReportFixture.h"

#include "platform/report/FontLibrary.h"
#include "platform/report/TextLayout.h"

#include <gtest/gtest.h>

using namespace pramix::report;

namespace {

// A '|' goes between the runs of a line, which makes style changes visible: "<b>E001</b> Cuenta"
// comes out as "E001|Cuenta". The blank between two runs belongs to neither, so it doesn't appear,
// while a blank inside a run does. A line without runs gives an empty string.
QStringList lines(const TextLayout &t)
{
    QStringList out;
    for (const LaidLine &l : t.lines()) {
        QString s;
        for (const LaidRun &r : l.runs) {
            if (!s.isEmpty())
                s += u'|';
            s += t.text().mid(r.start, r.length);
        }
        out << s;
    }
    return out;
}

double widthMm(const QString &text, const Font &font)
{
    return FontLibrary::instance().face(font.family, font.bold, font.italic).width(text) * font.size * 25.4 / 72.0;
}

} // namespace

TEST(FontLibrary, ArialIsLiberationSans)
{
    EXPECT_EQ(FontLibrary::instance().face(QStringLiteral("Arial"), false, false).familyName(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(FontLibrary::instance().face(QStringLiteral("Arial"), true, false).fileName().contains(QLatin1String("Bold")));
    // Metric compatibility: the widths that layouts were designed with.
    const FontFace &f = FontLibrary::instance().face(QStringLiteral("Arial"), false, false);
    EXPECT_NEAR(f.advance(U'W'), 1933.0 / 2048, 1e-9);
    EXPECT_NEAR(f.advance(U' '), 569.0 / 2048, 1e-9);
}

TEST(TextLayout, BreaksLines)
{
    Font font;  // Arial 10
    // The cases add 0.01 mm to this exact width, so that rounding can't push "uno dos" over the
    // limit.
    const double word = widthMm(QStringLiteral("uno dos"), font);
    const struct { const char *name; const char *text; bool html; double width; bool wrap; QStringList expected; } cases[] = {
        {"fits", "uno dos", false, word + 0.01, true, {QStringLiteral("uno dos")}},
        {"breaks at the blank", "uno dos tres", false, word + 0.01, true, {QStringLiteral("uno dos"), QStringLiteral("tres")}},
        {"blanks at the break vanish", "uno dos    tres", false, word + 0.01, true, {QStringLiteral("uno dos"), QStringLiteral("tres")}},
        {"line breaks kept", "uno\ndos\r\ntres", false, 100, true, {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}},
        {"empty line kept", "uno\n\ndos", false, 100, true, {QStringLiteral("uno"), QString(), QStringLiteral("dos")}},
        {"cut without wrap", "uno dos tres", false, word + 0.01, false, {QStringLiteral("uno dos")}},
        {"html styles", "<b>E001</b> Cuenta <I>sin</I> banco", true, 100, true,
         {QStringLiteral("E001|Cuenta|sin|banco")}},
        {"other tags are text", "a <x> b</b>", true, 100, true, {QStringLiteral("a <x> b")}},
        {"html off keeps tags", "<b>a</b>", false, 100, true, {QStringLiteral("<b>a</b>")}},
        {"no width: one line", "uno dos tres", false, 0, true, {QStringLiteral("uno dos tres")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(TextLayout(QString::fromUtf8(c.text), c.html, font, c.width, c.wrap)), c.expected);
    }
}

TEST(TextLayout, BreaksAWordLongerThanTheLine)
{
    Font font;
    const QString word = QStringLiteral("Supercalifragilísticoespialidoso");
    // At a third of the word's width, fewer than three lines can't hold it, and there is no blank
    // to break at.
    const double width = widthMm(word, font) / 3;
    const TextLayout t(word, false, font, width, true);
    ASSERT_GE(t.lines().size(), 3u);
    QString joined;
    for (const LaidLine &l : t.lines()) {
        EXPECT_LE(l.width, width + 1e-6);
        EXPECT_FALSE(l.runs.empty());
        // A line of one word in one style has its text in the first run. Joining these pieces
        // shows that no character is lost or doubled at a cut.
        joined += t.text().mid(l.runs[0].start, l.runs[0].length);
    }
    EXPECT_EQ(joined, word);
}

TEST(TextLayout, RunsKeepTheirPositions)
{
    Font font;
    const TextLayout t(QStringLiteral("<b>Código:</b> mensaje"), true, font, 100, true);
    ASSERT_EQ(t.lines().size(), 1u);
    const LaidLine &l = t.lines()[0];
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_EQ(l.runs[0].style, StyleBold);
    EXPECT_EQ(l.runs[1].style, 0);
    Font bold = font;
    bold.bold = true;
    // The second run starts after the bold word and the blank.
    EXPECT_NEAR(l.runs[1].x, widthMm(QStringLiteral("Código:"), bold) + widthMm(QStringLiteral(" "), font), 1e-9);
    // The sum is 2288/2048 of the font size: 11.17 points at size 10, or about 3.94 mm.
    EXPECT_NEAR(t.lineHeight(), (1854.0 + 434.0) / 2048 * 10 * 25.4 / 72, 1e-9);
}
