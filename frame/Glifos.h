#pragma once

#include <QPixmap>
#include <QString>

// A bitmap of the module's resources, named without regard to case ("Fecha" finds "FECHA").
// Each holds its images side by side (normal, then disabled). A name the module does not carry
// raises pramix::Exception "Resource NAME not found".
QPixmap CargarBitmap(const QString &Nombre);
