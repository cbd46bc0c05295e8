#pragma once

#include <QRectF>

class QPainter;

namespace pramix::report {

class PreparedPages;

// Draws a prepared page with QPainter (preview and printing). The painter's transform must map
// one unit to one millimetre with the page's top-left corner at the origin; text is drawn as
// glyph runs of the same font files at the positions that preparation measured.
class PagePainter
{
public:
    static void paint(QPainter &painter, const PreparedPages &pages, int page);
};

} // namespace pramix::report
