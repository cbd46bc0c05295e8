/*
 * Walks the data bands of a template and turns them into prepared pages, and answers the names and
 * functions that expressions ask for on the way. A band is first laid out into elements and texts
 * measured from its own top, and only then placed and output, so its height is known before a
 * position is chosen. The place on the page, the record numbers and the stack of data bands are
 * members shared by these steps.
 */
#pragma once

// The band walk behind Report::PrepareReport; not a public header.

#include "platform/core/DateTime.h"
#include "platform/report/Expression.h"
#include "platform/report/Report.h"

#include <QHash>

#include <vector>

namespace pramix::report {

class FontFace;
class PreparedPages;
class TextLayout;

class ReportEngine final : public ExpressionContext
{
public:
    ReportEngine(Report &report, Report::Private &d, Template &layout, PreparedPages &out);

    void run();
    void showBand(Band &band);
    int recNo(const QString &dataset) const;
    int pageNo() const { return m_pageNumber; }

    Variant value(const NameRef &name) override;
    Variant call(const QString &function, const std::vector<Variant> &args) override;

private:
    // A band laid out at the top of a strip: what it draws, in band coordinates.
    struct Element
    {
        enum Kind : quint8 { Text, Line, Rect, Image };
        Kind kind = Text;
        bool underline = false;
        bool filled = false;
        bool stroked = false;
        int object = 0;
        int font = 0;
        int image = 0;
        int textIndex = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        // QRgb holds the alpha in its top byte: this default is opaque black, while the fill below
        // starts fully transparent.
        QRgb color = 0xff000000;
        QRgb fill = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text: x, baseline; line: ends; rect/image: x, y, width, height
        double pen = 0;
        double top = 0, bottom = 0;             // vertical extent, for cutting at a page end
    };
    struct Layout
    {
        double height = 0;
        std::vector<Element> elements;
        std::vector<QString> texts;
        bool pageDependent = false;
    };

    void checkBindings() const;
    DataSource &source(const QString &name) const;
    void runProcedure(const QString &name);

    void walk(Band &data);
    void printBand(Band &band);
    Layout layoutBand(Band &band);
    void layoutText(Band &band, TextObject &text, Layout &out, double &height);
    void layoutPicture(PictureObject &picture, Layout &out);
    void place(Band &band, Layout &layout);
    void output(const Band &band, const Layout &layout, double top, double height);
    static void shift(Layout &layout, std::size_t from, double dy);

    void startPage();
    void endPage();
    void newPage();

    int nameIndex(const QString &name);
    int fontIndex(const Font &font, bool bold, bool italic, const FontFace *&face);

    // Held by reference, not owned: the report, its private state, the template and the pages must
    // outlive the engine.
    Report &m_report;
    Report::Private &d;
    Template &m_layout;
    PreparedPages &m_out;

    // The template owns its bands, so these raw pointers, and those used as keys in the maps
    // below, stay valid only while it keeps them.
    Band *m_pageHeader = nullptr;
    Band *m_columnHeader = nullptr;
    Band *m_pageFooter = nullptr;
    std::vector<Band *> m_masters;
    QHash<Band *, std::vector<Band *>> m_details;
    QHash<Band *, std::vector<Band *>> m_groups;

    int m_page = -1;
    int m_pageNumber = 0;
    double m_y = 0;
    double m_bottom = 0;
    bool m_pageHasData = false;
    bool m_inPageFooter = false;
    int m_depth = 0;

    std::vector<Band *> m_dataStack;
    QHash<QString, int> m_recNo;
    const DataSource *m_peek = nullptr;
    bool m_readPage = false;
    DateTime m_started = 0;

    QHash<QString, int> m_names;
    struct FontEntry
    {
        // Bold and italic stand beside the font because fontIndex receives them apart from it.
        Font font;
        bool bold;
        bool italic;
        int index;
        const FontFace *face;
    };
    std::vector<FontEntry> m_fonts;
};

} // namespace pramix::report
