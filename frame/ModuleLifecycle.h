#pragma once

#include <QString>
#include <QWidget>

// The module's start and end, as the exports run them.

// The eight host strings in the order the host passes them.
struct HostStrings {
    QString protocolo;
    QString datoHost3;
    QString computador;
    QString usuario;
    QString datoHost6;
    QString permisos;
    QString condiciones;
    QString versionFecha;
};

// Stores the host strings, fixes the server identities, creates the module's objects (the window
// logs the user in while it is first shown) and returns the window's handle, whatever the
// login's outcome.
WId IniciarModulo(const HostStrings &host);

// Frees the module's objects in reverse order of need; nothing happens when there is nothing.
void TerminarModulo();

// Creates the data modules, the parameter window and the lookup dialog.
void CrearFormas();

// Splits a condition text into gLsCondiciones: words, or phrases in double quotes. The first
// entry that begins with "AND" (any case) is taken out of the list and left in S; S ends empty
// when there is none.
void SepararCondiciones(QString &S);
