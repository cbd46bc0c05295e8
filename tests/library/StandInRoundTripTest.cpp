/*
 * Takes client datasets through a real server and back, once over SQLite and once over PostgreSQL.
 * SetUp fills a new database with the schema and demo data, counts the countries on a connection
 * of its own, and then starts an in-process server on the same URL. The test's datasets share one
 * connection to that server: a single-row query with a picture, a detail query re-opened as its
 * master moves, the library's country list, and two openings that must fail.
 */
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "library/TDtmGnLibre.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/SDCOMConnection.h"
#include "support/InProcessServer.h"
#include "support/PgCluster.h"
#include "support/SuiteHomeGuard.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;

namespace {

// Selects the database URL in SetUp and the name of the test instance.
enum class Engine { SQLite, PostgreSQL };

class StandInRoundTrip : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        QString url;
        if (GetParam() == Engine::SQLite) {
            url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("payroll.sqlite"));
        } else {
            // The macro brings in the cluster variable used to create the database.
            PRAMIX_REQUIRE_PG(cluster);
            url = cluster->url(cluster->createDatabase(QStringLiteral("roundtrip")));
        }
        {
            // The handle and the query on it live in this inner block because Qt wants no
            // QSqlDatabase or QSqlQuery left on a connection when removeDatabase is called for it.
            QSqlDatabase db = db::DatabaseUrl::parse(url).open(QStringLiteral("roundtrip-setup"));
            db::Schema::create(db);
            db::DemoGenerator::generate(db, {30, 1});
            QSqlQuery q(db);
            // Leaves out code 0, as the library's country list is expected to do, so the two
            // counts can be compared.
            q.exec(QStringLiteral("select count(*) from gn_paise where cod_pais > 0"));
            q.next();
            countries = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roundtrip-setup"));
        server = std::make_unique<test::InProcessServer>(url, connection);
    }

    // Stops the server while the connection, the home guard and the folder with the SQLite file
    // still exist. Resetting an empty pointer does nothing, so it does not matter if SetUp ended
    // before the server was made.
    void TearDown() override { server.reset(); }

    QTemporaryDir dir;
    test::SuiteHomeGuard home;
    SDCOMConnection connection;
    std::unique_ptr<test::InProcessServer> server;
    int countries = 0;
};

TEST_P(StandInRoundTrip, ReConsultarThroughTheServer)
{
    TDtmGnLibre dtm;
    SClientDataSet empre;
    empre.setObjectName(QStringLiteral("QryGnEmpre"));
    empre.setRemoteServer(&connection);
    empre.setProviderName(QStringLiteral("DtsPGnEmpre"));
    empre.SQL().append(QStringLiteral("select nom_empr, nit_empr, bmp_repo"));
    empre.SQL().append(QStringLiteral("from gn_empre"));
    empre.SQL().append(QStringLiteral("where cod_empr = :codempr"));
    empre.paramByName(QStringLiteral("codempr")).setDataType(ftSmallint);
    dtm.ReConsultar(&empre, {Variant(1)});
    // Asserted, because the next lines read the current record.
    ASSERT_EQ(empre.recordCount(), 1);
    EXPECT_FALSE(empre.fieldByName(QStringLiteral("NOM_EMPR")).asString().isEmpty());
    // The first bytes of the PNG signature; 0x89 is not ASCII, so the check also shows that the
    // picture was not passed through as text.
    EXPECT_TRUE(empre.fieldByName(QStringLiteral("bmp_repo")).asBytes().startsWith("\x89PNG"));

    // The concept rows of the first contract in the demo period, dates bound by declared type.
    SClientDataSet contr;
    contr.setRemoteServer(&connection);
    contr.setProviderName(QStringLiteral("DtsPNmContr"));
    contr.setCommandText(QStringLiteral("select a.cod_empl, a.nro_cont from nm_contr a where a.cod_empr = 1 "
                                        "order by a.cod_empl, a.nro_cont"));
    SClientDataSet acumu;
    acumu.setObjectName(QStringLiteral("QryNmAcumu"));
    acumu.setRemoteServer(&connection);
    acumu.setProviderName(QStringLiteral("DtsPNmAcumu"));
    for (const char *line : {"SELECT A.COD_CONC, SUM(A.VAL_ACUM) AS VAL_ACUM", "FROM nm_preno A",
                             "WHERE A.COD_EMPR = :CODEMPR", "  AND A.COD_EMPL = :CODEMPL", "  AND A.NRO_CONT = :NROCONT",
                             "  AND A.FEC_ACUM >=:FECINIC", "  AND A.FEC_ACUM <=:FECFINA", "GROUP BY A.COD_CONC",
                             "ORDER BY A.COD_CONC"})
        acumu.SQL().append(QString::fromLatin1(line));
    acumu.addField(FieldDef(QStringLiteral("cod_conc"), ftSmallint));
    acumu.addField(FieldDef(QStringLiteral("val_acum"), ftFloat));
    const DateTime start = fromQDate(db::DemoGenerator::demoPeriodStart());
    const DateTime end = fromQDate(db::DemoGenerator::demoPeriodEnd());
    int withRows = 0;
    // Runs on each move of the master: closes the detail, binds the keys of the current contract
    // and opens it again. Both period bounds are inclusive in the query.
    contr.setAfterScroll([&](DataSet *d) {
        acumu.close();
        acumu.paramByName(QStringLiteral("codempr")).setAsSmallInt(1);
        acumu.paramByName(QStringLiteral("codempl")).setAsFloat(d->fieldByName(QStringLiteral("cod_empl")).asFloat());
        acumu.paramByName(QStringLiteral("nrocont")).setAsString(d->fieldByName(QStringLiteral("nro_cont")).asString());
        acumu.paramByName(QStringLiteral("fecinic")).setAsDateTime(start);
        acumu.paramByName(QStringLiteral("fecfina")).setAsDateTime(end);
        acumu.open();
        // Counts detail openings that gave rows, not distinct contracts, since the master's
        // opening can trigger a move as well; hence only a positive number is expected.
        if (!acumu.isEmpty())
            ++withRows;
    });
    contr.open();
    int contracts = 0;
    // Stepping through the master is what drives the detail query above.
    for (contr.first(); !contr.eof(); contr.next())
        ++contracts;
    EXPECT_GT(contracts, 0);
    EXPECT_GT(withRows, 0);

    // The country list with its filter, through the provider that runs the client's text.
    dtm.QryPais->setRemoteServer(&connection);
    dtm.QryPais->setProviderName(QStringLiteral("DtsPTemporal"));
    dtm.QryPais->open();
    EXPECT_EQ(dtm.QryPais->recordCount(), countries);
    // The record with code 0 must be missing from the list, not merely offset by another in the
    // count.
    EXPECT_FALSE(dtm.QryPais->locate(QStringLiteral("cod_pais"), Variant(0)));

    // A provider error reaches the caller and leaves the dataset closed.
    SClientDataSet bad;
    bad.setRemoteServer(&connection);
    bad.setProviderName(QStringLiteral("DtsPTemporal"));
    bad.setCommandText(QStringLiteral("select * from no_such_table"));
    EXPECT_THROW(bad.open(), DatabaseError);
    EXPECT_FALSE(bad.active());
    // Now the statement needs no table and the provider name is the wrong part; the error type is
    // the same.
    bad.setProviderName(QStringLiteral("SinProveedor"));
    bad.setCommandText(QStringLiteral("select 1"));
    EXPECT_THROW(bad.open(), DatabaseError);
}

// Without a prefix, the instances are told apart by the engine name alone.
INSTANTIATE_TEST_SUITE_P(, StandInRoundTrip, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine> &i) {
                             return i.param == Engine::SQLite ? std::string("SQLite") : std::string("PostgreSQL");
                         });

} // namespace
