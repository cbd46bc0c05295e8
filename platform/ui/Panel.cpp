/*
 * Styles a label as a sunken panel whose colour is held in its palette's Window role.
 */
#include "platform/ui/Panel.h"

namespace pramix {

Panel::Panel(QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Makes Qt paint the Window colour behind the text.
    setAutoFillBackground(true);
    setColor(palette().color(QPalette::Button));
}

QColor Panel::color() const
{
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

} // namespace pramix
