#pragma once

#include "platform/ui/TZSDBQbe.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace pramix {

// The selection dialog of TZSDBQbe: rows of field, comparison and value, joined by AND, and up to
// three fields to order by. It starts from the button's last selection.
class TZSDBQbeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TZSDBQbeDialog(const TZSDBQbe &button, QWidget *parent = nullptr);

    // Adds a condition row (the dialog's "Agregar" does the same with empty values).
    void AgregarCondicion(const QbeCondicion &condicion);
    void Limpiar();
    void setOrden(const QStringList &campos);

    QList<QbeCondicion> Condiciones() const;
    QStringList Orden() const;

private:
    struct Fila {
        QWidget *widget;
        QComboBox *campo;
        QComboBox *comparacion;
        QLineEdit *valor;
    };

    QStringList m_campos;
    QStringList m_titulos;
    QList<Fila> m_filas;
    QList<QComboBox *> m_orden;
    QVBoxLayout *m_filasLayout;
};

} // namespace pramix
