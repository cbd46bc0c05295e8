#pragma once

#include "platform/data/DataSet.h"
#include "platform/report/DataSource.h"

#include <QPointer>
#include <QString>

// A report dataset over one of the module's datasets: the engine moves the dataset itself and
// reads its current row when it needs a value, so a dataset re-opened meanwhile is walked as it
// then stands. The dataset may be bound late (the company dataset of the error report is the
// caller's); walking without one raises DatabaseError naming the report dataset.
class DataSetReportSource : public pramix::report::DataSource
{
public:
    explicit DataSetReportSource(QString userName, pramix::DataSet *dataSet = nullptr);

    // The name the layout knows it by.
    const QString &userName() const { return m_userName; }
    pramix::DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(pramix::DataSet *dataSet) { m_dataSet = dataSet; }

    void first() override;
    void next() override;
    bool eof() const override;
    int recNo() const override;
    int recordCount() const override;
    bool isEmpty() const override;
    bool hasField(const QString &name) const override;
    pramix::Variant fieldValue(const QString &name) const override;
    QByteArray blobValue(const QString &name) const override;
    bool peekNext(const QString &name, pramix::Variant &value) const override;

private:
    pramix::DataSet &checked() const;

    QString m_userName;
    QPointer<pramix::DataSet> m_dataSet;
};
