/*
 * Presents a data module's dataset to the report engine by forwarding each navigation and read
 * call to it, with no copy of rows or position. All of them go through checked(), so a missing
 * dataset raises one error that names the report dataset.
 */
#include "library/DataSetReportSource.h"

#include "platform/core/Exception.h"

using namespace pramix;

DataSetReportSource::DataSetReportSource(QString userName, DataSet *dataSet)
    : m_userName(std::move(userName)), m_dataSet(dataSet)
{
}

DataSet &DataSetReportSource::checked() const
{
    // The QPointer turns null when the dataset is destroyed, so a deleted dataset is reported like
    // one never bound.
    if (!m_dataSet)
        throw DatabaseError(QStringLiteral("The report dataset %1 has no dataset").arg(m_userName));
    return *m_dataSet;
}

void DataSetReportSource::first()
{
    checked().first();
}

void DataSetReportSource::next()
{
    checked().next();
}

bool DataSetReportSource::eof() const
{
    return checked().eof();
}

int DataSetReportSource::recNo() const
{
    return checked().recNo();
}

int DataSetReportSource::recordCount() const
{
    return checked().recordCount();
}

bool DataSetReportSource::isEmpty() const
{
    return checked().isEmpty();
}

bool DataSetReportSource::hasField(const QString &name) const
{
    return checked().findField(name) != nullptr;
}

Variant DataSetReportSource::fieldValue(const QString &name) const
{
    return checked().fieldByName(name).value();
}

QByteArray DataSetReportSource::blobValue(const QString &name) const
{
    const Field &f = checked().fieldByName(name);
    return f.isNull() ? QByteArray() : f.asBytes();
}

// Reads the following row without moving the dataset. On row 3 of 3, next is 4 and the result is
// false with value untouched; the same holds before the first row.
bool DataSetReportSource::peekNext(const QString &name, Variant &value) const
{
    DataSet &ds = checked();
    const int next = ds.recNo() + 1;
    if (ds.recNo() < 1 || next > ds.recordCount())
        return false;
    value = ds.valueAt(next, ds.fieldByName(name).index());
    return true;
}
