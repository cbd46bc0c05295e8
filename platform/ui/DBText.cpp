/*
 * Keeps a label's text in step with one field of the source's current row by reading it afresh on
 * every data change.
 */
#include "platform/ui/DBText.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"

namespace pramix {

DBText::DBText(QWidget *parent)
    : QLabel(parent)
{
}

DataSource *DBText::dataSource() const
{
    return m_source;
}

void DBText::setDataSource(DataSource *source)
{
    // The guarded pointer reads null once its source is destroyed, so a dead source is never
    // disconnected.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &DataSource::dataChange, this, &DBText::refresh);
    refresh();
}

void DBText::setDataField(const QString &field)
{
    m_field = field;
    refresh();
}

void DBText::refresh()
{
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    Field *f = ds && ds->active() ? ds->findField(m_field) : nullptr;
    setText(f && !ds->isEmpty() ? f->asString().trimmed() : QString());
}

} // namespace pramix
