/*
 * Loads a module bitmap from the Qt resources, so "Fecha" reads fecha.xpm, and raises an exception
 * rather than returning an empty pixmap.
 */
#include "frame/Glifos.h"

#include "platform/core/Exception.h"

#include <QFile>

QPixmap CargarBitmap(const QString &Nombre)
{
    // The files carry their names in lower case.
    const QString ruta = QStringLiteral(":/CNmTalqo/glifos/") + Nombre.toLower() + QStringLiteral(".xpm");
    QPixmap bitmap;
    if (Nombre.isEmpty() || !QFile::exists(ruta) || !bitmap.load(ruta))
        throw pramix::Exception(QStringLiteral("Resource %1 not found").arg(Nombre));
    return bitmap;
}
