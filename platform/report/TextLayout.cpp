/*
 * Breaks a text into lines of positioned, single-style runs measured in millimetres. The
 * constructor does all the work: it strips style tags while recording a style for each UTF-16 unit
 * kept, then hands each stretch between line breaks to layoutParagraph. That method measures the
 * characters, picks the break points and passes each line to addLine, which splits it into runs.
 * Positions index m_text, not the text passed in, so m_styles must stay the same length as m_text.
 */
#include "platform/report/TextLayout.h"

#include "platform/report/FontLibrary.h"

namespace pramix::report {

namespace {

// A point is 1/72 inch, so a 10 point font measures about 3.53 mm.
constexpr double kPointToMm = 25.4 / 72.0;

struct Tag
{
    const char16_t *text;
    quint8 style;
    bool closing;
};
constexpr Tag kTags[] = {{u"<b>", StyleBold, false}, {u"</b>", StyleBold, true},
                         {u"<i>", StyleItalic, false}, {u"</i>", StyleItalic, true},
                         {u"<u>", StyleUnderline, false}, {u"</u>", StyleUnderline, true}};

} // namespace

TextLayout::TextLayout(const QString &text, bool html, const Font &font, double width, bool wordWrap)
{
    if (html && text.contains(u'<')) {
        // Open tags are counted per style, not switched on and off, so closing the inner of two
        // nested bold tags leaves the text bold.
        int depth[3] = {0, 0, 0};
        m_text.reserve(text.size());
        for (qsizetype i = 0; i < text.size();) {
            bool matched = false;
            if (text[i] == u'<') {
                for (const Tag &t : kTags) {
                    const QStringView tag(t.text);
                    if (QStringView(text).mid(i, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
                        const int k = t.style == StyleBold ? 0 : t.style == StyleItalic ? 1 : 2;
                        // Clamped at zero, so a stray closing tag does not cancel a later opening
                        // one.
                        depth[k] = t.closing ? std::max(0, depth[k] - 1) : depth[k] + 1;
                        i += tag.size();
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched) {
                m_text += text[i++];
                m_styles.push_back(quint8((depth[0] ? StyleBold : 0) | (depth[1] ? StyleItalic : 0)
                                          | (depth[2] ? StyleUnderline : 0)));
            }
        }
    } else {
        m_text = text;
        m_styles.assign(std::size_t(text.size()), 0);
    }

    // Line height and ascent come from the cell's own face, so styled runs do not change the
    // spacing.
    const FontFace &face = FontLibrary::instance().face(font.family, font.bold, font.italic);
    const double size = font.size * kPointToMm;
    m_lineHeight = face.lineHeight() * size;
    m_ascent = face.ascent() * size;

    qsizetype begin = 0;
    const qsizetype n = m_text.size();
    // Going up to n inclusive lays out the last paragraph; an empty text gives one empty line.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || m_text[i] == u'\n' || m_text[i] == u'\r') {
            layoutParagraph(begin, i, font, width, wordWrap);
            if (i < n && m_text[i] == u'\r' && i + 1 < n && m_text[i + 1] == u'\n')
                ++i;
            begin = i + 1;
        }
    }
}

void TextLayout::layoutParagraph(qsizetype begin, qsizetype end, const Font &font, double width, bool wordWrap)
{
    // Advance of every UTF-16 unit (the second unit of a pair gets 0).
    std::vector<double> advance(std::size_t(end - begin), 0.0);
    // Faces found so far, indexed by bold (1) plus italic (2), so each is looked up at most once
    // per paragraph.
    const FontFace *faces[4] = {};
    const double size = font.size * kPointToMm;
    double total = 0;
    forEachCodePoint(QStringView(m_text).mid(begin, end - begin), [&](char32_t c, qsizetype i, qsizetype) {
        const quint8 style = m_styles[std::size_t(begin + i)];
        const int k = ((font.bold || (style & StyleBold)) ? 1 : 0) | ((font.italic || (style & StyleItalic)) ? 2 : 0);
        if (!faces[k])
            faces[k] = &FontLibrary::instance().face(font.family, k & 1, k & 2);
        const double a = faces[k]->advance(c) * size;
        advance[std::size_t(i)] = a;
        total += a;
    });

    // A little slack so that a text measured to exactly the cell's width is not broken.
    const double limit = width + 1e-6;
    // A width of zero or less means no limit.
    if (width <= 0 || total <= limit) {
        addLine(begin, begin, end, advance);
        return;
    }
    if (!wordWrap) {
        double w = 0;
        // With 4 mm characters and a width of 10, sums of 4 and 8 fit but 12 does not, so two
        // characters stay and the rest is dropped.
        qsizetype cut = begin;
        for (qsizetype i = begin; i < end; ++i) {
            w += advance[std::size_t(i - begin)];
            if (w > limit)
                break;
            cut = i + 1;
        }
        if (cut > begin && cut < end && QChar::isHighSurrogate(m_text[cut - 1].unicode()))
            --cut;
        addLine(begin, begin, cut, advance);
        return;
    }

    // With 2 mm characters and a width of 10, "abc defg" overflows at the e (12 mm). The blank at
    // 3 was the last break, so the line is "abc" and the next starts at the d.
    qsizetype lineStart = begin;
    while (lineStart < end) {
        double w = 0;
        qsizetype lastBreak = -1;  // end of the line when broken after a blank
        qsizetype i = lineStart;
        for (; i < end; ++i) {
            const QChar c = m_text[i];
            const double a = advance[std::size_t(i - begin)];
            // Blanks are added without a width check: they may hang past the edge but do not force
            // a break.
            if (c == u' ' || c == u'\t') {
                lastBreak = i;
                w += a;
                continue;
            }
            // The first unit is taken even when it is too wide, so each pass moves on and the loop
            // ends.
            if (w + a > limit && i > lineStart)
                break;
            w += a;
        }
        if (i >= end) {
            addLine(begin, lineStart, end, advance);
            break;
        }
        qsizetype lineEnd;
        qsizetype next;
        if (lastBreak > lineStart) {
            lineEnd = lastBreak;
            next = lastBreak;
        } else {
            lineEnd = i;
            if (lineEnd > lineStart + 1 && QChar::isLowSurrogate(m_text[lineEnd].unicode()))
                --lineEnd;
            next = lineEnd;
        }
        // Blanks at a break belong to neither line.
        while (lineEnd > lineStart && (m_text[lineEnd - 1] == u' ' || m_text[lineEnd - 1] == u'\t'))
            --lineEnd;
        while (next < end && (m_text[next] == u' ' || m_text[next] == u'\t'))
            ++next;
        addLine(begin, lineStart, lineEnd, advance);
        lineStart = next;
    }
}

void TextLayout::addLine(qsizetype paragraphStart, qsizetype begin, qsizetype end, const std::vector<double> &advance)
{
    auto adv = [&](qsizetype i) { return advance[std::size_t(i - paragraphStart)]; };

    LaidLine line;
    double x = 0;
    qsizetype i = begin;
    while (i < end) {
        const quint8 style = m_styles[std::size_t(i)];
        LaidRun run;
        run.start = i;
        run.style = style;
        run.x = x;
        while (i < end && m_styles[std::size_t(i)] == style) {
            run.width += adv(i);
            ++i;
        }
        run.length = i - run.start;
        // The pen moves by the untrimmed width, so the next run starts after this one's blanks. A
        // run at 5 mm with a 1 mm blank on each side of 4 mm of text ends up at 6 with width 4,
        // and the pen at 11.
        x += run.width;
        // Blanks at either end of a run only move the pen.
        while (run.length > 0 && m_text[run.start] == u' ') {
            const double a = adv(run.start);
            run.x += a;
            run.width -= a;
            ++run.start;
            --run.length;
        }
        while (run.length > 0 && m_text[run.start + run.length - 1] == u' ') {
            run.width -= adv(run.start + run.length - 1);
            --run.length;
        }
        // A run of blanks alone is not stored, though its width still counts in the line's.
        if (run.length > 0)
            line.runs.push_back(run);
    }
    line.width = x;
    m_lines.push_back(std::move(line));
}

} // namespace pramix::report
