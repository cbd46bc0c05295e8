#pragma once

#include <QFlags>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace pramix {

class DataSource;

// One button of the navigator.
class TNavButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

// The suite's hints for the navigator's twelve buttons, in button order.
const QStringList &BtnHintOpcion();

// The data navigator: first, prior, next, last, insert, delete, edit, post, cancel, refresh, apply
// and cancel updates on a data source's dataset. Its Hints go to the buttons in order.
class TZNavegador : public QWidget {
    Q_OBJECT
public:
    enum Boton { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
                 nbApplyUpdates, nbCancelUpdates };

    explicit TZNavegador(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);

    QStringList Hints() const { return m_hints; }
    void setHints(const QStringList &hints);

    // The buttons shown; the others stay hidden.
    void setVisibleButtons(const QList<Boton> &buttons);
    TNavButton *button(Boton b) const { return m_buttons.value(int(b)); }
    QList<TNavButton *> buttons() const { return m_buttons; }

    // What a click on the button does (inside the event guard when clicked).
    void BtnClick(Boton b);

private:
    void refresh();

    QPointer<DataSource> m_source;
    QStringList m_hints;
    QList<TNavButton *> m_buttons;
};

} // namespace pramix
