/*
 * Exercises the concept queries of TDtmNmRddnp: the generated SQL, the rows it brings, and the
 * lookups for balances, withholding, sums and level names. Table, payroll types, period and
 * grouping are fields of the module that a test sets before the call reading them. Request counts
 * per provider show which lookups reuse an open result and which go to the server again. The row
 * cases run on both SQLite and PostgreSQL, the others on SQLite alone.
 */
#include "PayslipTestSupport.h"

#include "platform/core/Exception.h"
#include "support/PgCluster.h"

using namespace pramix;
using namespace pramix::test;

namespace {

class PayslipConcepts : public ::testing::Test
{
protected:
    // Must stay declared before dtm, which is a reference into it and is bound while the fixture
    // is constructed.
    PayslipModules m{PayslipDb::sqlite()};
    TDtmNmRddnp &dtm = m.dtm;
};

TEST_F(PayslipConcepts, ConceptSqlInBothGroupingsLeavesTheDatasetClosedWithItsFiveParameters)
{
    const auto lineas = [](const QString &l1, const QString &l7, const QString &l14, const QString &l15) {
        return QStringList{
            l1,
            QStringLiteral("       SUM(A.NUM_DIAS) AS NUM_DIAS,"),
            QStringLiteral("       SUM(A.CAN_ACUM) AS CAN_ACUM,"),
            QStringLiteral("       SUM(A.VAL_ACUM) AS VAL_ACUM"),
            QStringLiteral("FROM nm_acumu A, NM_CONCE B"),
            QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"),
            l7,
            QStringLiteral("  AND A.COD_EMPR = :CODEMPR"),
            QStringLiteral("  AND A.COD_EMPL = :CODEMPL"),
            QStringLiteral("  AND A.NRO_CONT = :NROCONT"),
            QStringLiteral("  AND A.FEC_ACUM >=:FECINIC"),
            QStringLiteral("  AND A.FEC_ACUM <=:FECFINA"),
            QStringLiteral("  AND A.TIP_NOMI IN ('N', 'X', 'D')"),
            l14,
            l15,
        };
    };
    // The table name and the list of types become part of the SQL text, quotes included, while
    // company, employee, contract and dates stay parameters.
    dtm.gStNomTabl = QStringLiteral("nm_acumu");
    dtm.gStTipNomi = QStringLiteral("'N', 'X', 'D'");
    // An empty handler detaches the after-open code from this dataset for the rest of the test.
    dtm.QryNmAcumu->setAfterOpen({});

    // Without grouping, the concept's own code is selected, joined, grouped and sorted.
    dtm.gBoAgrupar = false;
    dtm.GenerarSQLAcumu();
    EXPECT_EQ(dtm.QryNmAcumu->SQL().lines(),
              lineas(QStringLiteral("SELECT A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,"),
                     QStringLiteral("  AND A.COD_CONC = B.COD_CONC"),
                     QStringLiteral("GROUP BY A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC"),
                     QStringLiteral("ORDER BY A.COD_CONC")));

    // With grouping, COD_ACUM takes over in all four places but is selected under the alias
    // COD_CONC, so readers of the result find the same column name. This second call also shows
    // that the text is replaced, not appended to. The comparison is exact, down to the blank at
    // the end of the last line.
    dtm.gBoAgrupar = true;
    dtm.GenerarSQLAcumu();
    EXPECT_EQ(dtm.QryNmAcumu->SQL().lines(),
              lineas(QStringLiteral("SELECT A.COD_ACUM COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,"),
                     QStringLiteral("  AND A.COD_ACUM = B.COD_CONC"),
                     QStringLiteral("GROUP BY A.COD_ACUM, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC"),
                     QStringLiteral("ORDER BY A.COD_ACUM ")));
    EXPECT_FALSE(dtm.QryNmAcumu->active());

    // The parameters of the initial text survive the rewrite with their declared types.
    Params &p = dtm.QryNmAcumu->params();
    // Fatal on purpose: the loop below indexes five parameters and must not run on a shorter list.
    ASSERT_EQ(p.count(), 5);
    const std::pair<const char *, FieldType> declared[] = {
        {"CODEMPR", ftSmallint}, {"CODEMPL", ftFloat}, {"NROCONT", ftString}, {"FECINIC", ftDateTime},
        {"FECFINA", ftDateTime}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p[i].name(), QString::fromLatin1(declared[i].first));
        EXPECT_EQ(p[i].dataType(), declared[i].second) << declared[i].first;
    }
}

TEST_F(PayslipConcepts, ARefusedOrMissingTableLeavesTheConceptTextAsItWas)
{
    // Kept to show that a refused call changes nothing: the checks happen before the dataset's
    // text is touched.
    const QStringList initial = dtm.QryNmAcumu->SQL().lines();
    dtm.gStTipNomi = QStringLiteral("'N'");
    // The types are set but no table is, and both methods that put the table into their SQL refuse
    // to go on.
    EXPECT_THROW(dtm.GenerarSQLAcumu(), Exception);
    EXPECT_THROW(dtm.PorcentajeRetencion(1001, QStringLiteral("C1")), Exception);
    // Assigning to gStNomTabl checks the value at once. The second name is well formed and refused
    // all the same, so it is not enough to look like a table name; a refused value is not stored,
    // which leaves the field empty.
    EXPECT_THROW(dtm.gStNomTabl = QStringLiteral("nm_preno A, gn_usuar B --"), Exception);
    EXPECT_THROW(dtm.gStNomTabl = QStringLiteral("nm_contr"), Exception);
    EXPECT_TRUE(dtm.gStNomTabl.isEmpty());
    EXPECT_EQ(dtm.QryNmAcumu->SQL().lines(), initial);
    // The failures all come before anything is sent to the server.
    EXPECT_EQ(m.server.server().requests().size(), 0);
}

// ---- Concept rows of one contract, on SQLite and on PostgreSQL ----

struct ConceptCase
{
    const char *name;
    // True adds up concepts under the code they accumulate into, false keeps them apart.
    bool agrupar;
    const char16_t *tabla;
    const char16_t *tipos;
    int mes;  // of 2024, whole month
    // Code, name, days, quantity and value of a concept, by ascending code. Grouping turns 20 (4
    // and 40000) and 21 (2 and 30000) into one row 25 with 6 and 70000.
    QStringList rows;
};

// C1's pre-payroll SUELDO has one row on each bound of July (15 days each) and one just
// outside each bound; the overtime concepts 20 and 21 accumulate into 25.
const ConceptCase kConceptCases[] = {
    {"UngroupedByConcept", false, u"nm_preno", u"'N', 'E'", 7,
     {QStringLiteral("10|SUELDO|30|30|2000000"), QStringLiteral("20|HORAS EXTRA DIURNAS|0|4|40000"),
      QStringLiteral("21|HORAS EXTRA NOCTURNAS|0|2|30000"), QStringLiteral("50|PRESTAMO|0|1|50000"),
      QStringLiteral("60|AUXILIO|0|1|60000"), QStringLiteral("90|RETENCION|0|4.5|45000")}},
    {"GroupedByAccumulatedConcept", true, u"nm_preno", u"'N', 'E'", 7,
     {QStringLiteral("10|SUELDO|30|30|2000000"), QStringLiteral("25|HORAS EXTRA|0|6|70000"),
      QStringLiteral("50|PRESTAMO|0|1|50000"), QStringLiteral("60|AUXILIO|0|1|60000"),
      QStringLiteral("90|RETENCION|0|4.5|45000")}},
    // AUXILIO is paid only in payroll type E, BONIFICACION only in V.
    {"PayrollTypesOutsideTheListLeftOut", false, u"nm_preno", u"'N', 'V'", 7,
     {QStringLiteral("10|SUELDO|30|30|2000000"), QStringLiteral("20|HORAS EXTRA DIURNAS|0|4|40000"),
      QStringLiteral("21|HORAS EXTRA NOCTURNAS|0|2|30000"), QStringLiteral("40|BONIFICACION|0|1|77777"),
      QStringLiteral("50|PRESTAMO|0|1|50000"), QStringLiteral("90|RETENCION|0|4.5|45000")}},
    {"PostedPayroll", false, u"nm_acumu", u"'N'", 6,
     {QStringLiteral("10|SUELDO|30|30|2000000"), QStringLiteral("70|PRIMA|0|1|70000"),
      QStringLiteral("90|RETENCION|0|3|30000")}},
    {"NoRowsInThePeriod", true, u"nm_acumu", u"'N'", 7, {}},
};

enum class Engine { SQLite, PostgreSQL };

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type; otherwise a failing case would be shown as raw bytes.
void PrintTo(const ConceptCase &c, std::ostream *os)
{
    *os << c.name;
}

void PrintTo(Engine e, std::ostream *os)
{
    *os << (e == Engine::SQLite ? "SQLite" : "PostgreSQL");
}

class ConceptRows : public ::testing::TestWithParam<std::tuple<Engine, ConceptCase>>
{
};

TEST_P(ConceptRows, OfContractC1)
{
    const auto &[engine, c] = GetParam();
    std::unique_ptr<PayslipDb> db;
    if (engine == Engine::PostgreSQL) {
        // Asked for in this branch alone, so the SQLite half runs without a PostgreSQL cluster.
        PRAMIX_REQUIRE_PG(cluster);
        db = PayslipDb::postgres();
    } else {
        db = PayslipDb::sqlite();
    }
    PayslipModules m(std::move(db));
    // Enough for June and July, the months in the table; a case in another month shorter than 31
    // days needs its own last day here.
    const int lastDay = c.mes == 6 ? 30 : 31;
    // The period, table, types and grouping go in before the move to the contract, because the
    // concept rows read afterwards depend on them.
    m.prepararCorrida(fecha(2024, c.mes, 1), fecha(2024, c.mes, lastDay), QString::fromUtf16(c.tabla),
                      QString::fromUtf16(c.tipos), c.agrupar);
    m.irAContrato(1001, QStringLiteral("C1"));
    EXPECT_EQ(m.filasConceptos(), c.rows);
}

// Two engines by five cases give ten tests.
INSTANTIATE_TEST_SUITE_P(PayslipConcepts, ConceptRows,
                         ::testing::Combine(::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                                            ::testing::ValuesIn(kConceptCases)),
                         [](const auto &caso) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, as in SQLite_PostedPayroll. The engine prefix
                             // keeps the two runs of a case apart.
                             return std::string(std::get<0>(caso.param) == Engine::SQLite ? "SQLite_" : "PG_") +
                                    std::get<1>(caso.param).name;
                         });

// ---- Balance, withholding, sums, level names ----

TEST_F(PayslipConcepts, BalanceOfAConceptAndItsReQuery)
{
    struct Case
    {
        double empleado;
        const char *contrato;
        qint16 concepto;
        long double saldo;
    } const cases[] = {
        {1001, "C1", 50, 500000},  // two novelties
        {1001, "C1", 10, 0},       // no novelty: the sum is null
        {1002, "C3", 50, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.concepto);
        EXPECT_EQ(dtm.CalculaSaldo(c.empleado, QString::fromLatin1(c.contrato), c.concepto), c.saldo);
    }
    // One request per combination of employee, contract and concept, since each case differs from
    // the one before.
    EXPECT_EQ(m.requests("DtsPNmNoved"), 3);
    // The same values again answer from the open result.
    EXPECT_EQ(dtm.CalculaSaldo(1002, QStringLiteral("C3"), 50), 0);
    EXPECT_EQ(m.requests("DtsPNmNoved"), 3);
    // This combination was asked in the first case, yet it costs a request again: only the latest
    // result is kept, not one per key.
    EXPECT_EQ(dtm.CalculaSaldo(1001, QStringLiteral("C1"), 50), 500000);
    EXPECT_EQ(m.requests("DtsPNmNoved"), 4);
    // Whatever the data source: only the novelties count.
    dtm.gStNomTabl = QStringLiteral("nm_acumu");
    EXPECT_EQ(dtm.CalculaSaldo(1001, QStringLiteral("C1"), 50), 500000);
}

TEST_F(PayslipConcepts, WithholdingPercentageIsTheFirstWithholdingRowOfThePeriodOrZero)
{
    struct Case
    {
        const char *name;
        const char16_t *tabla;
        int mes;
        double empleado;
        const char *contrato;
        long double porcentaje;
    } const cases[] = {
        {"PrePayrollJuly", u"nm_preno", 7, 1001, "C1", 4.5},
        {"PostedJune", u"nm_acumu", 6, 1001, "C1", 3},
        {"NoWithholdingRowInThePeriod", u"nm_preno", 6, 1001, "C1", 0},
        {"EmployeeWithoutWithholding", u"nm_preno", 7, 1003, "C4", 0},
    };
    // Running total: each call adds exactly one request, whatever it finds.
    int requests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PorcentajeRetencion takes table and period from these fields, not as arguments, so they
        // are set before each call.
        dtm.gStNomTabl = QString::fromUtf16(c.tabla);
        dtm.gDtFecInic = fecha(2024, c.mes, 1);
        dtm.gDtFecFina = fecha(2024, c.mes, c.mes == 6 ? 30 : 31);
        // The percentage is the quantity of the withholding row, not its value: in July that row
        // reads 4.5 and 45000, and the answer is 4.5.
        EXPECT_EQ(dtm.PorcentajeRetencion(c.empleado, QString::fromLatin1(c.contrato)), c.porcentaje);
        EXPECT_EQ(dtm.QryTemporal->SQL().at(1), QStringLiteral("FROM %1 A, NM_PARCO B").arg(dtm.gStNomTabl.texto()));
        // The query stays open after the answer, unlike in SumarAcumulados, which closes it.
        EXPECT_TRUE(dtm.QryTemporal->active());
        EXPECT_EQ(m.requests("DtsPTemporal"), ++requests);
    }
    // Asked again with the same values, it goes to the server again.
    dtm.PorcentajeRetencion(1003, QStringLiteral("C4"));
    // There is no reuse as in CalculaSaldo, so an unchanged question still costs a request.
    EXPECT_EQ(m.requests("DtsPTemporal"), ++requests);
}

TEST_F(PayslipConcepts, SumOfAConceptAcrossPrePayrollAndPostedPayroll)
{
    struct Case
    {
        const char *name;
        const char *contrato;
        qint16 concepto;
        long double suma;
    } const cases[] = {
        // Every date counts: 1000000 + 1000000 + 111 + 222 pre-payroll, 2000000 posted.
        {"BothTables", "C1", 10, 4000333},
        {"OnlyPosted", "C1", 70, 70000},
        {"OnlyPrePayroll", "C1", 40, 77777},
        {"Neither", "C4", 10, 0},
    };
    int requests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The employee is 1001 throughout. Contract C4 belongs to 1003, so the last case matches
        // nothing in either table and the two null sums count as 0.
        EXPECT_EQ(dtm.SumarAcumulados(1001, QString::fromLatin1(c.contrato), c.concepto), c.suma);
        EXPECT_FALSE(dtm.QryTemporal->active());
        // One request per table, both through QryTemporal. No table or period is set in this test,
        // as the method names its own tables and ignores dates.
        requests += 2;
        EXPECT_EQ(m.requests("DtsPTemporal"), requests);
    }
    // The text left behind is that of the second query, which shows that pre-payroll is read
    // first.
    EXPECT_EQ(dtm.QryTemporal->SQL().at(1), QStringLiteral("FROM NM_ACUMU"));
}

TEST_F(PayslipConcepts, LevelNameOrItsAbsence)
{
    // Level number, tree code, tree identifier, level code. Repeating them is answered from the
    // open result, as the unchanged count shows.
    EXPECT_EQ(dtm.NombreNivel(2, 1, QStringLiteral("BI"), 300), QStringLiteral("GERENCIA"));
    EXPECT_EQ(m.requests("DtsPGnNivel"), 1);
    EXPECT_EQ(dtm.NombreNivel(2, 1, QStringLiteral("BI"), 300), QStringLiteral("GERENCIA"));
    EXPECT_EQ(m.requests("DtsPGnNivel"), 1);
    // A missing level answers with a fixed text instead of an error or an empty string.
    EXPECT_EQ(dtm.NombreNivel(2, 1, QStringLiteral("BI"), 301), QStringLiteral("NO EXISTE EN BASE DE DATOS"));
    // Level number and tree code are not interchangeable.
    EXPECT_EQ(dtm.NombreNivel(1, 2, QStringLiteral("BI"), 300), QStringLiteral("NO EXISTE EN BASE DE DATOS"));
    // Three different questions, three requests; a lookup that finds nothing costs one as well.
    EXPECT_EQ(m.requests("DtsPGnNivel"), 3);
}

} // namespace
