/*
 * Presents a dataset to item views as a read-only table. A reset resolves the shown columns into
 * two parallel lists, field indexes and titles, which the cell and header lookups then read by
 * column number. Row counts and cell values are not cached but fetched from the dataset on each
 * call. A new dataset, a change of its open state or a new column list rebuilds those lists.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"

namespace pramix {

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DataSource *DataSetModel::dataSource() const
{
    return m_source;
}

DataSet *DataSetModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetModel::setDataSource(DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataSetModel::reset);
        connect(source, &DataSource::stateChange, this, &DataSetModel::reset);
        connect(source, &DataSource::dataChange, this, [this] {
            // Row count or values may have changed without a state change (edits, filter).
            DataSet *ds = dataSet();
            const int rows = ds && ds->active() ? ds->recordCount() : 0;
            if (rows != rowCount())
                reset();
            else if (rows > 0)
                emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        });
    }
    reset();
}

void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    reset();
}

QStringList DataSetModel::shownFields() const
{
    QStringList names;
    DataSet *ds = dataSet();
    // Configured columns count even while the dataset is closed, so their headers stay visible.
    // Without them a closed dataset yields no columns.
    if (!m_columns.isEmpty()) {
        for (const GridColumn &c : m_columns)
            names << c.fieldName;
    } else if (ds && ds->active()) {
        for (Field *f : ds->fields())
            names << f->fieldName();
    }
    return names;
}

void DataSetModel::reset()
{
    beginResetModel();
    // Both lists get one entry per shown name, which lets columnCount() rely on the titles alone.
    m_fieldIndexes.clear();
    m_titles.clear();
    DataSet *ds = dataSet();
    const QStringList names = shownFields();
    for (int i = 0; i < names.size(); ++i) {
        Field *f = ds && ds->active() ? ds->findField(names[i]) : nullptr;
        // A lacking field still takes its place, with blank cells, so the columns after it keep
        // their positions.
        m_fieldIndexes << (f ? f->index() : -1);
        // When the names come from the dataset itself, m_columns is empty and the field's label is
        // used.
        QString title = i < m_columns.size() ? m_columns[i].title : QString();
        if (title.isEmpty())
            title = f ? f->displayLabel() : names[i];
        m_titles << title;
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    DataSet *ds = dataSet();
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() || !ds || !ds->active() ? 0 : ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    DataSet *ds = dataSet();
    const int field = index.column() < m_fieldIndexes.size() ? m_fieldIndexes[index.column()] : -1;
    if (!ds || !ds->active() || field < 0 || index.row() >= ds->recordCount())
        return {};
    // Records are addressed from 1 and model rows from 0, so row 0 reads record 1.
    const Variant v = ds->valueAt(index.row() + 1, field);
    if (v.isEmptyOrNull())
        return QString();
    switch (ds->field(field).dataType()) {
    case ftDate: return DateToStr(v.toDateTime());
    case ftDateTime:
    case ftTimeStamp: return DateTimeToStr(v.toDateTime());
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
    case ftBCD:
    case ftFMTBcd: return FloatToStr(v.toDouble());
    default: break;
    }
    return VarToStr(v);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
    // Row headers count from 1.
    return section + 1;
}

} // namespace pramix
