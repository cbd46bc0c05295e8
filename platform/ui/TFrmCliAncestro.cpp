#include "platform/ui/TFrmCliAncestro.h"

namespace pramix {

TFrmCliAncestro::TFrmCliAncestro(QWidget *parent)
    : QWidget(parent)
{
}

} // namespace pramix
