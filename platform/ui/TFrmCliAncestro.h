#pragma once

#include <QWidget>

namespace pramix {

// The suite's base client form: the forms of the report modules derive from it.
class TFrmCliAncestro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCliAncestro(QWidget *parent = nullptr);
};

} // namespace pramix
