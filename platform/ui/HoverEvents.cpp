/*
 * Turns a widget's enter and leave events into callbacks by means of an event filter. The filter
 * object is a child of the widget, which thereby owns it, and a further call adds another hook
 * beside the earlier ones.
 */
#include "platform/ui/HoverEvents.h"

#include "platform/ui/EventGuard.h"

#include <QEvent>
#include <QWidget>

namespace pramix {

namespace {

class HoverHook : public QObject {
public:
    HoverHook(QWidget *widget, std::function<void()> enter, std::function<void()> leave)
        : QObject(widget)
        , m_enter(std::move(enter))
        , m_leave(std::move(leave))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter && m_enter)
            runGuarded(watched, m_enter);
        else if (event->type() == QEvent::Leave && m_leave)
            runGuarded(watched, m_leave);
        // The event is not consumed, so the widget's own hover handling still runs.
        return false;
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_leave;
};

} // namespace

void onMouseEnterLeave(QWidget *widget, std::function<void()> enter, std::function<void()> leave)
{
    if (widget)
        new HoverHook(widget, std::move(enter), std::move(leave));
}

} // namespace pramix
