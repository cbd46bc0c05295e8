#pragma once

#include <QString>

// Where a library of the suite is: the suite folder's lib/ first, then beside the shared runtime.
// Empty when neither holds it.
QString ubicarLibreriaSuite(const QString &fileName);
