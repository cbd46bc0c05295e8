#pragma once

#include <QObject>

namespace pramix {

// A form's view of the application's events: the modal notifications as its own signals, so
// that each form binds its handlers and drops them when it goes.
class ApplicationEvents : public QObject {
    Q_OBJECT
public:
    explicit ApplicationEvents(QObject *parent = nullptr);

signals:
    void modalBegin();
    void modalEnd();
};

} // namespace pramix
