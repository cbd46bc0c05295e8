/*
 * Shows an exception through the platform's dialogs, behind a C entry point with default
 * visibility so that it can be looked up by its plain name.
 */
#include "suite/error/ZOpError.h"

#include "platform/ui/Dialogs.h"

#include <QString>

extern "C" __attribute__((visibility("default"))) void PGnMostrarError(quintptr, const char16_t *title,
                                                                      const char16_t *kind, int,
                                                                      const std::exception *error)
{
    // The runtime's errors give their message in UTF-8.
    const QString message = error ? QString::fromUtf8(error->what()) : QStringLiteral("Unknown exception");
    // The title "Save" with the kind "D" gives "Save (D)"; a null pointer counts as empty text.
    const QString caption = QStringLiteral("%1 (%2)").arg(title ? QString::fromUtf16(title) : QString(),
                                                          kind ? QString::fromUtf16(kind) : QString());
    pramix::dialogs().message(caption, message, pramix::MessageIcon::Error, pramix::MessageButton::Ok,
                              pramix::MessageButton::Ok);
}
