#pragma once

#include <QComboBox>
#include <QStringList>

namespace pramix {

// A combo box whose item i shows entry i of Items and carries entry i of Codigos. The two lists
// are filled side by side by the form; the box does not keep them in step by itself.
class TZsCmbCodigo : public QComboBox {
    Q_OBJECT
public:
    explicit TZsCmbCodigo(QWidget *parent = nullptr);

    QStringList Items() const;
    void setItems(const QStringList &items);

    QStringList &Codigos() { return m_codigos; }
    const QStringList &Codigos() const { return m_codigos; }

    // The code of the chosen item; empty when nothing is chosen or the item has no code.
    QString CodigoSeleccionado() const;

private:
    QStringList m_codigos;
};

} // namespace pramix
