/*
 * Turns a layout and its datasets into finished pages. run() checks the bindings, starts a page
 * and walks the master bands; walk() goes through a dataset's rows and sends bands to printBand(),
 * which runs the events, has layoutBand() build elements measured from the band's own corner, and
 * has place() find room for them, break or split, and hand them to output(). Expressions come back
 * through value() and call(). The current page, the vertical position m_y and the flag
 * m_pageHasData are shared by these steps, so startPage() must come before any band is printed.
 */
#include "platform/report/ReportEngine_p.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/report/DataSource.h"
#include "platform/report/FontLibrary.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RectObject.h"
#include "platform/report/ReportError.h"
#include "platform/report/Report_p.h"
#include "platform/report/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace pramix::report {

namespace {

// Font sizes are in points and the layout is in millimetres: 10 pt becomes about 3.53 mm.
constexpr double kPointToMm = 25.4 / 72.0;
// Room between a cell's edge and its text.
constexpr double kPadX = 0.5;
constexpr double kPadY = 0.25;
// Slack in millimetres, so that rounding in summed heights does not push a band that exactly fills
// the page onto the next one.
constexpr double kEpsilon = 1e-6;
// Limit on printBand() calls nested in one another; a chain of child bands counts too, since each
// child prints inside its parent's call.
constexpr int kMaxDepth = 64;

// Bands that belong to the page itself, the footer included. Printing one must not mark the page
// as holding data: a splitting band with no room would otherwise ask for a new page again and
// again.
bool isHeaderBand(const Band &b)
{
    return b.kind() == BandKind::PageHeader || b.kind() == BandKind::ColumnHeader || b.kind() == BandKind::PageFooter;
}

} // namespace

// Sorts the bands by kind once, keeping pointers into the layout, which must outlive the engine.
// If a page band kind occurs twice, the later one wins. Masters, details and groups keep layout
// order, and a detail or group without a master is not walked.
ReportEngine::ReportEngine(Report &report, Report::Private &priv, Template &layout, PreparedPages &out)
    : m_report(report), d(priv), m_layout(layout), m_out(out)
{
    for (Band *b : m_layout.bands()) {
        switch (b->kind()) {
        case BandKind::PageHeader:
            m_pageHeader = b;
            break;
        case BandKind::ColumnHeader:
            m_columnHeader = b;
            break;
        case BandKind::PageFooter:
            m_pageFooter = b;
            break;
        case BandKind::MasterData:
            m_masters.push_back(b);
            break;
        case BandKind::DetailData:
            if (b->master())
                m_details[b->master()].push_back(b);
            break;
        case BandKind::GroupHeader:
            if (b->master())
                m_groups[b->master()].push_back(b);
            break;
        default:
            break;
        }
    }
}

// Runs before the first page starts, so a missing procedure or dataset stops the run at once and
// not halfway through the data. An empty procedure name means that the event is not used.
void ReportEngine::checkBindings() const
{
    auto procedure = [this](const QString &name, const QString &owner) {
        if (!name.isEmpty() && !d.procedures.contains(name.toLower()))
            throw ReportError(QStringLiteral("Report %1: the procedure %2 of %3 is not bound").arg(d.name, name, owner));
    };
    procedure(m_layout.page().onBeforePrint, m_layout.page().name);
    procedure(m_layout.page().onAfterPrint, m_layout.page().name);
    for (const Band *b : m_layout.bands()) {
        procedure(b->onBeforePrint(), b->name());
        procedure(b->onAfterPrint(), b->name());
    }
    // An absent key and a null pointer look the same here: both count as not bound.
    for (const QString &ds : m_layout.datasets())
        if (!d.sources.value(ds.toLower()))
            throw ReportError(QStringLiteral("Report %1: the dataset %2 is not bound").arg(d.name, ds));
}

DataSource &ReportEngine::source(const QString &name) const
{
    DataSource *s = d.sources.value(name.toLower());
    if (!s)
        throw ReportError(QStringLiteral("Report %1: unknown dataset %2").arg(d.name, name));
    return *s;
}

// Names are looked up in lower case. The procedure receives the report and may change the layout
// or print bands, so engine state such as m_y can differ after this call.
void ReportEngine::runProcedure(const QString &name)
{
    if (name.isEmpty())
        return;
    auto it = d.procedures.constFind(name.toLower());
    // Calling an empty std::function would throw, hence the second test.
    if (it != d.procedures.constEnd() && *it)
        (*it)(m_report);
}

// The page's first procedure runs before startPage(), so its changes to margins or page bands
// already count on page 1. Even without rows the result has one page, with its headers and footer.
void ReportEngine::run()
{
    checkBindings();
    // Taken once, so that DATE and TIME read the same on the first and the last page.
    m_started = Now();
    runProcedure(m_layout.page().onBeforePrint);
    startPage();
    for (Band *master : m_masters)
        walk(*master);
    endPage();
    runProcedure(m_layout.page().onAfterPrint);
}

int ReportEngine::recNo(const QString &dataset) const
{
    return m_recNo.value(dataset.toLower(), 0);
}

// For each row, prints the headers of the groups that start, the data band, the detail walks and
// then the footers of the groups that end. Details recurse, so a detail may have details of its
// own.
void ReportEngine::walk(Band &data)
{
    DataSource &ds = source(data.dataset());
    const QString key = data.dataset().toLower();
    const std::vector<Band *> groups = m_groups.value(&data);
    std::vector<Variant> values(groups.size());

    // A detail is walked anew for each master row, so both its position and its line number must
    // start over.
    ds.first();
    data.setLineNo(0);
    // LINE# reads the top of this stack: the detail's count during its walk, and the master's
    // again once the detail is popped.
    m_dataStack.push_back(&data);
    // Groups from this level on start before the current row: all of them on the first row.
    std::size_t restart = 0;
    int row = 0;
    while (!ds.eof()) {
        // Set before the group headers print, so that their procedures already see this row's
        // number.
        m_recNo.insert(key, row);
        // A group that starts also restarts the levels inside it. With three groups and restart =
        // 1, headers 1 and 2 print and group 0 runs on.
        for (std::size_t i = restart; i < groups.size(); ++i) {
            values[i] = groups[i]->condition().evaluate(*this);
            // Without the test for data, the first group would leave a page with nothing but
            // headers in front of it.
            if (groups[i]->startsNewPage() && m_pageHasData)
                newPage();
            printBand(*groups[i]);
        }
        // Counted before printing, so the first row shows 1. The group headers above were printed
        // with the count of the row before.
        data.setLineNo(data.lineNo() + 1);
        printBand(data);
        for (Band *detail : m_details.value(&data))
            walk(*detail);

        // Which groups end with this row: read their conditions on the next row, so that the
        // footers print while this row, the group's last, is still current.
        restart = groups.size();
        if (!groups.empty()) {
            // After the last row there is nothing to peek at, and all groups end.
            if (ds.recNo() >= ds.recordCount()) {
                restart = 0;
            } else {
                // While set, value() reads this dataset's fields from the next row and the dataset
                // itself does not move. It must be cleared before the footers print, also when a
                // condition throws, or they would show the next group's values.
                m_peek = &ds;
                try {
                    for (std::size_t i = 0; i < groups.size(); ++i) {
                        // The outermost changed level decides, since the levels inside it end with
                        // it even if their own values stay equal.
                        if (groups[i]->condition().evaluate(*this).compare(values[i]) != VarCompare::Equal) {
                            restart = i;
                            break;
                        }
                    }
                } catch (...) {
                    m_peek = nullptr;
                    throw;
                }
                m_peek = nullptr;
            }
        }
        // Footers print from the innermost group outwards. With three groups and restart = 1, i
        // takes the values 2 and 1; with restart equal to the group count the body does not run.
        for (std::size_t i = groups.size(); i-- > restart;)
            if (Band *footer = groups[i]->footer())
                printBand(*footer);

        ds.next();
        ++row;
    }
    m_dataStack.pop_back();
}

void ReportEngine::showBand(Band &band)
{
    printBand(band);
}

// The first procedure runs before the visibility test and the layout, so it can hide the band or
// change its texts. A hidden band takes no space, and its second procedure and its child are
// skipped.
void ReportEngine::printBand(Band &band)
{
    // A procedure that shows the band whose event runs it would recurse until the stack ends.
    if (m_depth >= kMaxDepth)
        throw ReportError(QStringLiteral("Report %1: bands shown within one another more than %2 deep at %3")
                              .arg(d.name)
                              .arg(kMaxDepth)
                              .arg(band.name()));
    // Gives the level back on every way out, including an exception from a procedure or a handler.
    struct Depth
    {
        int &depth;
        explicit Depth(int &counter) : depth(++counter) {}
        ~Depth() { --depth; }
    } depth(m_depth);
    runProcedure(band.onBeforePrint());
    if (!band.isVisible())
        return;
    Layout layout = layoutBand(band);
    place(band, layout);
    runProcedure(band.onAfterPrint());
    if (Band *child = band.child())
        printBand(*child);
}

// Registers a name with the pages once and answers later requests from the cache.
int ReportEngine::nameIndex(const QString &name)
{
    auto it = m_names.constFind(name);
    if (it != m_names.constEnd())
        return *it;
    const int i = m_out.addName(name);
    m_names.insert(name, i);
    return i;
}

// Bold and italic are separate arguments because a marked-up run can differ from its object's
// font. Colour and underline are not part of the key: they travel with each text element, so cells
// differing only in those share one entry. The face is set on both paths.
int ReportEngine::fontIndex(const Font &font, bool bold, bool italic, const FontFace *&face)
{
    for (const FontEntry &e : m_fonts) {
        if (e.bold == bold && e.italic == italic && e.font.size == font.size && e.font.family == font.family) {
            face = e.face;
            return e.index;
        }
    }
    PageFont pageFont{font.family, font.size, bold, italic};
    face = &pageFont.face();
    const int index = m_out.addFont(pageFont);
    m_fonts.push_back(FontEntry{font, bold, italic, index, face});
    return index;
}

// Builds the band's elements with 0,0 at its top left corner and puts none on a page yet, which
// lets place() lay out again, shift or split them first. Names, fonts and images are registered
// with the pages already here.
ReportEngine::Layout ReportEngine::layoutBand(Band &band)
{
    Layout layout;
    // value() sets this flag when an expression reads the page number; the result is kept in
    // pageDependent for place().
    m_readPage = false;
    const bool stretch = band.stretches();
    const int count = band.objectCount();

    // Each object's elements, its design box and how much it grew.
    struct Placed
    {
        const ReportObject *object;
        std::size_t first, last;
        double growth;
    };
    std::vector<Placed> placed;
    placed.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        ReportObject &o = band.object(i);
        // A hidden object neither draws nor pushes others down, but the objects below it do not
        // move up either.
        if (!o.isVisible())
            continue;
        const std::size_t first = layout.elements.size();
        // Passed by reference to layoutText(), which may raise it; the difference from the design
        // height is the object's growth.
        double height = o.height();
        switch (o.kind()) {
        case ObjectKind::Text:
            layoutText(band, static_cast<TextObject &>(o), layout, height);
            break;
        case ObjectKind::Line: {
            const auto &l = static_cast<const LineObject &>(o);
            Element e;
            e.kind = Element::Line;
            e.object = nameIndex(o.name());
            e.color = l.color();
            e.pen = l.lineWidth();
            e.x1 = o.left();
            e.y1 = o.top();
            e.x2 = o.left() + o.width();
            e.y2 = o.top() + o.height();
            // A line may rise to the right, with a negative height, so its extent needs min and
            // max. Splitting goes by top and bottom, not by the end points.
            e.top = std::min(e.y1, e.y2);
            e.bottom = std::max(e.y1, e.y2);
            layout.elements.push_back(e);
            break;
        }
        case ObjectKind::Rect: {
            const auto &r = static_cast<const RectObject &>(o);
            Element e;
            e.kind = Element::Rect;
            e.object = nameIndex(o.name());
            e.filled = r.fill().has_value();
            e.fill = r.fill().value_or(0);
            e.stroked = r.outline().has_value() && r.outlineWidth() > 0;
            e.color = r.outline().value_or(0);
            e.pen = r.outlineWidth();
            e.x1 = o.left();
            e.y1 = o.top();
            // For boxes and images x2 and y2 hold width and height, not a corner, so moving one
            // changes y1 and leaves y2 alone.
            e.x2 = o.width();
            e.y2 = o.height();
            e.top = o.top();
            e.bottom = o.top() + o.height();
            if (e.filled || e.stroked)
                layout.elements.push_back(e);
            break;
        }
        case ObjectKind::Picture:
            layoutPicture(static_cast<PictureObject &>(o), layout);
            break;
        }
        placed.push_back(Placed{&o, first, layout.elements.size(), height - o.height()});
    }

    // The design height is the minimum: a stretching band grows but does not shrink.
    double bottom = band.height();
    if (stretch) {
        // An object moves down by what the objects above it (overlapping it across) grew.
        std::vector<double> moved(placed.size(), 0.0);
        std::vector<std::size_t> order(placed.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorted from the top down, so that moved[j] is final before an object further down uses
        // it.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return placed[a].object->top() < placed[b].object->top(); });
        for (std::size_t oi = 0; oi < order.size(); ++oi) {
            const std::size_t i = order[oi];
            const ReportObject &o = *placed[i].object;
            double by = 0;
            for (std::size_t oj = 0; oj < oi; ++oj) {
                const std::size_t j = order[oj];
                const ReportObject &a = *placed[j].object;
                const double aBottom = a.top() + std::max(0.0, a.height());
                // Compares design positions, before any growth. The 0.01 mm lets an object that
                // touches the next one count as above it.
                const bool above = a.top() < o.top() && aBottom <= o.top() + 0.01;
                const bool across = a.left() < o.left() + o.width() && o.left() < a.left() + a.width();
                // The largest push counts, not the sum, so neighbours side by side do not add up.
                // A chain does: if A grows by 7 and B below it by 3, B moves 7 and C below B moves
                // 10.
                if (above && across)
                    by = std::max(by, moved[j] + placed[j].growth);
            }
            moved[i] = by;
            if (by > 0)
                for (std::size_t k = placed[i].first; k < placed[i].last; ++k) {
                    Element &e = layout.elements[k];
                    e.y1 += by;
                    if (e.kind == Element::Line)
                        e.y2 += by;
                    e.top += by;
                    e.bottom += by;
                }
            bottom = std::max(bottom, o.top() + by + std::max(0.0, o.height()) + placed[i].growth);
        }
    }
    layout.height = std::max(0.0, bottom);
    layout.pageDependent = m_readPage;
    return layout;
}

// On entry height is the design height, on return the height after growth. Values are asked for
// during this call, so a band laid out twice asks for them twice.
void ReportEngine::layoutText(Band &band, TextObject &t, Layout &out, double &height)
{
    const QString text = t.isLiteral() ? t.literalText() : t.textTemplate().expand(*this);

    std::optional<QRgb> fill = t.fill();
    Font font = t.font();
    // The highlight replaces just the colours it sets, on local copies, so the object keeps its
    // own for the next row.
    if (const auto &h = t.highlight(); h && h->condition.evaluate(*this).toBool()) {
        if (h->fill)
            fill = h->fill;
        if (h->fontColor)
            font.color = *h->fontColor;
    }

    const double innerWidth = t.width() - 2 * kPadX;
    const int object = nameIndex(t.name());
    const FontFace *face = nullptr;
    const int baseFont = fontIndex(font, font.bold, font.italic, face);
    const double size = font.size * kPointToMm;
    // Face metrics are multiples of the font size: a line height of 1.2 at 10 pt gives about 4.23
    // mm.
    const double lineHeight = face->lineHeight() * size;

    // Most cells hold one short line: measure it without the general layout.
    struct Run
    {
        qsizetype start, length;
        quint8 style;
        double x;
    };
    std::vector<std::pair<double, std::vector<Run>>> lines;  // width, runs
    double ascent = face->ascent() * size;
    QString shown = text;
    // A "<" matters only where markup is allowed; line breaks always need the general layout.
    const bool simple = !(t.allowHtml() && text.contains(u'<')) && !text.contains(u'\n') && !text.contains(u'\r');
    double simpleWidth = simple ? face->width(text) * size : 0;
    // A cell with no inner width sets no limit, so its text stays on one line.
    if (simple && (innerWidth <= 0 || simpleWidth <= innerWidth + kEpsilon)) {
        // Leading spaces become an offset and trailing ones are dropped from the run, but the line
        // width still includes both for alignment. Empty text gives a line without runs that still
        // counts towards the height.
        qsizetype s = 0, e = text.size();
        double x = 0;
        while (s < e && text[s] == u' ')
            x += face->advance(u' ') * size, ++s;
        while (e > s && text[e - 1] == u' ')
            --e;
        std::vector<Run> runs;
        if (e > s)
            runs.push_back(Run{s, e - s, 0, x});
        lines.emplace_back(simpleWidth, std::move(runs));
    } else {
        TextLayout tl(text, t.allowHtml(), font, innerWidth, t.wordWrap());
        // The runs index the text that the layout returns, so that text must replace the source
        // from here on.
        shown = tl.text();
        ascent = tl.ascent();
        for (const LaidLine &l : tl.lines()) {
            std::vector<Run> runs;
            for (const LaidRun &r : l.runs)
                runs.push_back(Run{r.start, r.length, r.style, r.x});
            lines.emplace_back(l.width, std::move(runs));
        }
    }

    const double textHeight = lineHeight * double(lines.size());
    // Needs the consent of both band and object. Three lines of 4 mm need 12.5 mm with padding, so
    // a 5 mm cell grows to that and a 20 mm cell stays.
    if (band.stretches() && t.grows())
        height = std::max(height, textHeight + 2 * kPadY);
    const double innerHeight = height - 2 * kPadY;
    // Lines below the cell are cut; the first line always shows.
    std::size_t visible = lines.size();
    // With 9.5 mm inside and lines of 4 mm, three lines need 12 and two need 8, so two are shown.
    while (visible > 1 && lineHeight * double(visible) > innerHeight + 0.01)
        --visible;

    const double top = t.top();
    // Elements go out in the order they are added: the fill, then the text, then the frame.
    if (fill) {
        Element e;
        e.kind = Element::Rect;
        e.object = object;
        e.filled = true;
        e.fill = *fill;
        e.x1 = t.left();
        e.y1 = top;
        e.x2 = t.width();
        e.y2 = height;
        e.top = top;
        e.bottom = top + height;
        out.elements.push_back(e);
    }

    const double shownHeight = lineHeight * double(visible);
    // Alignment uses the lines left after cutting. With 10 mm inside and 4 mm of text, centring
    // adds 3 mm and bottom alignment 6 mm.
    double y0 = top + kPadY;
    if (t.vAlign() == VAlign::Center)
        y0 += (innerHeight - shownHeight) / 2;
    else if (t.vAlign() == VAlign::Bottom)
        y0 += innerHeight - shownHeight;

    // The text is stored once per cell and its runs refer to it by index and range, so the indexes
    // must stay valid when a band is split.
    const int textIndex = int(out.texts.size());
    out.texts.push_back(shown);
    for (std::size_t li = 0; li < visible; ++li) {
        const double lineWidth = lines[li].first;
        double x0 = t.left() + kPadX;
        if (t.hAlign() == HAlign::Center)
            x0 += (innerWidth - lineWidth) / 2;
        else if (t.hAlign() == HAlign::Right)
            x0 += innerWidth - lineWidth;
        const double lineTop = y0 + lineHeight * double(li);
        for (const Run &r : lines[li].second) {
            Element e;
            e.kind = Element::Text;
            e.object = object;
            e.textIndex = textIndex;
            e.start = r.start;
            e.length = r.length;
            // A run can add bold or italic to the cell's font but cannot take it away.
            const bool bold = font.bold || (r.style & StyleBold);
            const bool italic = font.italic || (r.style & StyleItalic);
            const FontFace *runFace = nullptr;
            e.font = r.style == 0 ? baseFont : fontIndex(font, bold, italic, runFace);
            e.underline = font.underline || (r.style & StyleUnderline);
            e.color = font.color;
            e.x1 = x0 + r.x;
            // y1 is the baseline, while top and bottom span the whole line and are what a page cut
            // looks at.
            e.y1 = lineTop + ascent;
            e.top = lineTop;
            e.bottom = lineTop + lineHeight;
            out.elements.push_back(e);
        }
    }

    const Frame &f = t.frame();
    if (f.any() && f.width > 0) {
        Element e;
        e.object = object;
        e.color = f.color;
        e.pen = f.width;
        e.top = top;
        e.bottom = top + height;
        // A full frame is one box; otherwise each side is a line of its own. Both use the grown
        // height.
        if (f.left && f.top && f.right && f.bottom) {
            e.kind = Element::Rect;
            e.stroked = true;
            e.x1 = t.left();
            e.y1 = top;
            e.x2 = t.width();
            e.y2 = height;
            out.elements.push_back(e);
        } else {
            e.kind = Element::Line;
            const double l = t.left(), r = t.left() + t.width(), b = top + height;
            auto side = [&](bool on, double x1, double y1, double x2, double y2) {
                if (!on)
                    return;
                Element s = e;
                s.x1 = x1;
                s.y1 = y1;
                s.x2 = x2;
                s.y2 = y2;
                s.top = std::min(y1, y2);
                s.bottom = std::max(y1, y2);
                out.elements.push_back(s);
            };
            side(f.top, l, top, r, top);
            side(f.bottom, l, b, r, b);
            side(f.left, l, top, l, b);
            side(f.right, r, top, r, b);
        }
    }
}

// Takes the image from the dataset's current row. An empty blob, data that yields no image or a
// frame without area adds no element.
void ReportEngine::layoutPicture(PictureObject &p, Layout &out)
{
    const QByteArray data = source(p.dataset()).blobValue(p.field());
    if (data.isEmpty())
        return;
    const int image = m_out.addImage(data);
    const QImage &img = m_out.image(image);
    if (img.isNull() || p.width() <= 0 || p.height() <= 0)
        return;
    // Pixels at 96 per inch when not fitted; never larger than the frame.
    double w = img.width() * 25.4 / 96.0, h = img.height() * 25.4 / 96.0;
    // Fitting without keeping the aspect fills the frame. Fitting with it may enlarge or reduce
    // the image, while an image that is not fitted is only ever reduced.
    if (p.isFitted() && !p.keepsAspect()) {
        w = p.width();
        h = p.height();
    } else if (p.isFitted() || w > p.width() || h > p.height()) {
        // An image of 508 by 254 mm in a 50 by 50 frame takes the smaller ratio, 0.098, and
        // becomes 50 by 25; centring then moves it down by 12.5.
        const double s = std::min(p.width() / w, p.height() / h);
        w *= s;
        h *= s;
    }
    Element e;
    e.kind = Element::Image;
    e.object = nameIndex(p.name());
    e.image = image;
    e.x1 = p.left() + (p.isCentered() ? (p.width() - w) / 2 : 0);
    e.y1 = p.top() + (p.isCentered() ? (p.height() - h) / 2 : 0);
    e.x2 = w;
    e.y2 = h;
    e.top = e.y1;
    e.bottom = e.y1 + h;
    out.elements.push_back(e);
}

// Moves elements from an index onwards. Just lines have a second y coordinate to move, since y2 is
// a height for boxes and images.
void ReportEngine::shift(Layout &layout, std::size_t from, double dy)
{
    for (std::size_t i = from; i < layout.elements.size(); ++i) {
        Element &e = layout.elements[i];
        e.y1 += dy;
        if (e.kind == Element::Line)
            e.y2 += dy;
        e.top += dy;
        e.bottom += dy;
    }
}

// Finds room for a laid out band and moves m_y below it. The layout may be replaced on the way, by
// a second layout or by the tail of a split.
void ReportEngine::place(Band &band, Layout &layout)
{
    // The footer prints in the strip below m_bottom, so the overflow test further down would break
    // the page again; it goes straight out.
    if (band.kind() == BandKind::PageFooter) {
        output(band, layout, m_y, layout.height);
        m_y += layout.height;
        return;
    }
    // On a page without data a break would gain nothing, so a band that is too tall prints there
    // beyond the limit. Otherwise, with m_y at 270, a height of 12 and m_bottom at 277, it moves
    // on. A second layout does not run the band's events again.
    if (m_y + layout.height > m_bottom + kEpsilon && !band.allowsSplit() && m_pageHasData) {
        newPage();
        // A page number read before the break belongs to the page the band now lands on.
        if (layout.pageDependent)
            layout = layoutBand(band);
    }

    // Cut a splitting band at the page end, between text lines, as often as it takes.
    while (band.allowsSplit() && m_y + layout.height > m_bottom + kEpsilon) {
        double cut = m_bottom - m_y;
        // Raising the cut above one line can make it cross another element, so the search repeats
        // until none is crossed. With a cut at 20, a line from 18 to 22 lifts it to 18, and a
        // picture from 10 to 19 then lifts it to 10.
        for (bool moved = true; moved;) {
            moved = false;
            for (const Element &e : layout.elements)
                if ((e.kind == Element::Text || e.kind == Element::Image) && e.top < cut - kEpsilon
                    && e.bottom > cut + kEpsilon) {
                    cut = e.top;
                    moved = true;
                }
        }
        if (cut <= kEpsilon) {
            // The whole page may offer more room than the rest of this one, so the search starts
            // again with the new m_y.
            if (m_pageHasData) {
                newPage();
                continue;
            }
            break;  // nothing fits even on an empty page: print it whole
        }
        Layout head, tail;
        // Both parts keep the full list of texts, so the elements' text indexes hold in either.
        head.texts = layout.texts;
        tail.texts = layout.texts;
        for (const Element &e : layout.elements) {
            // What ends at the cut stays above it, so a horizontal rule lying exactly on the cut
            // is drawn once, on the first page.
            if (e.bottom <= cut + kEpsilon) {
                head.elements.push_back(e);
                continue;
            }
            if (e.top >= cut - kEpsilon || e.kind == Element::Text || e.kind == Element::Image) {
                tail.elements.push_back(e);
                continue;
            }
            // Rules and boxes across the cut: one part on each side.
            Element a = e, b = e;
            if (e.kind == Element::Rect) {
                // A box starting at 5 and 20 high, cut at 15, becomes 10 high above and 10 high
                // below.
                a.y2 = cut - e.y1;
                b.y1 = cut;
                b.y2 = e.y1 + e.y2 - cut;
            } else {
                // Only an element crossing the cut gets here, so the two y values differ and the
                // division holds. From (0,10) to (20,30) with a cut at 15, t is 0.25 and the line
                // is split at x = 5.
                const double t = (cut - e.y1) / (e.y2 - e.y1);
                const double xc = e.x1 + (e.x2 - e.x1) * t;
                // The end above the cut must stay with the first part, and which end that is
                // depends on the line's direction.
                if (e.y1 < e.y2) {
                    a.x2 = xc, a.y2 = cut, b.x1 = xc, b.y1 = cut;
                } else {
                    a.x1 = xc, a.y1 = cut, b.x2 = xc, b.y2 = cut;
                }
            }
            a.bottom = cut;
            b.top = cut;
            head.elements.push_back(a);
            tail.elements.push_back(b);
        }
        head.height = cut;
        tail.height = layout.height - cut;
        // The rest becomes a band measured from its own top again, ready for the next round or the
        // final output.
        shift(tail, 0, -cut);
        output(band, head, m_y, head.height);
        m_y += head.height;
        m_pageHasData = true;
        newPage();
        layout = std::move(tail);
    }

    output(band, layout, m_y, layout.height);
    m_y += layout.height;
    if (!isHeaderBand(band))
        m_pageHasData = true;
}

// Turns band coordinates into page coordinates by adding the left margin and the band's top.
// Widths and heights of boxes and images pass unchanged.
void ReportEngine::output(const Band &band, const Layout &layout, double top, double height)
{
    const double left = m_layout.page().marginLeft;
    m_out.addBand(m_page, nameIndex(band.name()), top, height);
    for (const Element &e : layout.elements) {
        switch (e.kind) {
        case Element::Text:
            m_out.addText(m_page, e.object, e.font, e.color, e.underline, left + e.x1, top + e.y1,
                          QStringView(layout.texts[std::size_t(e.textIndex)]).mid(e.start, e.length));
            break;
        case Element::Line:
            m_out.addLine(m_page, e.object, e.color, e.pen, left + e.x1, top + e.y1, left + e.x2, top + e.y2);
            break;
        case Element::Rect:
            // A null pointer stands for no fill or no outline.
            m_out.addRect(m_page, e.object, e.filled ? &e.fill : nullptr, e.stroked ? &e.color : nullptr, e.pen,
                          left + e.x1, top + e.y1, e.x2, e.y2);
            break;
        case Element::Image:
            m_out.addImageItem(m_page, e.object, e.image, left + e.x1, top + e.y1, e.x2, e.y2);
            break;
        }
    }
}

// The page number rises before the headers print, so they show the new page. With a 297 mm page,
// 10 mm margins and an 8 mm footer, printing starts at 10 and m_bottom is 279.
void ReportEngine::startPage()
{
    const PageSettings &p = m_layout.page();
    m_page = m_out.addPage(p.width(), p.height());
    ++m_pageNumber;
    m_y = p.marginTop;
    m_bottom = p.height() - p.marginBottom;
    if (m_pageFooter && m_pageFooter->isVisible())
        m_bottom -= m_pageFooter->height();
    // Cleared before the headers, which leave it false, so the first data band finds the page
    // still free.
    m_pageHasData = false;
    if (m_pageHeader)
        printBand(*m_pageHeader);
    if (m_columnHeader)
        printBand(*m_columnHeader);
}

// Prints the footer at the foot of the page, however full the page is. The flag keeps a page break
// caused from within the footer from printing the footer again.
void ReportEngine::endPage()
{
    if (!m_pageFooter || m_inPageFooter)
        return;
    const PageSettings &p = m_layout.page();
    m_inPageFooter = true;
    m_y = p.height() - p.marginBottom - m_pageFooter->height();
    try {
        printBand(*m_pageFooter);
    } catch (...) {
        m_inPageFooter = false;
        throw;
    }
    m_inPageFooter = false;
}

// The footer must come first, while m_page and the page number still belong to the page being
// closed.
void ReportEngine::newPage()
{
    endPage();
    startPage();
}

// Resolves a name as a dataset field, then as a system value, then through OnGetValue. The handler
// is therefore not asked for PAGE, LINE, DATE or TIME, and without a handler other names give a
// default Variant.
Variant ReportEngine::value(const NameRef &name)
{
    if (!name.dataset.isEmpty()) {
        const DataSource &ds = source(name.dataset);
        if (!ds.hasField(name.name))
            throw ReportError(QStringLiteral("Report %1: the dataset %2 has no field %3").arg(d.name, name.dataset, name.name));
        // Compares the source itself, so the same source bound under a second name is peeked at
        // too.
        if (&ds == m_peek) {
            Variant next;
            ds.peekNext(name.name, next);
            return next;
        }
        return ds.fieldValue(name.name);
    }
    const QString &n = name.name;
    if (n.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0) {
        // Tells layoutBand() that this band must be laid out again if it moves to another page.
        m_readPage = true;
        return Variant(m_pageNumber);
    }
    if (n.compare(QLatin1String("LINE#"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("LINE"), Qt::CaseInsensitive) == 0)
        return Variant(m_dataStack.empty() ? 0 : m_dataStack.back()->lineNo());
    if (n.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        return Variant(DateToStr(m_started));
    if (n.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0)
        return Variant(TimeToStr(m_started));
    Variant v;
    if (m_report.OnGetValue)
        m_report.OnGetValue(n, v);
    return v;
}

// Goes through the report, so a call in an expression takes the same route as one made by a
// procedure.
Variant ReportEngine::call(const QString &function, const std::vector<Variant> &args)
{
    return m_report.callFunction(function, args);
}

} // namespace pramix::report
