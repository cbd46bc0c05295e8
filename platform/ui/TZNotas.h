#pragma once

#include <QToolButton>

namespace pramix {

// The notes button: notes kept through the application server per form and user. The form sets
// the window title (TituloForma), its own name (Forma) and the user.
class TZNotas : public QToolButton {
    Q_OBJECT
public:
    explicit TZNotas(QWidget *parent = nullptr);

    QString TituloForma() const { return m_tituloForma; }
    void setTituloForma(const QString &titulo) { m_tituloForma = titulo; }
    QString Forma() const { return m_forma; }
    void setForma(const QString &forma) { m_forma = forma; }
    QString Usuario() const { return m_usuario; }
    void setUsuario(const QString &usuario) { m_usuario = usuario; }

private:
    QString m_tituloForma;
    QString m_forma;
    QString m_usuario;
};

} // namespace pramix
