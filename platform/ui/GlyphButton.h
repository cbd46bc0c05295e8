#pragma once

#include <QPixmap>
#include <QToolButton>

namespace pramix {

// A button with a glyph: a bitmap holding NumGlyphs images side by side (normal, then disabled),
// the suite's components' common look. Flat buttons show their frame only under the mouse.
class GlyphButton : public QToolButton {
    Q_OBJECT
public:
    explicit GlyphButton(QWidget *parent = nullptr);

    QPixmap Glyph() const { return m_glyph; }
    int NumGlyphs() const { return m_numGlyphs; }
    void setGlyph(const QPixmap &glyph, int numGlyphs = 1);

    bool Flat() const { return autoRaise(); }
    void setFlat(bool flat) { setAutoRaise(flat); }

    // The component's free integer, as the forms set it.
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    int m_tag = 0;
};

} // namespace pramix
