#pragma once

#include <QtGlobal>

#include <exception>

// The suite's error library: shows an error in a dialog with the caller's title, the kind letter
// ("R", "D", "C", "X") and the error's message. The window handle and the number are the
// caller's context; a null error shows an unknown error.
extern "C" void PGnMostrarError(quintptr window, const char16_t *title, const char16_t *kind, int number,
                                const std::exception *error);
