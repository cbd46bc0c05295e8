#pragma once

#include "platform/data/SDCOMConnection.h"
#include "platform/ui/GlyphButton.h"

#include <QPointer>
#include <QStringList>

namespace pramix {

// The lookup field button: what the lookup dialog needs to run a server query and hand back
// chosen columns: the server, the query lines, the variables (columns to return), the column
// titles, the dialog's title, and the values of the last accepted row.
class TZPField : public GlyphButton {
    Q_OBJECT
public:
    explicit TZPField(QWidget *parent = nullptr);

    void SetServidor(SDCOMConnection *servidor) { m_servidor = servidor; }
    SDCOMConnection *Servidor() const { return m_servidor; }

    QStringList &SQLConsulta() { return m_sql; }
    QStringList &Variables() { return m_variables; }
    QStringList &Valores() { return m_valores; }
    QStringList &Titulos() { return m_titulos; }
    QString Titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo) { m_titulo = titulo; }
    QString BaseDatos() const { return m_baseDatos; }
    void setBaseDatos(const QString &nombre) { m_baseDatos = nombre; }

private:
    QPointer<SDCOMConnection> m_servidor;
    QStringList m_sql;
    QStringList m_variables;
    QStringList m_valores;
    QStringList m_titulos;
    QString m_titulo;
    QString m_baseDatos;
};

} // namespace pramix
