/*
 * Runs the payslip data module against a fake server over a SQLite payroll schema and checks what
 * it sends and what comes back. The tests start with the module as constructed, go on to its query
 * texts and its search for a connection, then to the employee SQL it assembles and the requests
 * set off by moving through the employees. Assembling the employee text depends on state set
 * beforehand, namely the current company, the list of payment forms and the activity flag, so
 * tests that build it set these first. Opening or scrolling the employee dataset then queries the
 * concept rows and the payment account for the current contract.
 */
#include "PayslipTestSupport.h"

#include "payslip/TFrmNmTalqo.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "support/EmployeeSql.h"

#include <QObject>

#include <algorithm>

using namespace pramix;
using namespace pramix::test;

namespace {

// GoogleTest builds a new fixture object for each test, so request counts, SQL texts and module
// fields changed by one test do not carry over into the next.
class PayslipDataModule : public ::testing::Test
{
protected:
    PayslipModules m{PayslipDb::sqlite()};
    // A reference into m, so it has to stay declared after m: members are initialised in
    // declaration order.
    TDtmNmRddnp &dtm = m.dtm;
};

TEST_F(PayslipDataModule, CreatesItsDatasetsClosedOnTheirProvidersAndRegistersTheReportFunctions)
{
    // Pairs of object name and provider name in the order the module's child list gives them. The
    // comparison goes by position, so moving a dataset in that list fails here even when its names
    // are right.
    const std::pair<const char *, const char *> expected[] = {
        {"QryNmContr", "DtsPNmContr"},   {"QryNmEntid", "DtsPNmEntid"}, {"QryGnCcost", "DtsPGnCcost"},
        {"QryNmNoved", "DtsPNmNoved"},   {"QryNiveles", "DtsPNiveles"}, {"QryBiCargo", "DtsPBiCargo"},
        {"QryGnEmpre", "DtsPGnEmpre"},   {"QryNmAcumu", "DtsPNmAcumu"}, {"QryNmCuent", "DtsPNmCuent"},
        {"QryNmCuent2", "DtsPNmCuent2"}, {"QryNmEncar", "DtsPNmEncar"}, {"QryNmTProt", "DtsPNmTProt"},
        {"QryNmProto", "DtsPNmProto"},   {"QryNmParco", "DtsPNmParco"}, {"QryGnNivel", "DtsPGnNivel"},
        {"QryTemporal", "DtsPTemporal"},
    };
    const QList<SClientDataSet *> datasets = dtm.findChildren<SClientDataSet *>(Qt::FindDirectChildrenOnly);
    // Has to be an ASSERT: with fewer children than pairs, the loop below would index past the end
    // of the list.
    ASSERT_EQ(datasets.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(datasets[int(i)]->objectName(), QString::fromLatin1(expected[i].first));
        EXPECT_EQ(datasets[int(i)]->providerName(), QString::fromLatin1(expected[i].second));
        EXPECT_FALSE(datasets[int(i)]->active());
        EXPECT_EQ(datasets[int(i)]->Company(), 0);
        EXPECT_FALSE(datasets[int(i)]->SAuditFields());
    }
    EXPECT_EQ(dtm.QryNmContr, datasets[0]);
    EXPECT_EQ(dtm.QryTemporal, datasets[15]);
    // The one dataset checked for having no text of its own, which is why the table of design-time
    // texts further down has no row for it.
    EXPECT_TRUE(dtm.QryTemporal->SQL().isEmpty());

    // The grid shows the employee fields with these labels.
    EXPECT_EQ(dtm.QryNmContr->fieldDefs().size(), 33);
    EXPECT_EQ(dtm.QryNmContr->fieldDefs()[1].displayLabel, QStringLiteral("Identificación"));
    EXPECT_EQ(dtm.QryNmContr->fieldDefs()[29].displayLabel, QStringLiteral("Teléfono Trabajo"));

    // State before a selection has been made: empty lists, zero dates and cleared flags. A later
    // test relies on these zero dates reaching the concept query as its period.
    EXPECT_EQ(dtm.gByOrden, 0);
    EXPECT_TRUE(dtm.gStForPago.isEmpty());
    EXPECT_TRUE(dtm.gStTipNomi.isEmpty());
    EXPECT_TRUE(dtm.gStNomTabl.isEmpty());
    EXPECT_EQ(dtm.gDtFecInic, 0);
    EXPECT_EQ(dtm.gExSecuenc, 0);
    EXPECT_FALSE(dtm.gBoAgrupar || dtm.gBoActivos || dtm.gBoIncFijo);

    const auto &functions = dtm.frxRptRddnp->functions();
    // The size checks on functions and params stop the test before the indexed reads that follow
    // them.
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0].name, QStringLiteral("CalculaSaldo"));
    ASSERT_EQ(functions[0].params.size(), 3u);
    EXPECT_EQ(functions[0].params[2].type, QStringLiteral("Smallint"));
    EXPECT_EQ(functions[0].returnType, QStringLiteral("Extended"));
    EXPECT_EQ(functions[1].name, QStringLiteral("MontoEscrito"));
    ASSERT_EQ(functions[1].params.size(), 1u);
    EXPECT_EQ(functions[1].returnType, QStringLiteral("String"));
    EXPECT_TRUE(dtm.frxRptRdemp->functions().empty());
    EXPECT_TRUE(dtm.frxRptRdcon->functions().empty());
    EXPECT_EQ(dtm.frxRptRdcon->name(), QStringLiteral("frxRptRdcon"));
}

// Each design-time text runs on the payroll schema with its declared parameters, and the
// answer fits the persistent fields.
struct DesignCase
{
    const char *dataset;
    // Values in the order of the dataset's parameters. An empty list means the dataset is opened
    // directly instead of through ReConsultar.
    QList<Variant> values;
    int rows;
    // Read only when firstValue is set. A row such as QryGnCcost names a field but leaves the
    // value null, so there only the row count is compared.
    const char *field;
    const char *firstValue;
};

TEST_F(PayslipDataModule, DesignTextsRunOnThePayrollSchema)
{
    // The employee query takes no values and returns 6 rows. That agrees with the cases further
    // down, which find five contracts in company 7 (C1 to C5) and one in company 3 (C9).
    const DesignCase cases[] = {
        {"QryNmContr", {}, 6, nullptr, nullptr},
        {"QryNmEntid", {7, u"BAN", 7}, 1, "nom_enti", "BANCO SIETE"},
        {"QryGnCcost", {7}, 2, "nom_ccos", nullptr},
        {"QryNmNoved", {7, 1001.0, u"C1", 50}, 1, "sal_nove", "500000"},
        {"QryNiveles", {7}, 1, "nom_nive", "GERENCIA"},
        {"QryBiCargo", {7}, 2, "nom_carg", nullptr},
        {"QryGnEmpre", {7}, 1, "nom_empr", "EMPRESA SIETE"},
        {"QryNmAcumu", {7, 1001.0, u"C1", Variant::fromDateTime(fecha(2024, 7, 1)), Variant::fromDateTime(fecha(2024, 7, 31))},
         7, "nom_conc", "SUELDO"},
        {"QryNmCuent", {7, 1001, u"C1"}, 1, "NRO_CUEN", "123-456"},
        {"QryNmCuent2", {7, 1001, u"C1", u"AFP"}, 1, "ANT_ENTI", "A1"},
        {"QryNmEncar", {7, 1001}, 0, nullptr, nullptr},
        {"QryNmTProt", {7}, 0, nullptr, nullptr},
        {"QryNmProto", {7, 1}, 0, nullptr, nullptr},
        {"QryNmParco", {7}, 1, "cod_salu", "80"},
        {"QryGnNivel", {7, 1, u"BI", 2, 300}, 1, "nom_nive", "GERENCIA"},
    };
    for (const DesignCase &c : cases) {
        SCOPED_TRACE(c.dataset);
        auto *ds = dtm.findChild<SClientDataSet *>(QString::fromLatin1(c.dataset));
        // The lookup goes by object name, so a renamed dataset ends the test here, before the
        // pointer is used.
        ASSERT_NE(ds, nullptr);
        if (c.values.isEmpty())
            ds->open();
        else
            m.libre.ReConsultar(ds, c.values);
        EXPECT_EQ(ds->recordCount(), c.rows);
        if (c.firstValue) {
            // fromUtf8 keeps the comparison right should an expected value contain accented
            // letters.
            EXPECT_EQ(ds->fieldByName(QString::fromLatin1(c.field)).asString(), QString::fromUtf8(c.firstValue));
        }
    }
}

TEST_F(PayslipDataModule, DatasetsReachTheFormsConnectionByNameWhenNoneWasHandedOver)
{
    // Takes away the connection the fixture handed over. With none set, remoteServer() searches
    // for one by name at the time of the call, which the rest of this test relies on.
    dtm.setRemoteServer(nullptr);
    EXPECT_EQ(dtm.remoteServer(), nullptr);
    {
        auto *form = new QObject;
        // The form name and the connection name are both part of the search, so a plain QObject
        // carrying them can stand in for the real form.
        form->setObjectName(QStringLiteral("FrmNmTalqo"));
        auto *connection = new SDCOMConnection(form);
        connection->setObjectName(QStringLiteral("DCOMCnction"));
        connection->SetServerName(QStringLiteral("Test.PayslipServer"));
        Application::instance().adopt(form);
        EXPECT_EQ(dtm.remoteServer(), connection);
        m.libre.ReConsultar(dtm.QryGnEmpre, {7});
        EXPECT_EQ(dtm.QryGnEmpre->fieldByName(QStringLiteral("nom_empr")).asString(), QStringLiteral("EMPRESA SIETE"));
        // Ends the connection along with its form. The next check shows that the module did not
        // hold on to the pointer it had found earlier.
        delete form;
    }
    // With the form gone a dataset has nowhere to go.
    EXPECT_EQ(dtm.remoteServer(), nullptr);
    // Written as try and catch because the message is checked too, including the dataset name at
    // its start. ADD_FAILURE covers the case where nothing is thrown.
    try {
        m.libre.ReConsultar(dtm.QryBiCargo, {7});
        ADD_FAILURE() << "opened without a server";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("QryBiCargo: Missing data provider or data packet"));
    }
}

TEST_F(PayslipDataModule, ThePayslipFormsConnectionIsTheOneFoundByName)
{
    dtm.setRemoteServer(nullptr);
    auto *form = new TFrmNmTalqo;
    Application::instance().adopt(form);
    EXPECT_EQ(dtm.remoteServer(), form->DCOMCnction);
    delete form;
}

// ---- Employee SQL ----

struct EmployeeCase
{
    // Also becomes the suffix of the test name, so it must be unique and contain only characters
    // GoogleTest accepts there.
    const char *name;
    // Already quoted and separated by commas, since it appears unchanged between the parentheses
    // of the IN condition.
    const char16_t *formasPago;
    bool activos;
    int empresa;
    QStringList lastLines;  // from line 11
    QStringList contracts;  // employee/contract, sorted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EmployeeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EmployeeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EmployeeSql : public ::testing::TestWithParam<EmployeeCase>
{
protected:
    PayslipModules m{PayslipDb::sqlite()};
};

TEST_P(EmployeeSql, LinesAndEmployees)
{
    const EmployeeCase &c = GetParam();
    // Must come before EstructurarSQL, which writes the company number into the text as a literal.
    CompanyGuard company(c.empresa);
    m.dtm.gStForPago = QString::fromUtf16(c.formasPago);
    m.dtm.gBoActivos = c.activos;
    // Opened first on purpose, so that the check after EstructurarSQL proves the call closes an
    // open dataset.
    m.dtm.QryNmContr->open();
    m.dtm.EstructurarSQL();
    EXPECT_FALSE(m.dtm.QryNmContr->active());

    // Compares whole lines, leading spaces included: the fixed select, then payment forms, company
    // and, for active only, the activity condition.
    EXPECT_EQ(m.dtm.QryNmContr->SQL().lines(), kEmployeeSelect + c.lastLines);

    m.dtm.QryNmContr->open();
    QStringList contracts;
    for (DataSet *ds = m.dtm.QryNmContr; !ds->eof(); ds->next())
        contracts << QStringLiteral("%1/%2").arg(ds->fieldByName(QStringLiteral("cod_empl")).asFloat())
                         .arg(ds->fieldByName(QStringLiteral("nro_cont")).asString());
    // The order of the rows is not under test, so both sides are compared in sorted order.
    contracts.sort();
    EXPECT_EQ(contracts, c.contracts);
}

INSTANTIATE_TEST_SUITE_P(
    PayslipDataModule, EmployeeSql,
    ::testing::Values(
        EmployeeCase{"OneFormWithoutActivityFilter", u"'D'", false, 7,
                     {QStringLiteral("  AND FOR_PAGO IN ('D')"), QStringLiteral("  AND A.COD_EMPR = 7")},
                     {QStringLiteral("1001/C2"), QStringLiteral("1004/C5")}},
        EmployeeCase{"FourFormsWithoutActivityFilter", u"'G', 'E', 'D', 'C'", false, 7,
                     {QStringLiteral("  AND FOR_PAGO IN ('G', 'E', 'D', 'C')"), QStringLiteral("  AND A.COD_EMPR = 7")},
                     {QStringLiteral("1001/C1"), QStringLiteral("1001/C2"), QStringLiteral("1002/C3"),
                      QStringLiteral("1003/C4"), QStringLiteral("1004/C5")}},
        // The inactive contract C3 is left out.
        EmployeeCase{"FourFormsActiveOnly", u"'G', 'E', 'D', 'C'", true, 7,
                     {QStringLiteral("  AND FOR_PAGO IN ('G', 'E', 'D', 'C')"), QStringLiteral("  AND A.COD_EMPR = 7"),
                      QStringLiteral("AND A.IND_ACTI <>'I'")},
                     {QStringLiteral("1001/C1"), QStringLiteral("1001/C2"), QStringLiteral("1003/C4"),
                      QStringLiteral("1004/C5")}},
        EmployeeCase{"TwoFormsActiveOnly", u"'G', 'C'", true, 7,
                     {QStringLiteral("  AND FOR_PAGO IN ('G', 'C')"), QStringLiteral("  AND A.COD_EMPR = 7"),
                      QStringLiteral("AND A.IND_ACTI <>'I'")},
                     {QStringLiteral("1001/C1"), QStringLiteral("1003/C4")}},
        // The same employee code in another company is another employee.
        EmployeeCase{"OtherCompany", u"'D'", false, 3,
                     {QStringLiteral("  AND FOR_PAGO IN ('D')"), QStringLiteral("  AND A.COD_EMPR = 3")},
                     {QStringLiteral("1001/C9")}}),
    [](const auto &caso) { return std::string(caso.param.name); });

TEST_F(PayslipDataModule, ARefusedListLeavesTheListAndTheEmployeeTextAsTheyWere)
{
    // EstructurarSQL must throw before it touches the text; a partly rewritten query would show up
    // as a difference from this copy.
    const QStringList initial = dtm.QryNmContr->SQL().lines();
    // Empty, as before the first "Datos": nothing to write into the text.
    EXPECT_THROW(dtm.EstructurarSQL(), Exception);
    EXPECT_EQ(dtm.QryNmContr->SQL().lines(), initial);

    // A valid value goes in first, so that the refusals have something to preserve. The assignment
    // itself does the checking: one refused text is more than a list of quoted codes, the other is
    // a well-formed list with a code that is not accepted.
    dtm.gStForPago = QStringLiteral("'G'");
    EXPECT_THROW(dtm.gStForPago = QStringLiteral("'G') OR (1=1"), Exception);
    EXPECT_THROW(dtm.gStForPago = QStringLiteral("'N'"), Exception);
    EXPECT_EQ(dtm.gStForPago.texto(), QStringLiteral("'G'"));
}

// ---- The employee dataset's scroll handler ----

TEST_F(PayslipDataModule, EveryMoveReopensTheConceptRowsButTheAccountOnlyWhenTheContractChanges)
{
    m.prepararCorrida(fecha(2024, 7, 1), fecha(2024, 7, 31), QStringLiteral("nm_preno"), QStringLiteral("'N', 'E'"),
                      false);
    // Opening moves to the first row: one request each.
    EXPECT_EQ(m.requests("DtsPNmAcumu"), 1);
    EXPECT_EQ(m.requests("DtsPNmCuent"), 1);
    const int rows = dtm.QryNmContr->recordCount();
    ASSERT_EQ(rows, 5);

    // Expected totals, concept rows against account: 1 and 1 after opening, 5 and 5 after four
    // moves, 6 and 6 back on the first row, 7 and 6 on staying there, 8 and 6 after reopening.
    int acumu = 1, cuent = 1;
    for (int i = 1; i < rows; ++i) {
        dtm.QryNmContr->next();
        EXPECT_EQ(m.requests("DtsPNmAcumu"), ++acumu);
        EXPECT_EQ(m.requests("DtsPNmCuent"), ++cuent);
    }
    dtm.QryNmContr->first();
    EXPECT_EQ(m.requests("DtsPNmAcumu"), ++acumu);
    EXPECT_EQ(m.requests("DtsPNmCuent"), ++cuent);

    // The same contract again: concept rows re-opened, account left as it is.
    dtm.QryNmContr->first();
    EXPECT_EQ(m.requests("DtsPNmAcumu"), ++acumu);
    EXPECT_EQ(m.requests("DtsPNmCuent"), cuent);
    dtm.QryNmContr->close();
    // Reopening lands on the first row, the contract that was current before. The account is not
    // requested again, so the remembered contract outlives the close.
    dtm.QryNmContr->open();
    EXPECT_EQ(m.requests("DtsPNmAcumu"), ++acumu);
    EXPECT_EQ(m.requests("DtsPNmCuent"), cuent);

    // The concept rows went with the current row's keys and the period, by name.
    const FakeServer::Request &last = m.server.server().requests().constLast();
    EXPECT_EQ(last.provider, QStringLiteral("DtsPNmAcumu"));
    QStringList sent;
    for (const ProviderParam &p : last.params)
        sent << QStringLiteral("%1=%2:%3").arg(p.name, fieldTypeName(p.dataType), VarToStr(p.value));
    EXPECT_EQ(sent, (QStringList{QStringLiteral("CODEMPR=ftInteger:7"),
                                 QStringLiteral("CODEMPL=ftFloat:%1").arg(dtm.QryNmContr->fieldByName(QStringLiteral("cod_empl")).asString()),
                                 QStringLiteral("NROCONT=ftString:%1").arg(dtm.QryNmContr->fieldByName(QStringLiteral("nro_cont")).asString()),
                                 QStringLiteral("FECINIC=ftDateTime:%1").arg(VarToStr(Variant::fromDateTime(fecha(2024, 7, 1)))),
                                 QStringLiteral("FECFINA=ftDateTime:%1").arg(VarToStr(Variant::fromDateTime(fecha(2024, 7, 31))))}));
}

TEST_F(PayslipDataModule, TwoContractsOfOneEmployeeHaveTheirOwnConceptRowsAndAccount)
{
    m.prepararCorrida(fecha(2024, 7, 1), fecha(2024, 7, 31), QStringLiteral("nm_preno"), QStringLiteral("'N'"), false);
    m.irAContrato(1001, QStringLiteral("C2"));
    EXPECT_EQ(m.filasConceptos(), QStringList{QStringLiteral("10|SUELDO|30|30|500000")});
    EXPECT_EQ(dtm.QryNmCuent->fieldByName(QStringLiteral("TIP_ENTI")).asString(), QStringLiteral("COR"));
    EXPECT_EQ(dtm.QryNmCuent->fieldByName(QStringLiteral("NRO_CUEN")).asString(), QStringLiteral("999-1"));

    m.irAContrato(1001, QStringLiteral("C1"));
    // The design-time text found 7 rows for this contract and month in the earlier test; the text
    // prepared for this run finds 5.
    EXPECT_EQ(m.filasConceptos().size(), 5);
    // C1 has an AFP account too: only the payment account comes back.
    EXPECT_EQ(dtm.QryNmCuent->recordCount(), 1);
    EXPECT_EQ(dtm.QryNmCuent->fieldByName(QStringLiteral("NRO_CUEN")).asString(), QStringLiteral("123-456"));

    m.irAContrato(1003, QStringLiteral("C4"));
    EXPECT_TRUE(m.filasConceptos().isEmpty());
    // Open but empty shows the query did run for C4. Had it been skipped, the account number of C1
    // would still be there.
    EXPECT_TRUE(dtm.QryNmCuent->active());
    EXPECT_TRUE(dtm.QryNmCuent->isEmpty());
}

TEST_F(PayslipDataModule, AnEmptyEmployeeAnswerStillRunsTheHandlerOnceWithEmployeeZero)
{
    // As at the end of the login: the initial text with the selection's empty condition and
    // both period dates zero.
    dtm.QryNmContr->SQL().append(QStringLiteral(" AND 1=0 "));
    dtm.QryNmContr->open();
    EXPECT_TRUE(dtm.QryNmContr->isEmpty());
    EXPECT_EQ(m.requests("DtsPNmAcumu"), 1);
    EXPECT_EQ(m.requests("DtsPNmCuent"), 1);
    EXPECT_TRUE(dtm.QryNmAcumu->active() && dtm.QryNmAcumu->isEmpty());
    EXPECT_TRUE(dtm.QryNmCuent->active() && dtm.QryNmCuent->isEmpty());
    // Parameters 1 and 2 are the employee and the contract. With no current row they go out as 0
    // and an empty string, which match no account.
    EXPECT_EQ(dtm.QryNmCuent->params()[1].value(), Variant(0.0));
    EXPECT_EQ(dtm.QryNmCuent->params()[2].value(), Variant(QString()));
    EXPECT_EQ(dtm.QryNmAcumu->paramByName(QStringLiteral("fecinic")).value().toDouble(), 0.0);
}

TEST_F(PayslipDataModule, ACompanyChangeAfterDatosKeepsTheTextButTheReQueriesUseTheNewCompany)
{
    dtm.gStForPago = QStringLiteral("'G'");
    dtm.gDtFecInic = fecha(2024, 7, 1);
    dtm.gDtFecFina = fecha(2024, 7, 31);
    dtm.EstructurarSQL();
    // The switch comes after the text was built with company 7 in it and before the dataset is
    // opened, so the two queries see different companies.
    CompanyGuard other(3);
    dtm.QryNmContr->open();
    // Still company 7's contract C1, but looked up under company 3: nothing found.
    ASSERT_EQ(dtm.QryNmContr->recordCount(), 1);
    EXPECT_EQ(dtm.QryNmContr->fieldByName(QStringLiteral("cod_empr")).asInteger(), 7);
    EXPECT_EQ(dtm.QryNmAcumu->paramByName(QStringLiteral("codempr")).value(), Variant(3));
    // Company 3 does have an employee 1001, but with contract C9, so the combination 3, 1001 and
    // C1 matches nothing.
    EXPECT_TRUE(dtm.QryNmAcumu->isEmpty());
    EXPECT_TRUE(dtm.QryNmCuent->isEmpty());
}

} // namespace
