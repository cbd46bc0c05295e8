/*
 * Relays the shared Application's modal signals as its own; construction may create that
 * Application, so a QApplication must exist first.
 */
#include "platform/ui/ApplicationEvents.h"

#include "platform/ui/Application.h"

namespace pramix {

ApplicationEvents::ApplicationEvents(QObject *parent)
    : QObject(parent)
{
    Application &app = Application::instance();
    connect(&app, &Application::modalBegin, this, &ApplicationEvents::modalBegin);
    connect(&app, &Application::modalEnd, this, &ApplicationEvents::modalEnd);
}

} // namespace pramix
