/*
 * Passes its parent to GlyphButton; server, program and user start unset.
 */
#include "platform/ui/TZPQuery.h"

namespace pramix {

TZPQuery::TZPQuery(QWidget *parent)
    : GlyphButton(parent)
{
}

} // namespace pramix
