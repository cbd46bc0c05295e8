#pragma once

#include "platform/data/SDCOMConnection.h"
#include "platform/ui/GlyphButton.h"

#include <QPointer>

namespace pramix {

// The notes button: one note per form and user, kept through the application server in its table
// gn_notas (read through the "DtsPTemporal" provider, written with EjecutarSQL, values always
// bound). A click shows the note to read and change; the form's own click handlers run after it.
// The form sets the window title (TituloForma), its own name (Forma) and the user.
class TZNotas : public GlyphButton {
    Q_OBJECT
public:
    explicit TZNotas(QWidget *parent = nullptr);

    void SetServidor(SDCOMConnection *servidor) { m_servidor = servidor; }
    SDCOMConnection *Servidor() const { return m_servidor; }

    QString TituloForma() const { return m_tituloForma; }
    void setTituloForma(const QString &titulo) { m_tituloForma = titulo; }
    QString Forma() const { return m_forma; }
    void setForma(const QString &forma) { m_forma = forma; }
    QString Usuario() const { return m_usuario; }
    void setUsuario(const QString &usuario) { m_usuario = usuario; }

    // A non-empty note is kept for the form and the user; false without a server.
    bool ExistenNotas();
    // The note kept for the form and the user (empty when there is none).
    QString LeerNota();
    // Keeps the note; an empty one removes it. A failure raises the server's error.
    void GuardarNota(const QString &texto);

private:
    void MostrarNotas();
    int ejecutar(const QString &sql, const QList<Variant> &valores);

    QPointer<SDCOMConnection> m_servidor;
    QString m_tituloForma;
    QString m_forma;
    QString m_usuario;
};

} // namespace pramix
