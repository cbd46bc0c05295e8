#pragma once

#include "platform/data/SDCOMConnection.h"
#include "platform/ui/GlyphButton.h"

#include <QPointer>

namespace pramix {

// The suite's query button: runs a stored query of the program for the user on the server.
class TZPQuery : public GlyphButton {
    Q_OBJECT
public:
    explicit TZPQuery(QWidget *parent = nullptr);

    void SetServidor(SDCOMConnection *servidor) { m_servidor = servidor; }
    SDCOMConnection *Servidor() const { return m_servidor; }
    QString Programa() const { return m_programa; }
    void setPrograma(const QString &programa) { m_programa = programa; }
    QString Usuario() const { return m_usuario; }
    void setUsuario(const QString &usuario) { m_usuario = usuario; }

private:
    QPointer<SDCOMConnection> m_servidor;
    QString m_programa;
    QString m_usuario;
};

} // namespace pramix
