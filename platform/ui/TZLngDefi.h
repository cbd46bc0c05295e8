#pragma once

#include <QObject>

namespace pramix {

// The language definitions of a form: a named component that the form owns.
class TZLngDefi : public QObject {
    Q_OBJECT
public:
    explicit TZLngDefi(QObject *owner = nullptr);
};

} // namespace pramix
