/*
 * Cuts a strip of equally wide images into the button icon's normal and disabled states.
 */
#include "platform/ui/GlyphButton.h"

#include <QIcon>

namespace pramix {

GlyphButton::GlyphButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void GlyphButton::setGlyph(const QPixmap &glyph, int numGlyphs)
{
    m_glyph = glyph;
    // Kept at 1 or more because it divides the width: 32 pixels with 2 glyphs give 16 each.
    m_numGlyphs = qMax(1, numGlyphs);
    QIcon icon;
    if (!glyph.isNull()) {
        const int w = glyph.width() / m_numGlyphs;
        icon.addPixmap(glyph.copy(0, 0, w, glyph.height()), QIcon::Normal);
        if (m_numGlyphs > 1)
            icon.addPixmap(glyph.copy(w, 0, w, glyph.height()), QIcon::Disabled);
        setIconSize(QSize(w, glyph.height()));
    }
    setIcon(icon);
}

} // namespace pramix
