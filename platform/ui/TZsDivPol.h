#pragma once

#include "platform/ui/GlyphButton.h"

namespace pramix {

// The suite's political-division button (country, department, city).
class TZsDivPol : public GlyphButton {
    Q_OBJECT
public:
    explicit TZsDivPol(QWidget *parent = nullptr);
};

} // namespace pramix
