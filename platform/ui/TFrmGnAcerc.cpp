/*
 * Builds a modal dialog of labels and fills them on request. The constructor lays out a heading,
 * rows of caption and value, and one button that accepts the dialog, with the values still empty.
 * PGn_Acercade then puts its six texts into the labels, so a caller constructs the dialog, fills
 * it and shows it.
 */
#include "platform/ui/TFrmGnAcerc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pramix {

// Null at start and not set by the constructor, so code that reads it must allow for null.
TFrmGnAcerc *FrmGnAcerc = nullptr;

namespace {

// The label belongs to parent; name becomes its object name, by which findChild can reach it.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TFrmGnAcerc::TFrmGnAcerc(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGnAcerc"));
    setWindowTitle(QStringLiteral("Acerca de PramiX"));
    setModal(true);

    LblTitulo = valueLabel(this, "LblTitulo");
    // Scaled from the label's own font: 10 points become 13.
    QFont big = LblTitulo->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LblTitulo->setFont(big);
    LblPrograma = valueLabel(this, "LblPrograma");
    LblFechaCliente = valueLabel(this, "LblFechaCliente");
    LblVersionCliente = valueLabel(this, "LblVersionCliente");
    LblFechaServidor = valueLabel(this, "LblFechaServidor");
    LblVersionServidor = valueLabel(this, "LblVersionServidor");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Programa:"), LblPrograma);
    form->addRow(QStringLiteral("Versión cliente:"), LblVersionCliente);
    form->addRow(QStringLiteral("Fecha cliente:"), LblFechaCliente);
    form->addRow(QStringLiteral("Versión servidor:"), LblVersionServidor);
    form->addRow(QStringLiteral("Fecha servidor:"), LblFechaServidor);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only the text changes; the button keeps its accept role and so still fires accepted.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblTitulo);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Each date comes before its version here, while the form shows the version first. All six are
// strings, so a swapped pair still compiles.
void TFrmGnAcerc::PGn_Acercade(const QString &titulo, const QString &programa, const QString &fechaCliente,
                               const QString &versionCliente, const QString &fechaServidor,
                               const QString &versionServidor)
{
    LblTitulo->setText(titulo);
    LblPrograma->setText(programa);
    LblFechaCliente->setText(fechaCliente);
    LblVersionCliente->setText(versionCliente);
    LblFechaServidor->setText(fechaServidor);
    LblVersionServidor->setText(versionServidor);
}

} // namespace pramix
