#pragma once

#include <QString>

namespace pramix {

// Version of the shared runtime, as the host prints it.
QString platformVersion();

} // namespace pramix
