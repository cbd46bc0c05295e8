/*
 * Draws the items of one prepared page in their stored order, so later items cover earlier ones.
 * Each item is handled by its type; text is placed glyph by glyph from the font's own advances
 * instead of being laid out by Qt. The painter's state is saved first and restored at the end.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/FontLibrary.h"
#include "platform/report/PreparedPages.h"

#include <QGlyphRun>
#include <QPainter>

namespace pramix::report {

void PagePainter::paint(QPainter &painter, const PreparedPages &pages, int page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    pages.forEachItem(page, [&](const PageItem &item) {
        if (auto *t = std::get_if<TextItem>(&item)) {
            const PageFont &pageFont = pages.font(t->font);
            const FontFace &face = pageFont.face();
            // Points to millimetres, the painter's unit: 10 pt becomes 3.528. The same number
            // serves as the pixel size of the raw font.
            const double size = pageFont.size * 25.4 / 72.0;
            glyphs.clear();
            positions.clear();
            double x = t->x;
            forEachCodePoint(t->text, [&](char32_t c, qsizetype, qsizetype) {
                glyphs.append(face.glyphIndex(c));
                positions.append(QPointF(x, t->baseline));
                x += face.advance(c) * size;
            });
            QGlyphRun run;
            run.setRawFont(face.rawFont(size));
            run.setGlyphIndexes(glyphs);
            // The positions already hold page coordinates, which is why the run is drawn at the
            // origin below.
            run.setPositions(positions);
            painter.setPen(QColor::fromRgba(t->color));
            painter.drawGlyphRun(QPointF(0, 0), run);
            if (t->underline) {
                QPen pen(QColor::fromRgba(t->color), size * 0.07);
                // A flat cap ends the line exactly at its end points; Qt's default square cap
                // would add half the pen width at each end.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                const double y = t->baseline + size * 0.12;
                // After the loop x stands at the end of the text, so the underline spans exactly
                // the summed advances.
                painter.drawLine(QLineF(t->x, y, x, y));
            }
        } else if (auto *l = std::get_if<LineItem>(&item)) {
            // Qt draws a pen of width 0 as one device pixel, so such lines are left out. The
            // return ends this item only.
            if (l->width <= 0)
                return;
            QPen pen(QColor::fromRgba(l->color), l->width);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(l->x1, l->y1, l->x2, l->y2));
        } else if (auto *r = std::get_if<RectItem>(&item)) {
            const QRectF rect(r->x, r->y, r->width, r->height);
            if (r->filled)
                painter.fillRect(rect, QColor::fromRgba(r->fill));
            if (r->stroked && r->strokeWidth > 0) {
                QPen pen(QColor::fromRgba(r->stroke), r->strokeWidth);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
                // The fill is already done; without this, drawRect would also fill with the
                // painter's current brush.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
        } else if (auto *m = std::get_if<ImageItem>(&item)) {
            const QImage &img = pages.image(m->image);
            if (!img.isNull())
                painter.drawImage(QRectF(m->x, m->y, m->width, m->height), img);
        }
    });
    painter.restore();
}

} // namespace pramix::report
