/*
 * Builds a plain GlyphButton and adds no behaviour of its own.
 */
#include "platform/ui/TZsHora.h"

namespace pramix {

TZsHora::TZsHora(QWidget *parent)
    : GlyphButton(parent)
{
}

} // namespace pramix
