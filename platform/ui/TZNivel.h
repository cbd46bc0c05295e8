#pragma once

#include "platform/ui/GlyphButton.h"

namespace pramix {

// The suite's organisation-level button.
class TZNivel : public GlyphButton {
    Q_OBJECT
public:
    explicit TZNivel(QWidget *parent = nullptr);
};

} // namespace pramix
