/*
 * Shows a row of buttons that move through, edit and reopen the dataset of a data source. A click
 * goes through bindEvent to BtnClick, which calls the dataset and then refresh; the source's
 * dataChange runs refresh too, which enables buttons by the dataset's state. A button's place in
 * m_buttons is its Boton value, and the hint, glyph and name tables keep the same order.
 */
#include "platform/ui/TZNavegador.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EventGuard.h"

#include <QHBoxLayout>

namespace pramix {

// The constructor does not apply these; a caller hands them, or its own list, to setHints.
const QStringList &BtnHintOpcion()
{
    static const QStringList hints{
        QStringLiteral("Primer registro"),   QStringLiteral("Registro anterior"),
        QStringLiteral("Registro siguiente"), QStringLiteral("Último registro"),
        QStringLiteral("Insertar registro"), QStringLiteral("Borrar registro"),
        QStringLiteral("Editar registro"),   QStringLiteral("Grabar registro"),
        QStringLiteral("Cancelar edición"),  QStringLiteral("Refrescar datos"),
        QStringLiteral("Aplicar cambios"),   QStringLiteral("Cancelar cambios"),
    };
    return hints;
}

TZNavegador::TZNavegador(QWidget *parent)
    : QWidget(parent)
{
    // Both tables follow Boton, and the loop casts i to it: i = 2 gives the glyph ">", the name
    // nbNext and a click on nbNext. A new button needs an entry in each table and a higher loop
    // bound.
    static const char *const glyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "v", "x", "@", "ok", "no"};
    static const char *const names[] = {"nbFirst", "nbPrior",  "nbNext",    "nbLast",         "nbInsert",
                                        "nbDelete", "nbEdit",  "nbPost",    "nbCancel",       "nbRefresh",
                                        "nbApplyUpdates", "nbCancelUpdates"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 12; ++i) {
        auto *b = new TNavButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setText(QLatin1String(glyphs[i]));
        // A click then leaves the keyboard focus in the control being used.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        m_buttons << b;
        bindEvent(b, &QToolButton::clicked, this, [this, i] { BtnClick(Boton(i)); });
    }
    setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbRefresh});
    // refresh reaches every button through button(), so it can run only once the loop has made
    // them all.
    refresh();
}

DataSource *TZNavegador::dataSource() const
{
    return m_source;
}

void TZNavegador::setDataSource(DataSource *source)
{
    // m_source is a QPointer, so a source destroyed in the meantime reads as null here.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &DataSource::dataChange, this, &TZNavegador::refresh);
    refresh();
}

void TZNavegador::setHints(const QStringList &hints)
{
    m_hints = hints;
    // value(i) gives an empty text past the end of the list: with three hints, the fourth button
    // onwards has no tooltip.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setToolTip(hints.value(i));
}

void TZNavegador::setVisibleButtons(const QList<Boton> &shown)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setVisible(shown.contains(Boton(i)));
}

// Does not look at whether the button is enabled, so a direct call reaches the dataset in any
// state. If the dataset raises, the refresh at the end is skipped.
void TZNavegador::BtnClick(Boton b)
{
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds)
        return;
    switch (b) {
    case nbFirst: ds->first(); break;
    case nbPrior: ds->prior(); break;
    case nbNext: ds->next(); break;
    case nbLast: ds->last(); break;
    case nbInsert: ds->append(); break;
    case nbEdit: ds->edit(); break;
    case nbPost: ds->post(); break;
    case nbCancel: ds->cancel(); break;
    case nbRefresh:
        ds->close();
        ds->open();
        break;
    case nbDelete:
    case nbApplyUpdates:
    case nbCancelUpdates: break;
    }
    refresh();
}

void TZNavegador::refresh()
{
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const bool active = ds && ds->active();
    const bool rows = active && !ds->isEmpty();
    // Any other state of an open dataset counts as a pending edit: post and cancel come on, while
    // moves, insert and edit go off. An open dataset without rows still allows insert.
    const bool browsing = active && ds->state() == DataSet::dsBrowse;
    button(nbFirst)->setEnabled(rows && browsing && !ds->bof());
    button(nbPrior)->setEnabled(rows && browsing && !ds->bof());
    button(nbNext)->setEnabled(rows && browsing && !ds->eof());
    button(nbLast)->setEnabled(rows && browsing && !ds->eof());
    button(nbInsert)->setEnabled(browsing);
    button(nbDelete)->setEnabled(false);
    button(nbEdit)->setEnabled(rows && browsing);
    button(nbPost)->setEnabled(active && !browsing);
    button(nbCancel)->setEnabled(active && !browsing);
    button(nbRefresh)->setEnabled(active);
    button(nbApplyUpdates)->setEnabled(false);
    button(nbCancelUpdates)->setEnabled(false);
}

} // namespace pramix
