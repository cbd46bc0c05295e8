#pragma once

#include "platform/report/TextObject.h"

#include <QString>

#include <vector>

namespace pramix::report {

// Style flags of a run of text.
enum : quint8 { StyleBold = 1, StyleItalic = 2, StyleUnderline = 4 };

struct LaidRun
{
    qsizetype start = 0;   // into TextLayout::text
    qsizetype length = 0;
    quint8 style = 0;      // added to the cell's font
    double x = 0;          // mm from the line's left end
    double width = 0;      // mm
};

struct LaidLine
{
    std::vector<LaidRun> runs;
    double width = 0;
};

// A cell's text broken into lines with the metrics of the fonts that draw it. Lines break at
// blanks, a word longer than the width breaks between characters, and line breaks in the text
// are kept. Without word wrap a line longer than the width is cut at the last character that
// fits. With HTML on, <b>, <i> and <u> (and their closing tags) set the style; any other tag is
// text.
class TextLayout
{
public:
    TextLayout(const QString &text, bool html, const Font &font, double width, bool wordWrap);

    const QString &text() const { return m_text; }
    const std::vector<LaidLine> &lines() const { return m_lines; }
    double lineHeight() const { return m_lineHeight; }
    double ascent() const { return m_ascent; }
    double height() const { return m_lineHeight * double(m_lines.size()); }

private:
    void layoutParagraph(qsizetype begin, qsizetype end, const Font &font, double width, bool wordWrap);
    void addLine(qsizetype paragraphStart, qsizetype begin, qsizetype end, const std::vector<double> &advance);

    QString m_text;
    std::vector<quint8> m_styles;  // one per UTF-16 unit of m_text
    std::vector<LaidLine> m_lines;
    double m_lineHeight = 0;
    double m_ascent = 0;
};

} // namespace pramix::report
