#pragma once

#include "platform/data/RemoteServer.h"
#include "platform/data/RemoteServerRegistry.h"
#include "platform/data/SqlConnection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace pramix::test {

// A small application server for tests: methods and providers are functions the test sets.
// It records every provider request, so a test can tell whether a dataset went to the server.
class FakeServer : public RemoteServer
{
public:
    using Method = std::function<Variant(std::span<Variant>)>;
    using Provider = std::function<DataTable(const QString &commandText, const QList<ProviderParam> &params)>;

    struct Request
    {
        QString provider;
        QString commandText;
        QList<ProviderParam> params;
    };

    void setMethod(const QString &name, Method method) { m_methods.insert(name, std::move(method)); }
    void setProvider(const QString &name, Provider provider) { m_providers.insert(name, std::move(provider)); }
    // A provider that answers the same rows to every request.
    void setRows(const QString &provider, const DataTable &rows);
    // A provider that runs the dataset's text on a database (a SQLite file, for instance), with
    // the parameters bound by name and declared type.
    void setSqlProvider(const QString &provider, SqlConnection *database);

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    Variant invoke(const QString &method, std::span<Variant> args) override;
    DataTable fetch(const QString &provider, const QString &commandText, const QList<ProviderParam> &params) override;

private:
    QHash<QString, Method> m_methods;
    QHash<QString, Provider> m_providers;
    QList<Request> m_requests;
};

// Registers a FakeServer under a server name for the lifetime of the object.
class FakeServerRegistration
{
public:
    explicit FakeServerRegistration(const QString &serverName = QStringLiteral("Test.FakeServer"));
    FakeServer &server() { return *m_server; }
    std::shared_ptr<FakeServer> shared() const { return m_server; }

private:
    std::shared_ptr<FakeServer> m_server;
    RemoteServerRegistration m_registration;
};

// Builds a table from field definitions and rows of values.
DataTable makeTable(const FieldDefs &fields, const QList<QList<Variant>> &rows);

} // namespace pramix::test
