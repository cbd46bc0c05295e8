/*
 * Adds a click signal to a label, sent when the left button is released within its bounds.
 */
#include "platform/ui/Image.h"

#include <QMouseEvent>

namespace pramix {

Image::Image(QWidget *parent)
    : QLabel(parent)
{
}

void Image::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace pramix
