/*
 * Answers the report engine's walk by passing each call to the bound dataset through set(), which
 * raises the error for a missing one, so the other methods need no test of their own. Only
 * peekNext() adds logic: it reads the next row by its position and leaves the current one in
 * place.
 */
#include "platform/report/DataSetSource.h"

#include "platform/data/DataSet.h"
#include "platform/report/ReportError.h"

namespace pramix::report {

DataSetSource::DataSetSource(DataSet *dataSet) : m_dataSet(dataSet) {}

DataSetSource::DataSetSource(QString name, DataSet *dataSet) : m_name(std::move(name)), m_dataSet(dataSet) {}

void DataSetSource::setDataSet(DataSet *dataSet)
{
    m_dataSet = dataSet;
}

DataSet &DataSetSource::set() const
{
    if (!m_dataSet)
        throw ReportError(m_name.isEmpty() ? QStringLiteral("The report dataset has no dataset")
                                           : QStringLiteral("The report dataset %1 has no dataset").arg(m_name));
    return *m_dataSet;
}

void DataSetSource::first()
{
    set().first();
}

void DataSetSource::next()
{
    set().next();
}

bool DataSetSource::eof() const
{
    return set().eof();
}

int DataSetSource::recNo() const
{
    return set().recNo();
}

int DataSetSource::recordCount() const
{
    return set().recordCount();
}

bool DataSetSource::isEmpty() const
{
    return set().isEmpty();
}

bool DataSetSource::hasField(const QString &name) const
{
    return set().findField(name) != nullptr;
}

Variant DataSetSource::fieldValue(const QString &name) const
{
    return set().fieldByName(name).value();
}

QByteArray DataSetSource::blobValue(const QString &name) const
{
    return set().fieldByName(name).asBytes();
}

bool DataSetSource::peekNext(const QString &name, Variant &value) const
{
    DataSet &ds = set();
    // A position below 1 means there is no current row to look on from. With 3 rows, row 2 gives
    // next = 3 and is read; row 3 gives 4 and returns false, with `value` left untouched.
    const int next = ds.recNo() + 1;
    if (ds.recNo() < 1 || next > ds.recordCount())
        return false;
    value = ds.valueAt(next, ds.fieldByName(name).index());
    return true;
}

} // namespace pramix::report
