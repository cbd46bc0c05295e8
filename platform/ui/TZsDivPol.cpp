/*
 * Builds a plain GlyphButton and adds no behaviour of its own.
 */
#include "platform/ui/TZsDivPol.h"

namespace pramix {

TZsDivPol::TZsDivPol(QWidget *parent)
    : GlyphButton(parent)
{
}

} // namespace pramix
