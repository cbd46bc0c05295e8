#pragma once

#include <QObject>
#include <QPointer>

namespace pramix {

class DataSet;

// Links data-aware controls to a dataset: they follow the dataset through it, and it tells them
// when the data or the current row changed.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

signals:
    // The dataset behind changed.
    void dataSetChanged();
    // The data or the current row changed (opened, closed, moved, edited).
    void dataChange();
    // The dataset opened or closed.
    void stateChange();

private:
    QPointer<DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
};

} // namespace pramix
