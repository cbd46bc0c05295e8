#pragma once

#include "platform/report/DataSource.h"

#include <QPointer>
#include <QString>

namespace pramix {
class DataSet;
}

namespace pramix::report {

// A dataset of platform/data as a report dataset. Every call reads the dataset as it stands: a
// detail dataset that its master's after-scroll handler re-opened is read afresh, and nothing
// of it (rows, fields) is kept here. The dataset is not owned and is never opened or closed by
// the report: a closed one fails with its own error when the walk starts. It may be bound late
// (setDataSet); walking without one, or after it was destroyed, raises ReportError naming the
// report dataset.
class DataSetSource : public DataSource
{
public:
    explicit DataSetSource(DataSet *dataSet = nullptr);
    // `name`: the name the layout knows it by, for the caller's binding and for errors.
    explicit DataSetSource(QString name, DataSet *dataSet = nullptr);

    const QString &name() const { return m_name; }
    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

    void first() override;
    void next() override;
    bool eof() const override;
    int recNo() const override;
    int recordCount() const override;
    bool isEmpty() const override;
    bool hasField(const QString &name) const override;
    Variant fieldValue(const QString &name) const override;
    QByteArray blobValue(const QString &name) const override;
    bool peekNext(const QString &name, Variant &value) const override;

private:
    DataSet &set() const;

    QString m_name;
    QPointer<DataSet> m_dataSet;
};

} // namespace pramix::report
