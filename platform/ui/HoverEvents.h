#pragma once

#include <functional>

class QWidget;

namespace pramix {

// Runs `enter` when the mouse enters the widget and `leave` when it leaves, each inside the event
// guard. The hook lives as long as the widget.
void onMouseEnterLeave(QWidget *widget, std::function<void()> enter, std::function<void()> leave);

} // namespace pramix
