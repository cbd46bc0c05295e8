/*
 * Checks the reading side of the server: a provider name, an SQL text and typed parameters go in,
 * and a table with field types and rows comes out. The statements at the top are shared by several
 * tests, and small helpers build their parameter lists. Most tests run once per engine on a new
 * demo database; one compares both engines row by row, and another cuts PostgreSQL connections to
 * see the server recover. One test takes the longer path, from a client dataset through a
 * connection to the shared server. Failures are expected as DatabaseError with a message that
 * names the cause.
 */
#include "AppServerFixture.h"

#include "db/DemoGenerator.h"
#include "support/PgCluster.h"
#include "support/SuiteHomeGuard.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SDCOMConnection.h"

#include <QDate>

using namespace pramix;
using namespace pramix::test;

namespace {

// Selects 33 columns, a number the first test asserts, so a column added or removed here must
// change there too. FOR_PAGO has no table prefix, which works as long as just one of the two
// joined tables has that column.
const QString kEmployees = QStringLiteral(
    "SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT,\n"
    "       A.IND_ACTI, A.COD_TNOM, A.COD_CCOS, A.COD_CENP, A.COD_GPRO,\n"
    "       A.SUE_BASI, A.CON_FIJ1, A.CON_FIJ2, A.CON_FIJ3,\n"
    "       B.COD_INTE, A.COD_CARG, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3,\n"
    "       A.COD_NIV4, A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE,\n"
    "       A.ACT_ESTA, A.ACT_USUA, A.ACT_HORA, A.FEC_INGR, A.TIP_RETE,\n"
    "       B.TEL_TRAB, B.DIR_PART, A.COD_ARBO, A.IDE_ARBO\n"
    "FROM NM_CONTR A, BI_EMPLE B\n"
    "WHERE A.COD_EMPR = B.COD_EMPR\n"
    "  AND A.COD_EMPL = B.COD_EMPL\n"
    "  AND FOR_PAGO IN ('G', 'E', 'D', 'C')\n"
    "  AND A.COD_EMPR = 1\n"
    "order by a.cod_empl, b.ape_empl, b.nom_empl");

// Adds up days, quantity and value per concept for one contract. Both date limits are inclusive,
// and the final ORDER BY is what lets tests expect concept 1 in the first row. The parameters are
// written in upper case here and sent in lower case by julyParams, so the server has to match
// names without regard to case.
const QString kConceptRows = QStringLiteral(
    "SELECT A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,\n"
    "       SUM(A.NUM_DIAS) AS NUM_DIAS,\n"
    "       SUM(A.CAN_ACUM) AS CAN_ACUM,\n"
    "       SUM(A.VAL_ACUM) AS VAL_ACUM\n"
    "FROM nm_preno A, NM_CONCE B\n"
    "WHERE A.COD_EMPR = B.COD_EMPR\n"
    "  AND A.COD_CONC = B.COD_CONC\n"
    "  AND A.COD_EMPR = :CODEMPR\n"
    "  AND A.COD_EMPL = :CODEMPL\n"
    "  AND A.NRO_CONT = :NROCONT\n"
    "  AND A.FEC_ACUM >=:FECINIC\n"
    "  AND A.FEC_ACUM <=:FECFINA\n"
    "  AND A.TIP_NOMI IN ('N', 'E', 'A', 'C', 'P', 'X', 'V', 'D')\n"
    "GROUP BY A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC\n"
    "ORDER BY A.COD_CONC");

// Finds the account of one contract for a given entity type. Its odd spacing is part of the text
// sent to the server.
const QString kFundAccount = QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI, TIP_ENTI,\n"
                                            "               FEC_INIC,ANT_ENTI \n"
                                            "FROM    NM_CUENT \n"
                                            "WHERE  COD_EMPR =:CODEMPR\n"
                                            "  AND COD_EMPL = :CODEMPL\n"
                                            "  AND NRO_CONT = :NROCONT\n"
                                            "  AND TIP_ENTI = :TIPENTI");

// Looks up the employee code by contract number within company 1, so that tests needn't fix codes
// the demo data assigns. A contract that isn't found gives 0 and no error, which then goes into
// the next query like any other code.
double employeeOf(appserver::StandInServer &server, const QString &contract)
{
    const DataTable t = server.fetch(QStringLiteral("DtsPTemporal"),
                                     QStringLiteral("select cod_empl from nm_contr where cod_empr = 1 and nro_cont = :c"),
                                     {ProviderParam{QStringLiteral("c"), ftString, ptInput, Variant(contract)}});
    return t.rowCount() ? t.value(0, 0).toDouble() : 0;
}

// The parameters as the payslip's concept-row dataset sends them: names as its design text
// wrote them (lower case), types as it declared them.
QList<ProviderParam> julyParams(double employee, const QString &contract)
{
    // The order matters to the callers: tests replace entries 3 and 4, the start and end dates, by
    // index. The cast to short makes the value match its declared ftSmallint type. Both dates are
    // at midnight, so the period ends at the first instant of 31 July.
    return {ProviderParam{QStringLiteral("codempr"), ftSmallint, ptInput, Variant(short(1))},
            ProviderParam{QStringLiteral("codempl"), ftFloat, ptInput, Variant(employee)},
            ProviderParam{QStringLiteral("nrocont"), ftString, ptInput, Variant(contract)},
            ProviderParam{QStringLiteral("fecinic"), ftDateTime, ptInput, Variant::fromDateTime(EncodeDate(2024, 7, 1))},
            ProviderParam{QStringLiteral("fecfina"), ftDateTime, ptInput, Variant::fromDateTime(EncodeDate(2024, 7, 31))}};
}

// Same contract keys as julyParams, but with names in upper case and a fixed entity type in place
// of the dates.
QList<ProviderParam> fundParams(double employee, const QString &contract)
{
    return {ProviderParam{QStringLiteral("CODEMPR"), ftSmallint, ptInput, Variant(short(1))},
            ProviderParam{QStringLiteral("CODEMPL"), ftFloat, ptInput, Variant(employee)},
            ProviderParam{QStringLiteral("NROCONT"), ftString, ptInput, Variant(contract)},
            ProviderParam{QStringLiteral("TIPENTI"), ftString, ptInput, Variant(QStringLiteral("AFP"))}};
}

// Gives each test its own server on a demo database of the engine under test, built with the
// default size.
class ProviderTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        // SQLite needs no cluster, so the check is made for PostgreSQL only.
        if (GetParam() == db::Engine::PostgreSQL) {
            PRAMIX_REQUIRE_PG(cluster);
            (void)cluster;
        }
        m_demo = ServerOnDemo::make(GetParam());
        // Ends the test here if the demo wasn't built; the bodies use server() without checking
        // the pointer.
        ASSERT_TRUE(m_demo);
    }
    appserver::StandInServer &server() { return m_demo->server(); }
    std::unique_ptr<ServerOnDemo> m_demo;
};

// Field types must be the same on both engines, although each database has its own column types.
// The expected lines read NAME:type:size, with size 0 for the types that have no length.
TEST_P(ProviderTest, EmployeesComeBackWithTheirTypesAndDatesAsDateTimes)
{
    const DataTable t = server().fetch(QStringLiteral("DtsPNmContr"), kEmployees, {});
    // Fatal, because the checks below read row 0 and would say little about order with too few
    // rows.
    ASSERT_GE(t.rowCount(), 20);
    ASSERT_EQ(t.columnCount(), 33);
    const QStringList fields = fieldLines(t);
    for (const char *expected : {"COD_EMPR:ftSmallint:0", "COD_EMPL:ftFloat:0", "NOM_EMPL:ftString:25",
                                 "NRO_CONT:ftString:12", "SUE_BASI:ftFloat:0", "COD_NIV1:ftInteger:0",
                                 "ACT_HORA:ftDateTime:0", "FEC_INGR:ftDateTime:0", "IDE_ARBO:ftString:2"})
        EXPECT_TRUE(fields.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                     << qPrintable(fields.join(u'\n'));
    // The ORDER BY of the text holds: employee codes ascend.
    const int code = t.indexOf(QStringLiteral("cod_empl"));
    // Equal neighbours are allowed, since one employee can have more than one contract.
    for (int r = 1; r < t.rowCount(); ++r)
        EXPECT_LE(t.value(r - 1, code).toDouble(), t.value(r, code).toDouble());
    const int audit = t.indexOf(QStringLiteral("act_hora"));
    // A date-time is a number of days with the time as a fraction, so 8:00 adds 8/24 of a day to 1
    // July. The exact comparison shows that the time survives the trip unrounded.
    EXPECT_EQ(t.value(0, audit).toDouble(), EncodeDate(2024, 7, 1) + EncodeTime(8, 0, 0, 0));
}

// Runs the grouped query for the whole month first, then narrows the period to show that both
// limits are applied.
TEST_P(ProviderTest, ConceptRowsOfAContractWithinThePeriod)
{
    // The contract is passed as text, with its leading zeros, since NRO_CONT is a string field.
    const double employee = employeeOf(server(), QStringLiteral("000008"));
    const DataTable t = server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(employee, QStringLiteral("000008")));
    EXPECT_GT(t.rowCount(), 32);
    const QStringList fields = fieldLines(t);
    // Compares the first two fields and the last one, so both plain columns and a computed SUM
    // must arrive with the right type.
    EXPECT_EQ(fields.mid(0, 2), (QStringList{QStringLiteral("COD_CONC:ftSmallint:0"), QStringLiteral("NOM_CONC:ftString:40")}));
    EXPECT_EQ(fields.last(), QStringLiteral("VAL_ACUM:ftFloat:0"));
    EXPECT_EQ(t.value(0, 0).toInt(), 1);
    EXPECT_EQ(t.text(0, 1), QStringLiteral("SUELDO BÁSICO"));

    // A period that holds only the second fortnight's day still finds its rows; one between
    // the two fortnights finds none.
    QList<ProviderParam> lastDay = julyParams(employee, QStringLiteral("000008"));
    // The start now equals the end, 31 July at midnight. Rows are found only because both
    // comparisons include their limit.
    lastDay[3].value = Variant::fromDateTime(EncodeDate(2024, 7, 31));
    EXPECT_GT(server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, lastDay).rowCount(), 0);
    QList<ProviderParam> between = julyParams(employee, QStringLiteral("000008"));
    between[3].value = Variant::fromDateTime(EncodeDate(2024, 7, 16));
    // Ends one second before 31 July begins. With a start on 16 July, this covers the gap between
    // the two fortnights without touching either day.
    between[4].value = Variant::fromDateTime(EncodeDate(2024, 7, 30) + EncodeTime(23, 59, 59, 0));
    EXPECT_EQ(server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, between).rowCount(), 0);
}

// Runs contract 000008, then 000002, then 000008 again. If values stayed bound from an earlier
// run, the second result would equal the first or the third would equal the second.
TEST_P(ProviderTest, TheSameTextWithOtherValuesAnswersForThoseValues)
{
    // The statement is prepared once and reused: each run must bind its own values.
    const double a = employeeOf(server(), QStringLiteral("000008"));
    const double b = employeeOf(server(), QStringLiteral("000002"));
    const DataTable first = server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(a, QStringLiteral("000008")));
    const DataTable second = server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(b, QStringLiteral("000002")));
    const DataTable again = server().fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(a, QStringLiteral("000008")));
    // Without this check the next one would also pass if the values were ignored altogether.
    EXPECT_NE(tableLines(first), tableLines(second));
    EXPECT_EQ(tableLines(first), tableLines(again));
}

// Follows two kinds of value that are easily altered on the way, dates and binary data, and
// compares each with its source.
TEST_P(ProviderTest, AccountDatesAndTheCompanyLogoComeBackUnchanged)
{
    const double employee = employeeOf(server(), QStringLiteral("000001"));
    const DataTable account = server().fetch(QStringLiteral("DtsPNmCuent2"), kFundAccount, fundParams(employee, QStringLiteral("000001")));
    ASSERT_EQ(account.rowCount(), 1);
    // The hire date is read through another provider, as an independent value to set against the
    // account's start date.
    const DataTable hired = server().fetch(
        QStringLiteral("DtsPTemporal"), QStringLiteral("select fec_ingr from nm_contr where cod_empr = 1 and nro_cont = '000001'"), {});
    ASSERT_EQ(hired.rowCount(), 1);
    const int fecInic = account.indexOf(QStringLiteral("FEC_INIC"));
    EXPECT_EQ(account.fields()[fecInic].dataType, ftDateTime);
    EXPECT_EQ(account.value(0, fecInic).toDouble(), hired.value(0, 0).toDouble());
    // A lower limit in addition to the equality above, so that two dates that are equal but wrong,
    // such as two near zero, don't pass.
    EXPECT_GT(account.value(0, fecInic).toDouble(), EncodeDate(2004, 12, 31));

    // This provider gets no statement from the caller: the company is chosen by the parameter
    // alone, and the columns it returns are fixed on the server's side.
    const DataTable company = server().fetch(
        QStringLiteral("DtsGnEmpre"), QString(),
        {ProviderParam{QStringLiteral("PSM_COD_EMPR"), ftSmallint, ptInput, Variant(short(1))}});
    ASSERT_EQ(company.rowCount(), 1);
    EXPECT_EQ(fieldLines(company),
              (QStringList{QStringLiteral("COD_EMPR:ftSmallint:0"), QStringLiteral("INI_EMPR:ftString:10"),
                           QStringLiteral("NOM_EMPR:ftString:80"), QStringLiteral("BMP_REPO:ftBlob:0"),
                           QStringLiteral("NIT_EMPR:ftFloat:0"), QStringLiteral("PAI_EMPR:ftSmallint:0")}));
    // Column 3 is the logo. Comparing it byte for byte with the generator's image shows that no
    // text conversion touched it.
    EXPECT_EQ(company.bytes(0, 3), db::DemoGenerator::logoPng(1));
    EXPECT_EQ(company.text(0, 2), QStringLiteral("Comercializadora Andina del Café S.A.S."));
}

// Writes three log rows with EjecutarSQL and reads them back through the report's provider. Two
// belong to run 7 under different programs and one to run 8, so each filter has something to leave
// out.
TEST_P(ProviderTest, TheErrorReportReadsTheLogOfOneRun)
{
    // U and H each appear twice but take one value, so six values follow the statement: user,
    // date, company, run, program and text.
    const QString insert = QStringLiteral(
        "INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
        "RMT_THRD, TXT_ERRO) VALUES (:U, :H, 'A', :E, :L, :U, :P, :H, 1, :T)");
    const Variant when = Variant::fromDateTime(EncodeDate(2024, 7, 31));
    for (const auto &[log, program, text] :
         {std::tuple{7, u"ZNmTalqo", u"<b>1</b>  primero"}, std::tuple{7, u"ZNmOtro", u"<b>2</b>  segundo"},
          std::tuple{8, u"ZNmTalqo", u"<b>3</b>  de otro proceso"}}) {
        Variant args[3] = {Variant::arrayOf({Variant(insert), Variant(QStringLiteral("DEMOA")), when, Variant(1), Variant(log),
                                             Variant(QString::fromUtf16(program)), Variant(QString::fromUtf16(text))}),
                           Variant(), Variant(QString())};
        // Fatal, since the row counts below depend on all three inserts.
        ASSERT_EQ(server().invoke(QStringLiteral("EjecutarSQL"), args).toInt(), 0) << qPrintable(VarToStr(args[2]));
    }
    // A null program means no filter on it: run 7 then gives two rows, and the row of run 8 stays
    // out. The program is the third entry, which is replaced by index further down.
    QList<ProviderParam> params = {ProviderParam{QStringLiteral("PSM_COD_EMPR"), ftSmallint, ptInput, Variant(short(1))},
                                   ProviderParam{QStringLiteral("PIN_RMT_LOGP"), ftInteger, ptInput, Variant(7)},
                                   ProviderParam{QStringLiteral("PST_COD_PROG"), ftString, ptInput, Variant::null()}};
    DataTable all = server().fetch(QStringLiteral("DtsPGnDloge"), QString(), params);
    ASSERT_EQ(all.rowCount(), 2);
    // The markup and the double space must come back as they were stored. Being in row 0 also
    // shows that the first entry written is listed first.
    EXPECT_EQ(all.text(0, all.indexOf(QStringLiteral("TXT_ERRO"))), QStringLiteral("<b>1</b>  primero"));
    EXPECT_EQ(all.fields()[all.indexOf(QStringLiteral("FEC_PROC"))].dataType, ftDateTime);
    // Sent in lower case while the row holds "ZNmOtro", so the filter has to ignore case. Of the
    // two rows of run 7, only the second remains.
    params[2].value = Variant(QStringLiteral("znmotro"));
    DataTable one = server().fetch(QStringLiteral("DtsPGnDloge"), QString(), params);
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.text(0, one.indexOf(QStringLiteral("TXT_ERRO"))), QStringLiteral("<b>2</b>  segundo"));
}

// One request that must fail, with a fragment expected in its message. The test decodes the
// provider and the statement as Latin-1 but the message as UTF-8, so accented letters belong only
// in the message.
struct BadRequest
{
    const char *name;
    const char *provider;
    const char *sql;
    QList<ProviderParam> params;
    const char *message;
};

TEST_P(ProviderTest, BadRequestsFailClearlyAndTheServerGoesOn)
{
    // A text of blanks counts as no text. The messages repeat the parameter's name as the query
    // spells it, and the last case shows that a provider with its own statement checks its
    // parameters too.
    const BadRequest cases[] = {
        {"unknown provider", "DtsNmContr", "select 1", {}, "El servidor de aplicaciones no tiene el proveedor DtsNmContr"},
        {"no text", "DtsPTemporal", "  ", {}, "El proveedor DtsPTemporal no recibió ninguna consulta"},
        {"unknown table", "DtsPTemporal", "select * from nm_noexiste", {}, "Error de la base de datos al"},
        {"missing parameter", "DtsPNmEntid", "select nom_enti from nm_entid where cod_empr = :codempr", {},
         "La consulta usa el parámetro codempr, que no se recibió"},
        {"value that is not a number",
         "DtsPNmEntid",
         "select nom_enti from nm_entid where cod_empr = :codempr",
         {ProviderParam{QStringLiteral("codempr"), ftSmallint, ptInput, Variant(QStringLiteral("uno"))}},
         "Valor no válido para el parámetro codempr"},
        {"company row without its parameter", "DtsGnEmpre", "", {}, "La consulta usa el parámetro PSM_COD_EMPR"},
    };
    for (const BadRequest &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            server().fetch(QString::fromLatin1(c.provider), QString::fromLatin1(c.sql), c.params);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << qPrintable(e.message());
        }
        // Runs after each failure, on the same server. On PostgreSQL a failed statement blocks the
        // rest of its transaction until a rollback, so this query passes only if the failure left
        // none open. The demo data has three companies.
        EXPECT_EQ(server().fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("select cod_empr from gn_empre"), {}).rowCount(), 3);
    }
}

TEST_P(ProviderTest, ADatasetOpensThroughTheModulesConnection)
{
    // The whole road: a client dataset on the module's connection, which finds the stand-in in
    // the registry by the DCOM server's name; the stand-in opens the database PRAMIX_DB names.
    SuiteHomeGuard home;
    // Must be set before the shared server is created, since that server takes its database from
    // this variable.
    EnvironmentGuard database("PRAMIX_DB", m_demo->url().toString());
    // Drops any shared server from earlier use, so that the next one is created with the address
    // just set. The last check in the block confirms that it points to this demo.
    appserver::StandInServer::resetShared();
    {
        // The inner block destroys the dataset and then the connection, in reverse order of
        // declaration, before the shared server is reset below.
        SDCOMConnection connection;
        connection.setServerName(QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));
        ClientDataSet rows;
        rows.setRemoteServer(&connection);
        rows.setProviderName(QStringLiteral("DtsPNmAcumu"));
        rows.setCommandText(kConceptRows);
        // Asked of the fixture's own server, not the shared one. Both work on the same database,
        // so the code is valid for the dataset as well.
        const double employee = employeeOf(server(), QStringLiteral("000008"));
        // Nothing here creates the parameters by hand: they come from the command text, so the
        // text has to be set before they are looked up by name. They also need their values before
        // open runs the query.
        rows.params().paramByName(QStringLiteral("CODEMPR")).setAsSmallInt(1);
        rows.params().paramByName(QStringLiteral("CODEMPL")).setAsFloat(employee);
        rows.params().paramByName(QStringLiteral("NROCONT")).setAsString(QStringLiteral("000008"));
        rows.params().paramByName(QStringLiteral("FECINIC")).setAsDateTime(EncodeDate(2024, 7, 1));
        rows.params().paramByName(QStringLiteral("FECFINA")).setAsDateTime(EncodeDate(2024, 7, 31));
        rows.open();
        EXPECT_GT(rows.recordCount(), 32);
        // Reads the current record, which after open is the first one, so the query's order
        // matters here too.
        EXPECT_EQ(rows.fieldByName(QStringLiteral("nom_conc")).asString(), QStringLiteral("SUELDO BÁSICO"));
        EXPECT_EQ(appserver::StandInServer::shared()->url().toString(), m_demo->url().toString());
    }
    // Leaves no shared server behind that would still point to this test's database.
    appserver::StandInServer::resetShared();
}

// Runs each test of the fixture once per engine and puts the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ProviderTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto &p) { return std::string(engineName(p.param)); });

// The tests above check each engine against fixed expectations; this one sets the full rows of
// both side by side, which also catches differences in number, date or text format that no single
// expectation covers.
TEST(ProviderOnBothEngines, TheModulesRequestsGiveTheSameRows)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto lite = ServerOnDemo::make(db::Engine::SQLite);
    auto pg = ServerOnDemo::make(db::Engine::PostgreSQL);
    ASSERT_TRUE(lite && pg);
    // Takes the server as its argument so that both engines get exactly the same requests in the
    // same order. The employee codes are looked up on each server. The last request declares its
    // parameter as ftUnknown and spells its name in another case than the query, and must still be
    // answered.
    auto requests = [](appserver::StandInServer &s) {
        const double longStub = employeeOf(s, QStringLiteral("000008"));
        const double loan = employeeOf(s, QStringLiteral("000002"));
        return QList<QStringList>{
            tableLines(s.fetch(QStringLiteral("DtsPNmContr"), kEmployees, {})),
            tableLines(s.fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(longStub, QStringLiteral("000008")))),
            tableLines(s.fetch(QStringLiteral("DtsPNmAcumu"), kConceptRows, julyParams(loan, QStringLiteral("000002")))),
            tableLines(s.fetch(QStringLiteral("DtsPNmCuent2"), kFundAccount, fundParams(loan, QStringLiteral("000002")))),
            tableLines(s.fetch(QStringLiteral("DtsGnEmpre"), QString(),
                               {ProviderParam{QStringLiteral("PSM_COD_EMPR"), ftSmallint, ptInput, Variant(short(2))}})),
            tableLines(s.fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("select * from gn_paise"), {})),
            tableLines(s.fetch(QStringLiteral("DtsPNiveles"),
                               QStringLiteral("select a.cod_empr,a.cod_arbo,rmt_aniv,nom_nive,a.num_nive,\n"
                                              "       a.cod_nive,rmt_ante  \nfrom gn_anive a,gn_nivel  b\n"
                                              "where  a.ide_arbo    = 'BI' \nand    a.cod_empr    = :pCodEmpr\n"
                                              "and    a.cod_arbo    = b.cod_arbo\nand    a.num_nive    = b.num_nive\n"
                                              "and    a.ide_arbo    = b.ide_arbo\nand    a.cod_empr    = b.cod_empr\n"
                                              "and    a.cod_nive    = b.cod_nive\nand    a.ide_nive    = b.ide_nive "),
                               {ProviderParam{QStringLiteral("PCODEMPR"), ftUnknown, ptInput, Variant(1)}})),
        };
    };
    const QList<QStringList> fromLite = requests(lite->server());
    const QList<QStringList> fromPg = requests(pg->server());
    ASSERT_EQ(fromLite.size(), fromPg.size());
    // The position in the trace tells which request differed, counting from 0 in the order of the
    // list above.
    for (qsizetype i = 0; i < fromLite.size(); ++i) {
        SCOPED_TRACE(i);
        // Two empty results would be equal and prove nothing, so each request must return rows.
        EXPECT_FALSE(fromLite[i].isEmpty());
        EXPECT_EQ(fromLite[i], fromPg[i]);
    }
}

// Cuts the connection twice, once before a read and once before a write. In both cases the call
// that meets the dead connection fails, and the one after it works on a new connection.
TEST(ProviderOnPostgreSQL, ADroppedConnectionFailsClearlyAndTheNextCallConnectsAgain)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto demo = ServerOnDemo::make(db::Engine::PostgreSQL);
    ASSERT_TRUE(demo);
    appserver::StandInServer &server = demo->server();
    const QString countNotes = QStringLiteral("select count(*) as conteo from gn_notas");
    // Opens the connection that is about to be cut, and fixes the starting count at 0 for the
    // checks that follow.
    ASSERT_EQ(server.fetch(QStringLiteral("DtsPTemporal"), countNotes, {}).value(0, 0).toInt(), 0);

    // The connections are ended on the cluster's side, so the server learns of it only when it
    // next uses its own.
    cluster->terminateConnections(demo->databaseName());
    try {
        server.fetch(QStringLiteral("DtsPTemporal"), countNotes, {});
        ADD_FAILURE() << "no error on a dropped connection";
    } catch (const DatabaseError &e) {
        // Only the start is compared, because the rest of the address depends on the demo
        // database.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Se perdió la conexión con la base de datos postgresql://")))
            << qPrintable(e.message());
    }
    EXPECT_EQ(server.fetch(QStringLiteral("DtsPTemporal"), countNotes, {}).value(0, 0).toInt(), 0);

    // A write on a dropped connection reports the failure and writes nothing.
    cluster->terminateConnections(demo->databaseName());
    const QString insert = QStringLiteral("INSERT INTO GN_NOTAS (NOM_FORM, COD_USUA, TXT_NOTA) VALUES (:F, :U, :T)");
    Variant args[3] = {Variant::arrayOf({Variant(insert), Variant(QStringLiteral("FrmNmTalqo")), Variant(QStringLiteral("DEMOA")),
                                         Variant(QStringLiteral("revisar"))}),
                       Variant(), Variant(QString())};
    // Here the lost connection comes back as code 1 with the error text in the third argument,
    // where fetch throws. The write isn't repeated on its own, as the count of 0 below shows.
    EXPECT_EQ(server.invoke(QStringLiteral("EjecutarSQL"), args).toInt(), 1);
    EXPECT_TRUE(VarToStr(args[2]).startsWith(QStringLiteral("Se perdió la conexión"))) << qPrintable(VarToStr(args[2]));
    EXPECT_EQ(server.fetch(QStringLiteral("DtsPTemporal"), countNotes, {}).value(0, 0).toInt(), 0);
    // Sends the same array again, although its outputs still hold the failed call's values. The
    // count just before has already reconnected, so this write succeeds.
    EXPECT_EQ(server.invoke(QStringLiteral("EjecutarSQL"), args).toInt(), 0) << qPrintable(VarToStr(args[2]));
    // Exactly 1: the failed attempt left no row, and the second wrote its own once.
    EXPECT_EQ(server.fetch(QStringLiteral("DtsPTemporal"), countNotes, {}).value(0, 0).toInt(), 1);
}

} // namespace
