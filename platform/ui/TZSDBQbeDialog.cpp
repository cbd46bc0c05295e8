/*
 * Lets the user compose conditions and an order for a dataset and gives both out as plain data.
 * The constructor fills the widgets from the button's offered fields and last selection;
 * Condiciones and Orden read the widgets each time they are called, and nothing is written back to
 * the button here. Field names and their titles sit in two parallel lists, so a combo index is
 * what ties a choice to its field. The condition rows exist both as widgets and as entries of
 * m_filas, and adding, removing and clearing must keep the two in step.
 */
#include "platform/ui/TZSDBQbeDialog.h"

#include "platform/data/ClientDataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pramix {

TZSDBQbeDialog::TZSDBQbeDialog(const TZSDBQbe &button, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ZSDBQbeSeleccion"));
    setWindowTitle(button.toolTip().isEmpty() ? QStringLiteral("Selección") : button.toolTip());
    m_campos = button.CamposSeleccionables();
    ClientDataSet *ds = button.Dataset();
    // A title starts as the bare name, is replaced by a label from the field definitions and last
    // by the label of the live field when the dataset is open. Each field adds exactly one title,
    // which keeps index i the same field in m_titulos and m_campos.
    for (const QString &c : m_campos) {
        QString title = c;
        if (ds) {
            for (const FieldDef &d : ds->fieldDefs())
                if (d.name == c && !d.displayLabel.isEmpty())
                    title = d.displayLabel;
            if (Field *f = ds->active() ? ds->findField(c) : nullptr)
                title = f->displayLabel();
        }
        m_titulos << title;
    }

    auto *condiciones = new QGroupBox(QStringLiteral("Condiciones"), this);
    m_filasLayout = new QVBoxLayout;
    auto *agregar = new QPushButton(QStringLiteral("&Agregar"), condiciones);
    agregar->setObjectName(QStringLiteral("BtnAgregar"));
    auto *limpiar = new QPushButton(QStringLiteral("&Limpiar"), condiciones);
    limpiar->setObjectName(QStringLiteral("BtnLimpiar"));
    connect(agregar, &QPushButton::clicked, this, [this] { AgregarCondicion({}); });
    connect(limpiar, &QPushButton::clicked, this, &TZSDBQbeDialog::Limpiar);
    auto *botones = new QHBoxLayout;
    botones->addWidget(agregar);
    botones->addWidget(limpiar);
    botones->addStretch();
    auto *condLayout = new QVBoxLayout(condiciones);
    condLayout->addLayout(m_filasLayout);
    condLayout->addLayout(botones);

    auto *orden = new QGroupBox(QStringLiteral("Ordenar por"), this);
    auto *ordenLayout = new QHBoxLayout(orden);
    for (int i = 0; i < 3; ++i) {
        auto *c = new QComboBox(orden);
        c->setObjectName(QStringLiteral("CmbOrden%1").arg(i + 1));
        // The blank first item stands for no order and shifts the fields by one: item 1 is
        // m_campos[0]. setOrden adds that one and Orden takes it off again.
        c->addItem(QString());
        c->addItems(m_titulos);
        ordenLayout->addWidget(c);
        m_orden << c;
    }

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(condiciones);
    layout->addWidget(orden);
    layout->addWidget(box);

    // The rows need m_titulos and m_filasLayout, and setOrden needs the combos in m_orden, so the
    // last selection is restored only after all of these exist.
    for (const QbeCondicion &c : button.UltimasCondiciones())
        AgregarCondicion(c);
    if (m_filas.isEmpty())
        AgregarCondicion({});
    setOrden(button.UltimoOrden());
    resize(620, sizeHint().height());
}

void TZSDBQbeDialog::AgregarCondicion(const QbeCondicion &condicion)
{
    Fila f;
    f.widget = new QWidget(this);
    f.widget->setObjectName(QStringLiteral("Condicion%1").arg(m_filas.size() + 1));
    f.campo = new QComboBox(f.widget);
    f.campo->setObjectName(QStringLiteral("CmbCampo"));
    f.campo->addItems(m_titulos);
    // A new row comes with an empty field name; indexOf then gives -1 and the first field is
    // chosen.
    f.campo->setCurrentIndex(qMax(0, int(m_campos.indexOf(condicion.campo))));
    f.comparacion = new QComboBox(f.widget);
    f.comparacion->setObjectName(QStringLiteral("CmbComparacion"));
    f.comparacion->addItems(TZSDBQbe::TextosComparacion());
    // The enum value serves as the combo index, so TextosComparacion has to list its texts in the
    // order of Comparacion: Mayor, for example, is item 4.
    f.comparacion->setCurrentIndex(int(condicion.comparacion));
    f.valor = new QLineEdit(condicion.valor, f.widget);
    f.valor->setObjectName(QStringLiteral("EdtValor"));
    auto *quitar = new QPushButton(QStringLiteral("Quitar"), f.widget);
    auto *row = new QHBoxLayout(f.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(f.campo, 2);
    row->addWidget(f.comparacion, 1);
    row->addWidget(f.valor, 2);
    row->addWidget(quitar);
    QWidget *w = f.widget;
    // The row is looked up by its widget because an index captured now would be off as soon as an
    // earlier row was removed.
    connect(quitar, &QPushButton::clicked, this, [this, w] {
        for (qsizetype i = 0; i < m_filas.size(); ++i)
            if (m_filas[i].widget == w) {
                m_filas.removeAt(i);
                break;
            }
        // Deletion waits for the event loop, since the button still sending this signal is a child
        // of the widget.
        w->deleteLater();
    });
    m_filasLayout->addWidget(w);
    m_filas.append(f);
}

void TZSDBQbeDialog::Limpiar()
{
    // The rows can be deleted at once: BtnLimpiar is not inside one of them. Deleting a widget
    // also takes it out of the layout, and clearing m_filas drops the dead pointers.
    for (const Fila &f : m_filas)
        delete f.widget;
    m_filas.clear();
    for (QComboBox *c : m_orden)
        c->setCurrentIndex(0);
}

void TZSDBQbeDialog::setOrden(const QStringList &campos)
{
    // With m_campos A, B and campos holding just B, the first combo gets item 2 and the others
    // item 0. A field that is not offered gives -1 + 1 = 0, no order, and names past the last
    // combo are ignored.
    for (qsizetype i = 0; i < m_orden.size(); ++i)
        m_orden[i]->setCurrentIndex(i < campos.size() ? int(m_campos.indexOf(campos[i])) + 1 : 0);
}

QList<QbeCondicion> TZSDBQbeDialog::Condiciones() const
{
    QList<QbeCondicion> out;
    for (const Fila &f : m_filas) {
        // A row without a value is no condition.
        if (f.valor->text().isEmpty() || f.campo->currentIndex() < 0)
            continue;
        out.append({m_campos.value(f.campo->currentIndex()),
                    QbeCondicion::Comparacion(qMax(0, f.comparacion->currentIndex())), f.valor->text()});
    }
    return out;
}

QStringList TZSDBQbeDialog::Orden() const
{
    QStringList out;
    // Blank combos are skipped and a repeated field counts once, at its first place: items 2, 0, 2
    // over the fields A, B give just B.
    for (QComboBox *c : m_orden)
        if (c->currentIndex() > 0 && !out.contains(m_campos.value(c->currentIndex() - 1)))
            out << m_campos.value(c->currentIndex() - 1);
    return out;
}

} // namespace pramix
