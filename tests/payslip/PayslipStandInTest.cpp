/*
 * Runs one set of payslip queries through an application server in this process, once on SQLite
 * and once on PostgreSQL, and expects the same answers from both. The test opens the fixture
 * database for the engine, starts the server on its address and then points the data module at
 * that server's connection. The module's own fixture server must end without a single request,
 * which proves the path taken.
 */
#include "PayslipTestSupport.h"

#include "platform/data/SDCOMConnection.h"
#include "support/InProcessServer.h"
#include "support/PgCluster.h"
#include "support/SuiteHomeGuard.h"

using namespace pramix;
using namespace pramix::test;

namespace {

enum class Engine { SQLite, PostgreSQL };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Engine.
void PrintTo(Engine e, std::ostream *os)
{
    *os << (e == Engine::SQLite ? "SQLite" : "PostgreSQL");
}

class PayslipStandIn : public ::testing::TestWithParam<Engine>
{
};

// The data module's queries as the stand-in application server runs them.
TEST_P(PayslipStandIn, AReportRunsQueriesThroughTheServer)
{
    std::unique_ptr<PayslipDb> db;
    if (GetParam() == Engine::PostgreSQL) {
        PRAMIX_REQUIRE_PG(cluster);
        db = PayslipDb::postgres();
    } else {
        db = PayslipDb::sqlite();
    }
    SuiteHomeGuard home;
    SDCOMConnection connection;
    // The address must be read before the next statement moves db away and leaves it null. Being
    // declared before the modules, the connection and the server also outlive them.
    InProcessServer server(db->url(), connection);

    PayslipModules m(std::move(db));
    TDtmNmRddnp &dtm = m.dtm;
    // The constructor of PayslipModules has already wired dtm to the fixture's server, so this has
    // to follow it and come before the first query.
    dtm.setRemoteServer(&connection);
    dtm.gBoActivos = true;
    m.prepararCorrida(fecha(2024, 7, 1), fecha(2024, 7, 31), QStringLiteral("nm_preno"), QStringLiteral("'N', 'E'"),
                      true);
    EXPECT_EQ(dtm.QryNmContr->recordCount(), 4);
    m.irAContrato(1001, QStringLiteral("C1"));
    EXPECT_EQ(m.filasConceptos(),
              (QStringList{QStringLiteral("10|SUELDO|30|30|2000000"), QStringLiteral("25|HORAS EXTRA|0|6|70000"),
                           QStringLiteral("50|PRESTAMO|0|1|50000"), QStringLiteral("60|AUXILIO|0|1|60000"),
                           QStringLiteral("90|RETENCION|0|4.5|45000")}));
    EXPECT_EQ(dtm.QryNmCuent->fieldByName(QStringLiteral("NRO_CUEN")).asString(), QStringLiteral("123-456"));
    EXPECT_EQ(dtm.CalculaSaldo(1001, QStringLiteral("C1"), 50), 500000);
    // An exact comparison is sound here, since 4.5 has an exact binary form.
    EXPECT_EQ(dtm.PorcentajeRetencion(1001, QStringLiteral("C1")), 4.5L);
    EXPECT_EQ(dtm.SumarAcumulados(1001, QStringLiteral("C1"), 10), 4000333);
    EXPECT_EQ(dtm.NombreNivel(2, 1, QStringLiteral("BI"), 300), QStringLiteral("GERENCIA"));
    // A level that is not found gives this fixed text, not an empty name or an exception.
    EXPECT_EQ(dtm.NombreNivel(3, 1, QStringLiteral("BI"), 300), QStringLiteral("NO EXISTE EN BASE DE DATOS"));
    // Nothing went to the test's own server.
    EXPECT_TRUE(m.server.server().requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PayslipDataModule, PayslipStandIn, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto &caso) {
                             return std::string(caso.param == Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
