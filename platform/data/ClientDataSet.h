#pragma once

#include "platform/data/DCOMConnection.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlCommand.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

namespace pramix {

// A dataset whose rows come from a provider of an application server: opening sends the command
// text and the parameters (name, declared type, value) to the provider named by providerName()
// on the server of remoteServer(), and holds the rows it answers. Without a provider it is an
// in-memory dataset: createDataSet() opens it empty on its persistent fields, and it can load
// and save its rows as an XML data packet (see DataPacket).
//
// The SQL lines and the command text are one text seen two ways. Changing it rebuilds the
// parameter list from the ":name" markers of the new text (see SqlCommand).
class ClientDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    SqlLines &sql() { return m_command.lines(); }
    QString commandText() const { return m_command.text(); }
    void setCommandText(const QString &text) { m_command.setText(text); }

    Params &params() { return m_command.params(); }
    Param &paramByName(const QString &name) { return params().paramByName(name, objectName()); }

    DCOMConnection *remoteServer() const { return m_remoteServer; }
    void setRemoteServer(DCOMConnection *connection) { m_remoteServer = connection; }
    const QString &providerName() const { return m_providerName; }
    void setProviderName(const QString &name) { m_providerName = name; }

    // Opens the dataset empty on its persistent fields (closing it first when open).
    void createDataSet();

    // The open dataset's fields and rows (all rows, whatever the filter).
    QByteArray saveToXml() const;
    void saveToFile(const QString &fileName) const;
    // Replaces what the dataset held by the packet's fields and rows and opens it; with
    // persistent fields, the packet's columns are matched to them by name. An invalid packet
    // raises DatabaseError and leaves the dataset as it was.
    void loadFromXml(const QByteArray &xml);
    void loadFromFile(const QString &fileName);
    QString xmlData() const { return QString::fromUtf8(saveToXml()); }
    void setXmlData(const QString &xml) { loadFromXml(xml.toUtf8()); }

protected:
    DataTable fetchRows() override;

private:
    SqlCommand m_command;
    QPointer<DCOMConnection> m_remoteServer;
    QString m_providerName;
};

} // namespace pramix
