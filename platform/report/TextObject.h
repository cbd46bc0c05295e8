#pragma once

#include "platform/report/Expression.h"
#include "platform/report/ReportObject.h"

#include <QColor>

#include <optional>

namespace pramix::report {

struct Font
{
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QRgb color = 0xff000000;
};

struct Frame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.26;  // one pixel at 96 per inch
    QRgb color = 0xff000000;
    bool any() const { return left || top || right || bottom; }
};

// A change of look while a condition holds, such as shading the odd lines of a band.
struct Highlight
{
    Expression condition;
    std::optional<QRgb> fill;
    std::optional<QRgb> fontColor;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A text cell. The template's text may hold "[expression]" parts (variables, dataset fields,
// [PAGE#], [DATE], [TIME]) that are filled in when the band prints. A text that the script sets
// is final: it is printed as it stands, so data that happens to hold brackets stays data.
class TextObject : public ReportObject
{
public:
    explicit TextObject(const QString &name) : ReportObject(ObjectKind::Text, name) {}

    QString text() const { return m_isLiteral ? m_literal : m_text.source(); }
    void setText(const QString &text)
    {
        m_text = TextTemplate();
        m_literal = text;
        m_isLiteral = true;
    }
    // A text with "[expression]" parts, as the template gives it. Raises ReportError when an
    // expression does not parse.
    void setTemplateText(const QString &text)
    {
        m_text = TextTemplate(text);
        m_literal.clear();
        m_isLiteral = false;
    }
    bool isLiteral() const { return m_isLiteral; }
    const QString &literalText() const { return m_literal; }
    const TextTemplate &textTemplate() const { return m_text; }

    Font &font() { return m_font; }
    const Font &font() const { return m_font; }
    void setFont(const Font &font) { m_font = font; }
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign a) { m_hAlign = a; }
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign a) { m_vAlign = a; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    // Grows to the height of its text when its band stretches.
    bool grows() const { return m_grow; }
    void setGrows(bool on) { m_grow = on; }
    bool allowHtml() const { return m_html; }
    void setAllowHtml(bool on) { m_html = on; }
    const Frame &frame() const { return m_frame; }
    void setFrame(const Frame &frame) { m_frame = frame; }
    const std::optional<QRgb> &fill() const { return m_fill; }
    void setFill(std::optional<QRgb> fill) { m_fill = fill; }
    const std::optional<Highlight> &highlight() const { return m_highlight; }
    void setHighlight(std::optional<Highlight> h) { m_highlight = std::move(h); }

    std::unique_ptr<ReportObject> clone() const override { return std::unique_ptr<ReportObject>(new TextObject(*this)); }

private:
    TextObject(const TextObject &) = default;
    TextTemplate m_text;
    QString m_literal;
    bool m_isLiteral = true;
    Font m_font;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    bool m_wordWrap = true;
    bool m_grow = false;
    bool m_html = false;
    Frame m_frame;
    std::optional<QRgb> m_fill;
    std::optional<Highlight> m_highlight;
};

} // namespace pramix::report
