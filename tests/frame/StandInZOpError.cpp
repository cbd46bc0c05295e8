// A stand-in for the suite's error library: it shows exactly what it was given, so that a test
// reads the arguments back from the scripted dialogs.
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QtGlobal>

#include <exception>

extern "C" __attribute__((visibility("default"))) void PGnMostrarError(quintptr window, const char16_t *title,
                                                                      const char16_t *kind, int number,
                                                                      const std::exception *error)
{
    pramix::dialogs().message(QString::fromUtf16(title),
                              QStringLiteral("%1|%2|%3|%4")
                                  .arg(QString::fromUtf16(kind))
                                  .arg(number)
                                  .arg(window != 0 ? QStringLiteral("window") : QStringLiteral("none"))
                                  .arg(error ? QString::fromUtf8(error->what()) : QString()),
                              pramix::MessageIcon::Error, pramix::MessageButton::Ok, pramix::MessageButton::Ok);
}
