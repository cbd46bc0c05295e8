/*
 * Passes its parent to GlyphButton; the lookup's settings start empty.
 */
#include "platform/ui/TZPField.h"

namespace pramix {

TZPField::TZPField(QWidget *parent)
    : GlyphButton(parent)
{
}

} // namespace pramix
