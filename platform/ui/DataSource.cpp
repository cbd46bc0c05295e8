/*
 * Passes a dataset's signals on to the controls bound to the source, so they connect once and need
 * not follow a change of dataset themselves. The connections are remembered so that a switch cuts
 * exactly these.
 */
#include "platform/ui/DataSource.h"

#include "platform/data/DataSet.h"

namespace pramix {

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_links << connect(dataSet, &DataSet::opened, this, [this] {
            emit stateChange();
            emit dataChange();
        });
        m_links << connect(dataSet, &DataSet::closed, this, [this] {
            emit stateChange();
            emit dataChange();
        });
        m_links << connect(dataSet, &DataSet::currentRowChanged, this, &DataSource::dataChange);
        m_links << connect(dataSet, &DataSet::dataChanged, this, &DataSource::dataChange);
        m_links << connect(dataSet, &QObject::destroyed, this, [this] {
            // Qt clears guarded pointers before destroyed() is emitted, so listeners that ask for
            // the dataset now get null.
            m_links.clear();
            emit dataSetChanged();
            emit dataChange();
        });
    }
    emit dataSetChanged();
    emit dataChange();
}

} // namespace pramix
