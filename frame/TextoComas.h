#pragma once

#include <QString>
#include <QStringList>

// Reads a comma text, as the server writes its lists: entries separated by commas or blanks;
// an entry in double quotes may hold both, and two double quotes inside it stand for one. A
// comma at the very end adds an empty entry.
QStringList LeerTextoComas(const QString &Texto);
