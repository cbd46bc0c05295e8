#pragma once

#include <QLabel>
#include <QPointer>

namespace pramix {

class DataSource;

// A label showing one field of a data source's current row (empty while the dataset is closed
// or lacks the field).
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const { return m_field; }
    void setDataField(const QString &field);

private:
    void refresh();

    QPointer<DataSource> m_source;
    QString m_field;
};

} // namespace pramix
