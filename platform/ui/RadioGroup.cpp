/*
 * Builds radio buttons from a list of texts, with each item's position as its button id, so the
 * group's checked id is the chosen index.
 */
#include "platform/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace pramix {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    // Moving the choice toggles two buttons, the old one off and the new one on; just the second
    // is reported.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

void RadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

void RadioGroup::rebuild()
{
    // Read before the buttons go. The choice is kept by position, not by text.
    const int chosen = itemIndex();
    for (QAbstractButton *b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    // Filled column by column, as the items read top to bottom.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    // Five items in 2 columns give 3 rows, so item 3 lands in row 0 of column 1.
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items[i], this);
        m_buttons->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    if (chosen >= 0 && chosen < m_items.size())
        m_buttons->button(chosen)->setChecked(true);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *b = m_buttons->button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton *b = m_buttons->checkedButton()) {
        // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted
        // briefly. The toggle handler ignores "off", hence the explicit signal below.
        m_buttons->setExclusive(false);
        b->setChecked(false);
        m_buttons->setExclusive(true);
        emit itemIndexChanged(-1);
    }
}

} // namespace pramix
