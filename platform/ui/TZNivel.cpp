/*
 * Passes its parent to GlyphButton and adds no behaviour of its own.
 */
#include "platform/ui/TZNivel.h"

namespace pramix {

TZNivel::TZNivel(QWidget *parent)
    : GlyphButton(parent)
{
}

} // namespace pramix
