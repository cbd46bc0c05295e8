#include "platform/ui/TPramixDBgrid.h"

#include <QStyledItemDelegate>

namespace pramix {

namespace {

class RowColorDelegate : public QStyledItemDelegate {
public:
    explicit RowColorDelegate(TPramixDBgrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor bg = m_grid->backgroundOf(index);
        if (!bg.isValid())
            return;
        // The grid's colours replace the style's selection look.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = bg;
        const bool dark = bg.lightnessF() < 0.5;
        option->palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    }

private:
    TPramixDBgrid *m_grid;
};

} // namespace

TPramixDBgrid::TPramixDBgrid(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new RowColorDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
}

void TPramixDBgrid::setColorFilaA(TColor c)
{
    m_filaA = c;
    viewport()->update();
}

void TPramixDBgrid::setColorFilaB(TColor c)
{
    m_filaB = c;
    viewport()->update();
}

void TPramixDBgrid::setColorFoco(TColor c)
{
    m_foco = c;
    viewport()->update();
}

void TPramixDBgrid::EstablecerColores(bool off, const QString &kind, std::optional<TColor> color)
{
    if (kind == QLatin1String("G")) {
        if (color)
            return;
        if (!off) {
            m_filaA = DefaultColorFilaA;
            m_filaB = DefaultColorFilaB;
            m_foco = DefaultColorFoco;
        }
        m_coloring = !off;
    } else if (color && kind == QLatin1String("F")) {
        m_foco = *color;
        m_coloring = !off;
    } else if (color && kind == QLatin1String("A")) {
        m_filaA = *color;
        m_coloring = !off;
    } else if (color && kind == QLatin1String("B")) {
        m_filaB = *color;
        m_coloring = !off;
    } else {
        return;
    }
    viewport()->update();
}

QColor TPramixDBgrid::backgroundOf(const QModelIndex &index) const
{
    if (!m_coloring || !index.isValid())
        return {};
    if (index == currentIndex())
        return toQColor(m_foco);
    return toQColor(index.row() % 2 == 0 ? m_filaA : m_filaB);
}

} // namespace pramix
