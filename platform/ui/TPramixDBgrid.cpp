/*
 * Paints a table view in alternating row colours and keeps its current row and a dataset's cursor
 * in step. The model's reset and the source's dataChange both run followDataSet, which moves the
 * grid to the cursor; a change of current row runs moveDataSet, which moves the cursor to the
 * grid. The m_following flag and a comparison of positions on both sides keep the two from
 * answering each other in a loop. A delegate asks backgroundOf for the colour of a cell as it is
 * painted.
 */
#include "platform/ui/TPramixDBgrid.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EventGuard.h"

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
        // The base call comes first: it fills the option from the model's roles and would
        // overwrite the colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor bg = m_grid->backgroundOf(index);
        if (!bg.isValid())
            return;
        // The grid's colours replace the style's selection look.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = bg;
        option->palette.setColor(QPalette::Text, TPramixDBgrid::textColorOn(bg));
    }

private:
    TPramixDBgrid *m_grid;
};

} // namespace

TPramixDBgrid::TPramixDBgrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(this))
{
    // Has to precede the connection below, because setModel gives the view a new selection model.
    setModel(m_model);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { moveDataSet(current); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TPramixDBgrid::followDataSet);
    setItemDelegate(new RowColorDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
}

void TPramixDBgrid::setDataSource(DataSource *source)
{
    // Otherwise the former source would go on triggering followDataSet.
    if (DataSource *old = m_model->dataSource())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSource(source);
    if (source)
        connect(source, &DataSource::dataChange, this, &TPramixDBgrid::followDataSet);
    followDataSet();
}

void TPramixDBgrid::addColumn(const QString &fieldName, const QString &title)
{
    QList<GridColumn> columns = m_model->columns();
    DataSet *ds = m_model->dataSet();
    // An empty list means that all fields show, so one added column would hide the rest. The shown
    // fields are written out first: with A and B on view, adding C gives A, B, C.
    if (columns.isEmpty() && ds && ds->active())
        for (const QString &name : m_model->shownFields())
            columns.append({name, QString()});
    // The result is dropped; the lookup is here to raise before the model's columns change.
    if (ds && ds->active())
        ds->fieldByName(fieldName);
    columns.append({fieldName, title});
    m_model->setColumns(columns);
}

void TPramixDBgrid::followDataSet()
{
    // The dataset's cursor is the grid's current row; the move the grid makes in return is not
    // passed back.
    DataSet *ds = m_model->dataSet();
    // recNo counts from 1 and rows from 0, so record 3 is row 2; without an open dataset the row
    // is -1 and nothing moves.
    const int row = ds && ds->active() ? ds->recNo() - 1 : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (currentIndex().row() == row)
        return;
    // setCurrentIndex emits currentRowChanged before it returns, so the flag needs to cover only
    // this call.
    m_following = true;
    setCurrentIndex(m_model->index(row, qMax(0, column)));
    m_following = false;
}

void TPramixDBgrid::moveDataSet(const QModelIndex &current)
{
    DataSet *ds = m_model->dataSet();
    if (m_following || !current.isValid() || !ds || !ds->active() || ds->recNo() == current.row() + 1)
        return;
    runGuarded(this, [&] { ds->setRecNo(current.row() + 1); });
}

void TPramixDBgrid::setColorFilaA(TColor c)
{
    m_filaA = c;
    // The cells are painted on the viewport, so that is the widget to update.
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
        // The colour is stored even when off is true, ready for when colouring is turned on again.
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

QColor TPramixDBgrid::textColorOn(const QColor &background)
{
    // Perceived brightness, not HSL lightness: pure blue (the default focus colour) has a
    // lightness of exactly 0.5 but needs white text.
    const double luma = 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    // Pure blue gives 0.114 and gets white text; yellow gives 0.299 + 0.587 = 0.886 and gets
    // black.
    return luma < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor TPramixDBgrid::backgroundOf(const QModelIndex &index) const
{
    if (!m_coloring || !index.isValid())
        return {};
    // The current cell's colour wins over that of its row.
    if (index == currentIndex())
        return toQColor(m_foco);
    return toQColor(index.row() % 2 == 0 ? m_filaA : m_filaB);
}

} // namespace pramix
