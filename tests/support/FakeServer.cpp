/*
 * Answers dataset requests inside the test process. A fetch is recorded, then passed to the
 * function installed under the provider's name, which returns fixed rows or runs the text on a
 * database. Unknown methods and providers throw DatabaseError.
 */
#include "support/FakeServer.h"

#include "platform/core/Exception.h"

namespace pramix::test {

void FakeServer::setRows(const QString &provider, const DataTable &rows)
{
    // The lambda owns its rows and builds a new table for each request, so no caller receives the
    // stored one.
    setProvider(provider, [rows](const QString &, const QList<ProviderParam> &) {
        DataTable copy(rows.fields());
        for (int r = 0; r < rows.rowCount(); ++r) {
            copy.appendRow();
            for (int c = 0; c < rows.columnCount(); ++c)
                copy.setValue(r, c, rows.value(r, c));
        }
        return copy;
    });
}

void FakeServer::setSqlProvider(const QString &provider, SqlConnection *database)
{
    // Only the pointer is kept, so the connection must outlive the provider's last request.
    setProvider(provider, [database](const QString &commandText, const QList<ProviderParam> &params) {
        return database->select(commandText, params);
    });
}

Variant FakeServer::invoke(const QString &method, std::span<Variant> args)
{
    const auto it = m_methods.constFind(method);
    if (it == m_methods.constEnd())
        throw DatabaseError(QStringLiteral("The application server has no method %1").arg(method));
    return (*it)(args);
}

DataTable FakeServer::fetch(const QString &provider, const QString &commandText, const QList<ProviderParam> &params)
{
    // Recorded before the lookup, so a request for an unknown provider counts too.
    m_requests.append(Request{provider, commandText, params});
    const auto it = m_providers.constFind(provider);
    if (it == m_providers.constEnd())
        throw DatabaseError(QStringLiteral("The application server has no provider %1").arg(provider));
    return (*it)(commandText, params);
}

// m_server must be created before m_registration, whose lambda copies it; the member order in the
// class ensures this. Every identity gets the same server.
FakeServerRegistration::FakeServerRegistration(const QString &serverName)
    : m_server(std::make_shared<FakeServer>()),
      m_registration(serverName, [s = m_server](const ServerIdentity &) { return s; })
{
}

DataTable makeTable(const FieldDefs &fields, const QList<QList<Variant>> &rows)
{
    DataTable table(fields);
    for (const QList<Variant> &values : rows) {
        const int r = table.appendRow();
        for (qsizetype c = 0; c < values.size(); ++c)
            table.setValue(r, int(c), values[c]);
    }
    return table;
}

} // namespace pramix::test
