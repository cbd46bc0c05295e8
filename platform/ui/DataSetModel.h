#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace pramix {

class DataSet;
class DataSource;

// One column of a data grid: the field it shows and its title (the field's label when empty).
struct GridColumn {
    QString fieldName;
    QString title;
};

// The rows of a data source's dataset as a table, for the grids: one row per visible record,
// one column per grid column (every field when the grid defines none). Values are read without
// moving the dataset's cursor.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    DataSet *dataSet() const;

    QList<GridColumn> columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    // The field names shown, in column order.
    QStringList shownFields() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reset();

private:
    int fieldIndexOf(int column) const;

    QPointer<DataSource> m_source;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes; // per shown column; -1 when the dataset lacks the field
    QStringList m_titles;
};

} // namespace pramix
