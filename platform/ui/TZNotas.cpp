#include "platform/ui/TZNotas.h"

namespace pramix {

TZNotas::TZNotas(QWidget *parent)
    : QToolButton(parent)
{
}

} // namespace pramix
