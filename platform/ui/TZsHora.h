#pragma once

#include "platform/ui/GlyphButton.h"

namespace pramix {

// The suite's time picker button.
class TZsHora : public GlyphButton {
    Q_OBJECT
public:
    explicit TZsHora(QWidget *parent = nullptr);
};

} // namespace pramix
