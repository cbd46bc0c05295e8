/*
 * Sets up and takes down a report run's surroundings for the two data modules. The database URL
 * goes into the environment and the server is registered while m_server is built, ahead of the
 * connection and modules; the constructor body then links them and sets the period and filters.
 */
#include "PayslipOnDemo.h"

#include "appserver/StandInServer.h"
#include "db/DemoGenerator.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Application.h"

namespace pramix::bench {

PayslipOnDemo::Server::Server(const db::DatabaseUrl &url)
{
    qputenv("PRAMIX_DB", url.toString().toLocal8Bit());
    appserver::StandInServer::resetShared();
    appserver::StandInServer::registerInProcess();
}

PayslipOnDemo::PayslipOnDemo(const db::DatabaseUrl &url, int empresa) : m_server(url)
{
    connection.setComputerName(QStringLiteral("localhost"));
    connection.setServerName(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));

    DtmGnLibre = &libre;
    DtmNmRddnp = &dtm;
    dtm.setRemoteServer(&connection);
    Application::instance().setTag(empresa);
    dtm.gDtFecInic = fromQDate(db::DemoGenerator::demoPeriodStart());
    dtm.gDtFecFina = fromQDate(db::DemoGenerator::demoPeriodEnd());
    dtm.gStNomTabl = QStringLiteral("nm_preno");
    dtm.gStTipNomi = QStringLiteral("'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'");
    dtm.gStForPago = QStringLiteral("'G', 'E', 'D', 'C'");
}

PayslipOnDemo::~PayslipOnDemo()
{
    // The globals point at members of this object, so they are cleared before those are destroyed.
    DtmGnLibre = nullptr;
    DtmNmRddnp = nullptr;
    connection.close();
    appserver::StandInServer::resetShared();
}

} // namespace pramix::bench
