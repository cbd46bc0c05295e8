/*
 * Feeds a DataSet from two kinds of source: rows fetched from a remote provider when the dataset
 * opens, or a table created empty or parsed from an XML packet. Both ways end in openWith(), which
 * installs the table and puts the dataset in browse state.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/core/Exception.h"
#include "platform/data/DCOMConnection.h"
#include "platform/data/DataPacket.h"

#include <QFile>
#include <QSaveFile>

namespace pramix {

ClientDataSet::ClientDataSet(QObject *parent) : DataSet(parent) {}

ClientDataSet::~ClientDataSet() = default;

DataTable ClientDataSet::fetchRows()
{
    // m_remoteServer is a QPointer, so a connection that has been destroyed reads as null and ends
    // in this error.
    if (!m_remoteServer || m_providerName.isEmpty())
        raise(QStringLiteral("Missing data provider or data packet"));
    QList<ProviderParam> bound;
    Params &list = params();
    for (int i = 0; i < list.count(); ++i) {
        const Param &p = list[i];
        bound.append(ProviderParam{p.name(), p.dataType(), p.paramType(), p.value()});
    }
    return m_remoteServer->server().fetch(m_providerName, commandText(), bound);
}

void ClientDataSet::createDataSet()
{
    close();
    if (!hasPersistentFields())
        raise(QStringLiteral("Cannot create a dataset without fields"));
    openWith(DataTable(fieldDefs()));
}

QByteArray ClientDataSet::saveToXml() const
{
    checkActive();
    return DataPacket::write(table());
}

void ClientDataSet::saveToFile(const QString &fileName) const
{
    const QByteArray xml = saveToXml();
    // QSaveFile replaces the target at commit(), so a failed write leaves an existing file as it
    // was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

void ClientDataSet::loadFromXml(const QByteArray &xml)
{
    // Parsing comes before close(), because read() throws on a bad packet and the current rows
    // must survive that.
    DataTable rows = DataPacket::read(xml);
    close();
    openWith(std::move(rows));
}

void ClientDataSet::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    loadFromXml(file.readAll());
}

} // namespace pramix
