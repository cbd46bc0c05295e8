/*
 * Runs the payroll module's SQL text on the demo and checks that SQLite and PostgreSQL answer
 * alike. A read query is an SqlCase: runCase looks up the demo's employees, builds the parameters
 * from them, converts the dates and returns the rows as canonical text, which is checked for a
 * least number of rows on SQLite and for equality on PostgreSQL. The write statements run in a
 * fixed order on a schema without the demo, as later steps read what earlier ones wrote. Statement
 * texts keep their odd spacing and case on purpose, since the point is that they run unchanged.
 */
#include "DbFixtures.h"

#include "db/SqlDateTime.h"
#include "support/EmployeeSql.h"
#include "support/PgCluster.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace pramix;
using namespace pramix::test;

namespace {

// Contracts of the demo (company 1) that the queries below look at.
struct Ids
{
    double longStub = 0;  // employee of contract 000008: more than 32 concepts in July
    double loan = 0;      // employee of contract 000002: pays the company loan
    // Belongs together with withholdingContract: both come from the same row, and a query has to
    // bind the pair.
    double withholding = 0;
    QString withholdingContract;
};

// Looks the employees up in the generated data, so the cases depend on contract numbers and not on
// employee codes. Whatever is not found stays 0 or empty, with no failure raised here.
Ids findIds(QSqlDatabase &db)
{
    Ids ids;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select cod_empl from nm_contr where cod_empr = 1 and nro_cont = '000008'"));
    if (q.next())
        ids.longStub = q.value(0).toDouble();
    q.exec(QStringLiteral("select cod_empl from nm_contr where cod_empr = 1 and nro_cont = '000002'"));
    if (q.next())
        ids.loan = q.value(0).toDouble();
    // Many rows can match, and without an order each engine could return a different one first.
    // The ordering makes both databases pick the same employee and contract.
    q.exec(QStringLiteral("select cod_empl, nro_cont from nm_preno where cod_empr = 1 and cod_conc = 53 "
                          "order by cod_empl, nro_cont"));
    if (q.next()) {
        ids.withholding = q.value(0).toDouble();
        ids.withholdingContract = q.value(1).toString();
    }
    return ids;
}

// One read query with the way to fill its parameters. It holds no database data, so the same list
// serves both engines.
struct SqlCase
{
    const char *name;
    // Joined with line breaks before the query runs, so a line needs no trailing blank to stay
    // apart from the next.
    QStringList lines; // as the module writes them
    // A function and not a map, because employee codes are known only once a demo has been
    // generated and searched.
    std::function<QVariantMap(const Ids &)> params;
    // A lower bound and not an exact count. It keeps a query that finds nothing from passing just
    // because both engines return nothing.
    int minRows;
};

// Common start of the three employee cases. The added lines begin with AND, so kEmployeeSelect has
// to end inside its WHERE clause; a case may append a further condition or an ORDER BY.
const QStringList kEmployeeLines = kEmployeeSelect + QStringList{
    QStringLiteral("  AND FOR_PAGO IN ('G', 'E', 'D', 'C')"),
    QStringLiteral("  AND A.COD_EMPR = 1"),
};

// Builds the query that sums days, quantity and value per concept over a period. Grouped, it works
// on COD_ACUM and returns it under the name COD_CONC, so both forms have the same columns: rows of
// concepts 10 and 11 that share COD_ACUM 10 give two lines ungrouped and one grouped. The select,
// join, GROUP BY and ORDER BY must switch together, as PostgreSQL rejects a selected column that
// is neither grouped nor summed. The table name is pasted in because a placeholder cannot stand
// for it.
QStringList conceptRows(const QString &table, bool grouped)
{
    return {grouped ? QStringLiteral("SELECT A.COD_ACUM COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,")
                    : QStringLiteral("SELECT A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,"),
            QStringLiteral("       SUM(A.NUM_DIAS) AS NUM_DIAS,"),
            QStringLiteral("       SUM(A.CAN_ACUM) AS CAN_ACUM,"),
            QStringLiteral("       SUM(A.VAL_ACUM) AS VAL_ACUM"),
            QStringLiteral("FROM ") + table + QStringLiteral(" A, NM_CONCE B"),
            QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"),
            grouped ? QStringLiteral("  AND A.COD_ACUM = B.COD_CONC") : QStringLiteral("  AND A.COD_CONC = B.COD_CONC"),
            QStringLiteral("  AND A.COD_EMPR = :CODEMPR"),
            QStringLiteral("  AND A.COD_EMPL = :CODEMPL"),
            QStringLiteral("  AND A.NRO_CONT = :NROCONT"),
            QStringLiteral("  AND A.FEC_ACUM >=:FECINIC"),
            QStringLiteral("  AND A.FEC_ACUM <=:FECFINA"),
            QStringLiteral("  AND A.TIP_NOMI IN ('N', 'E', 'A', 'C', 'P', 'X', 'V', 'D')"),
            grouped ? QStringLiteral("GROUP BY A.COD_ACUM, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC")
                    : QStringLiteral("GROUP BY A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC"),
            grouped ? QStringLiteral("ORDER BY A.COD_ACUM ") : QStringLiteral("ORDER BY A.COD_CONC")};
}

// Parameters for conceptRows and the withholding query, named in upper case like their
// placeholders. The dates are plain QDate values and must go through bindableDates before they are
// bound.
QVariantMap july(double employee, const QString &contract)
{
    return {{QStringLiteral("CODEMPR"), 1},
            {QStringLiteral("CODEMPL"), employee},
            {QStringLiteral("NROCONT"), contract},
            {QStringLiteral("FECINIC"), QDate(2024, 7, 1)},
            {QStringLiteral("FECFINA"), QDate(2024, 7, 31)}};
}

// Fits SqlCase::params, hence the unused argument. The key is in lower case to match the
// placeholder of the queries that use it.
QVariantMap company1(const Ids &)
{
    return {{QStringLiteral("codempr"), 1}};
}

QVariantMap none(const Ids &)
{
    return {};
}

// The module's own SQL, as it sends it to the server: it must run unchanged on both engines.
std::vector<SqlCase> moduleQueries()
{
    // Copies of the common lines, so that what one case appends does not reach the others. This
    // case drops the inactive contracts and so expects 20 rows where the two ordered ones expect
    // 30.
    QStringList employees = kEmployeeLines;
    employees << QStringLiteral("AND A.IND_ACTI <>'I'");
    // canonicalRows sorts its lines, so the ORDER BY is tested for being accepted by both engines,
    // not for the order it gives. Sorting rules for text can differ between them without failing
    // the comparison.
    QStringList byLevel = kEmployeeLines;
    byLevel << QStringLiteral("order by a.cod_niv1, a.cod_niv2, a.cod_niv3,          a.cod_niv4, a.cod_niv5, "
                              "a.cod_niv6,          a.cod_niv7, a.rmt_nive, b.ape_empl, b.nom_empl");
    QStringList byCentre = kEmployeeLines;
    byCentre << QStringLiteral("ORDER BY A.COD_CCOS, B.APE_EMPL, B.NOM_EMPL");

    // Each entry gives name, lines, parameters and least number of rows. The figure 33 for
    // contract 000008 follows from its more than 32 concepts in July, at one row per concept; the
    // grouped form can merge concepts and asks for 20.
    return {
        {"employees_active", employees, none, 20},
        {"employees_by_level", byLevel, none, 30},
        {"employees_by_cost_centre", byCentre, none, 30},
        {"concept_rows_by_concept", conceptRows(QStringLiteral("nm_preno"), false),
         [](const Ids &i) { return july(i.longStub, QStringLiteral("000008")); }, 33},
        {"concept_rows_grouped", conceptRows(QStringLiteral("nm_preno"), true),
         [](const Ids &i) { return july(i.longStub, QStringLiteral("000008")); }, 20},
        {"concept_rows_posted",
         conceptRows(QStringLiteral("nm_acumu"), false),
         [](const Ids &i) {
             // Starts from the July parameters and overwrites the two dates, so the period becomes
             // April to June, the posted months this case reads.
             QVariantMap p = july(i.loan, QStringLiteral("000002"));
             p[QStringLiteral("FECINIC")] = QDate(2024, 4, 1);
             p[QStringLiteral("FECFINA")] = QDate(2024, 6, 30);
             return p;
         },
         5},
        {"entity",
         {QStringLiteral("select cod_empr, cod_enti, nom_enti, tip_enti "), QStringLiteral("from nm_entid "),
          QStringLiteral("where cod_empr = :codempr"), QStringLiteral("  and tip_enti = :tipenti"),
          QStringLiteral("  and cod_enti = :codenti"), QStringLiteral("  and cod_sucu = 0")},
         [](const Ids &) {
             return QVariantMap{{QStringLiteral("codempr"), 1}, {QStringLiteral("tipenti"), QStringLiteral("BAN")},
                                {QStringLiteral("codenti"), 1}};
         },
         1},
        {"cost_centres",
         {QStringLiteral("select cod_ccos, nom_ccos"), QStringLiteral("from gn_ccost"),
          QStringLiteral("where cod_empr = :codempr")},
         company1, 12},
        {"balance",
         {QStringLiteral("select sum(sal_nove) as sal_nove"), QStringLiteral("from nm_noved"),
          QStringLiteral("where cod_empr = :codempr"), QStringLiteral("  and cod_empl  = :codempl"),
          QStringLiteral("  and nro_cont = :nrocont"), QStringLiteral("  and cod_conc = :codconc")},
         [](const Ids &i) {
             // The query sums without GROUP BY and so gives exactly one row; the PostgreSQL test
             // compares the sum itself.
             return QVariantMap{{QStringLiteral("codempr"), 1}, {QStringLiteral("codempl"), i.loan},
                                {QStringLiteral("nrocont"), QStringLiteral("000002")}, {QStringLiteral("codconc"), 60}};
         },
         1},
        {"levels",
         {QStringLiteral("select a.cod_empr,a.cod_arbo,rmt_aniv,nom_nive,a.num_nive,"),
          QStringLiteral("       a.cod_nive,rmt_ante  "), QStringLiteral("from gn_anive a,gn_nivel  b"),
          QStringLiteral("where  a.ide_arbo    = 'BI' "), QStringLiteral("and    a.cod_empr    = :pCodEmpr"),
          QStringLiteral("and    a.cod_arbo    = b.cod_arbo"), QStringLiteral("and    a.num_nive    = b.num_nive"),
          QStringLiteral("and    a.ide_arbo    = b.ide_arbo"), QStringLiteral("and    a.cod_empr    = b.cod_empr"),
          QStringLiteral("and    a.cod_nive    = b.cod_nive"), QStringLiteral("and    a.ide_nive    = b.ide_nive ")},
         [](const Ids &) { return QVariantMap{{QStringLiteral("pCodEmpr"), 1}}; }, 13},
        {"positions",
         {QStringLiteral("select cod_carg, nom_carg"), QStringLiteral("from bi_cargo"),
          QStringLiteral("where cod_empr = :codempr")},
         company1, 15},
        {"company",
         {QStringLiteral("select nom_empr, nit_empr, bmp_repo"), QStringLiteral("from gn_empre"),
          QStringLiteral("where cod_empr = :codempr")},
         company1, 1},
        {"payment_account",
         {QStringLiteral("SELECT COD_ENTI, NRO_CUEN, TIP_ENTI "), QStringLiteral("FROM NM_CUENT "),
          QStringLiteral("WHERE  COD_EMPR = :CODEMPR "), QStringLiteral("  AND COD_EMPL = :CODEMPL"),
          QStringLiteral("  AND NRO_CONT = :NROCONT"), QStringLiteral("AND (TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN')")},
         [](const Ids &i) {
             // The query needs the parentheses around its OR: AND binds tighter, so without them
             // the bank accounts of every other contract would match as well.
             return QVariantMap{{QStringLiteral("CODEMPR"), 1}, {QStringLiteral("CODEMPL"), i.loan},
                                {QStringLiteral("NROCONT"), QStringLiteral("000002")}};
         },
         1},
        {"fund_account",
         {QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI, TIP_ENTI,"),
          QStringLiteral("               FEC_INIC,ANT_ENTI "), QStringLiteral("FROM    NM_CUENT "),
          QStringLiteral("WHERE  COD_EMPR =:CODEMPR"), QStringLiteral("  AND COD_EMPL = :CODEMPL"),
          QStringLiteral("  AND NRO_CONT = :NROCONT"), QStringLiteral("  AND TIP_ENTI = :TIPENTI")},
         [](const Ids &i) {
             // Same table and contract as the case before, but the kind of entity is bound as a
             // parameter instead of written in the text.
             return QVariantMap{{QStringLiteral("CODEMPR"), 1}, {QStringLiteral("CODEMPL"), i.loan},
                                {QStringLiteral("NROCONT"), QStringLiteral("000002")},
                                {QStringLiteral("TIPENTI"), QStringLiteral("AFP")}};
         },
         1},
        {"payroll_parameters",
         {QStringLiteral("select cod_salu, cod_pens, cod_fons,cod_cesa"), QStringLiteral("from nm_parco"),
          QStringLiteral("where cod_empr = :codempr")},
         company1, 1},
        {"level_name",
         {QStringLiteral("select nom_nive from gn_nivel"), QStringLiteral("where cod_empr = :codempr"),
          QStringLiteral("  and cod_arbo = :codarbo"), QStringLiteral("  and ide_arbo = :idearbo"),
          QStringLiteral("  and num_nive = :numnive"), QStringLiteral("  and cod_nive = :codnive")},
         [](const Ids &) {
             // The five values cover the company, the tree, its kind, the level's number and its
             // code, so the query narrows down to one name.
             return QVariantMap{{QStringLiteral("codempr"), 1}, {QStringLiteral("codarbo"), 1},
                                {QStringLiteral("idearbo"), QStringLiteral("BI")}, {QStringLiteral("numnive"), 3},
                                {QStringLiteral("codnive"), 4}};
         },
         1},
        {"withholding_percentage",
         {QStringLiteral("SELECT A.CAN_ACUM"), QStringLiteral("FROM nm_preno A, NM_PARCO B"),
          QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"), QStringLiteral("  AND A.COD_CONC = B.COD_RETE"),
          QStringLiteral("  AND A.COD_EMPR = :CODEMPR"), QStringLiteral("  AND A.COD_EMPL = :CODEMPL"),
          QStringLiteral("  AND A.NRO_CONT = :NROCONT"), QStringLiteral("  AND A.FEC_ACUM >=:FECINIC"),
          QStringLiteral("  AND A.FEC_ACUM <=:FECFINA")},
         [](const Ids &i) { return july(i.withholding, i.withholdingContract); }, 1},
        {"sum_posted",
         {QStringLiteral("SELECT SUM(VAL_ACUM) AS VALOR"), QStringLiteral("FROM NM_ACUMU"),
          QStringLiteral("WHERE COD_EMPR = :CODEMPR"), QStringLiteral("  AND COD_EMPL = :CODEMPL"),
          QStringLiteral("  AND NRO_CONT = :NROCONT"), QStringLiteral("  AND COD_CONC = :CODCONC")},
         [](const Ids &i) {
             // No dates here: the sum runs over whatever is posted for this concept and contract,
             // in one row.
             return QVariantMap{{QStringLiteral("CODEMPR"), 1}, {QStringLiteral("CODEMPL"), i.loan},
                                {QStringLiteral("NROCONT"), QStringLiteral("000002")}, {QStringLiteral("CODCONC"), 1}};
         },
         1},
        {"countries", {QStringLiteral("select * from gn_paise")}, none, 8},
        {"departments", {QStringLiteral("select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0")}, none, 7},
        {"municipalities",
         {QStringLiteral("select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and "
                         "cod_loca = 0")},
         none, 10},
        {"localities", {QStringLiteral("select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0")},
         none, 3},
        {"program_master",
         {QStringLiteral("SELECT COD_PROG"), QStringLiteral("FROM GN_PROGR"),
          QStringLiteral("WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)")},
         [](const Ids &) { return QVariantMap{{QStringLiteral("PSTCODPROG"), QStringLiteral("znmtalqo")}}; }, 1},
        {"amount_in_words_texts",
         {QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = 1")},
         none, 1},
        {"lookup_payment_entities",
         {QStringLiteral("SELECT TIP_ENTI, COD_ENTI, NOM_ENTI"), QStringLiteral("FROM NM_ENTID"),
          QStringLiteral("WHERE COD_EMPR = 1"), QStringLiteral("  AND ((TIP_ENTI = 'COR') or "),
          QStringLiteral("       (TIP_ENTI = 'BAN'))"), QStringLiteral("  AND COD_SUCU = 0")},
         none, 6},
    };
}

// Replaces plain dates by the form the database layer binds. SQLite has no date type and compares
// dates kept as text character by character: '2024-07-31' sorts before '2024-07-31 00:00:00', so
// an upper end without its time would lose the rows of the last day. The map is taken by value, so
// the caller's copy stays as it was; values of other types pass through.
QVariantMap bindableDates(QVariantMap params)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.value().metaType().id() == QMetaType::QDate)
            it.value() = db::SqlDateTime::bindable(it.value().toDate());
    }
    return params;
}

// Runs one case on one database. The ids are searched in that same database, so the parameters fit
// the data the query reads.
QStringList runCase(TestDb &t, const SqlCase &c)
{
    const Ids ids = findIds(t.db());
    return canonicalRows(t.db(), c.lines.join(u'\n'), bindableDates(c.params(ids)));
}

TEST(ModuleSqlOnSQLite, EveryQueryRunsAndFindsTheDemoRows)
{
    auto lite = TestDb::sqlite(QStringLiteral("sql-lite"));
    lite->generate(60, 1);
    for (const SqlCase &c : moduleQueries()) {
        SCOPED_TRACE(c.name);
        // EXPECT and the trace let the loop go through the whole list and name each query that
        // falls short.
        EXPECT_GE(runCase(*lite, c).size(), c.minRows);
    }
}

TEST(ModuleSqlOnPostgreSQL, EveryQueryGivesTheSameRowsAsOnSQLite)
{
    // Has to stand before TestDb::postgres, whose null result without a cluster is not checked
    // again.
    PRAMIX_REQUIRE_PG(cluster);
    auto lite = TestDb::sqlite(QStringLiteral("sql-lite"));
    auto pg = TestDb::postgres(QStringLiteral("sql-pg"));
    // Count and seed must be the same for both databases, as the comparison rests on their holding
    // the same demo.
    lite->generate(60, 1);
    pg->generate(60, 1);
    for (const SqlCase &c : moduleQueries()) {
        SCOPED_TRACE(c.name);
        const QStringList expected = runCase(*lite, c);
        // Checked on the SQLite result before the comparison, since two empty results would be
        // equal too.
        EXPECT_GE(expected.size(), c.minRows);
        EXPECT_EQ(runCase(*pg, c), expected);
    }
}

TEST(ModuleSqlOnSQLite, BothEndsOfThePeriodCount)
{
    auto lite = TestDb::sqlite(QStringLiteral("sql-bounds"));
    lite->generate(10, 1);
    const Ids ids = findIds(lite->db());
    // Used for its text alone. The parameter function is null, and calling it would throw, so this
    // case must not go through runCase.
    const SqlCase c{"bounds", conceptRows(QStringLiteral("nm_preno"), false), nullptr, 0};
    // Number of concept lines of contract 000002 between two dates, both included. It follows the
    // same path as runCase but with dates chosen by the caller.
    auto rows = [&](QDate from, QDate to) {
        QVariantMap p = july(ids.loan, QStringLiteral("000002"));
        p[QStringLiteral("FECINIC")] = from;
        p[QStringLiteral("FECFINA")] = to;
        return canonicalRows(lite->db(), c.lines.join(u'\n'), bindableDates(p)).size();
    };
    // The demo's fortnights fall on the 15th and the 31st of July.
    EXPECT_GT(rows(QDate(2024, 7, 15), QDate(2024, 7, 15)), 0);
    EXPECT_GT(rows(QDate(2024, 7, 31), QDate(2024, 7, 31)), 0);
    // From the 16th to the 30th lies strictly between the two fortnights, so a row here would mean
    // that an end of the period reaches a day too far.
    EXPECT_EQ(rows(QDate(2024, 7, 16), QDate(2024, 7, 30)), 0);
}

// Statements the suite writes with: the log's insert leaves the number to the database, the
// consecutive-number table takes its values by position, and the deletions of a log.
void runWrites(TestDb &t)
{
    // Needs tables without rows: the log numbers expected below start at 1 and the last maximum
    // must be null. The one query object is prepared anew for each statement.
    QSqlQuery q(t.db());
    // Prepares, binds by name and runs. The keys carry no colon, which bindValue expects, so it is
    // added here. A failed ASSERT leaves just this lambda, and the steps after it still run.
    auto exec = [&](const QString &sql, const QVariantMap &params) {
        ASSERT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
    };
    // RMT_ERRO is missing from the column list, which is what makes the database number the rows.
    const QString insertLog = QStringLiteral(
        " INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, \n                       COD_EMPR, RMT_LOGP, COD_USUA, \n"
        "                       COD_PROG, FEC_PROC, \n                       RMT_THRD, TXT_ERRO  \n) \n"
        " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, \n         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, \n"
        "         :PST_COD_PROG, :PDT_FEC_PROC, \n         :PIN_RMT_THRD, :PST_TXT_ERRO  \n) ");
    // A fixed moment instead of the clock, so that each run writes the same rows. It goes through
    // bindable here because exec does not convert dates.
    const QVariant now = db::SqlDateTime::bindable(QDateTime(QDate(2024, 7, 31), QTime(10, 30)));
    // Two rows that differ in their thread alone: enough to see the number advance and to have a
    // row the count below must leave out.
    for (int thread = 1; thread <= 2; ++thread)
        exec(insertLog, {{QStringLiteral("PST_ACT_USUA"), QStringLiteral("DEMOA")},
                         {QStringLiteral("PDT_ACT_HORA"), now},
                         {QStringLiteral("PST_ACT_ESTA"), QStringLiteral("A")},
                         {QStringLiteral("PSM_COD_EMPR"), 1},
                         {QStringLiteral("PIN_RMT_LOGP"), 77},
                         {QStringLiteral("PST_COD_USUA"), QStringLiteral("DEMOA")},
                         {QStringLiteral("PST_COD_PROG"), QStringLiteral("ZNmTalqo")},
                         {QStringLiteral("PDT_FEC_PROC"), now},
                         {QStringLiteral("PIN_RMT_THRD"), thread},
                         {QStringLiteral("PST_TXT_ERRO"), QStringLiteral("<b>15</b>  Concepto sin cuenta")}});
    // Column names come back in lower case although the query writes them in upper case, so one
    // expected text serves both engines.
    EXPECT_EQ(canonicalRows(t.db(), QStringLiteral("SELECT RMT_ERRO, RMT_THRD FROM GN_DLOGE")),
              (QStringList{QStringLiteral("rmt_erro=1|rmt_thrd=1"), QStringLiteral("rmt_erro=2|rmt_thrd=2")}));
    // Of the two rows just the one of thread 2 counts. The program was stored as ZNmTalqo and is
    // searched as ZNMTALQO, which matches because both sides are put in upper case; RTRIM removes
    // the blanks that pad a fixed-width column.
    EXPECT_EQ(canonicalRows(t.db(),
                            QStringLiteral("SELECT COUNT(COD_EMPR) AS CONTEO\nFROM GN_DLOGE\nWHERE COD_EMPR = :PSM_COD_EMPR\n"
                                           "  AND RMT_LOGP = :PIN_RMT_LOGP\n  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)\n"
                                           "  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)\n  AND RMT_THRD = :PIN_RMT_THRD"),
                            {{QStringLiteral("PSM_COD_EMPR"), 1},
                             {QStringLiteral("PIN_RMT_LOGP"), 77},
                             {QStringLiteral("PST_COD_USUA"), QStringLiteral("DEMOA")},
                             {QStringLiteral("PST_COD_PROG"), QStringLiteral("ZNMTALQO")},
                             {QStringLiteral("PIN_RMT_THRD"), 2}}),
              QStringList{QStringLiteral("conteo=1")});

    // There is no column list, so the values land by position: company, table name, maximum.
    // Reordering the columns of GN_CORMT in the schema would break this statement. The name is
    // given in lower case and stored in upper case.
    exec(QStringLiteral(" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "),
         {{QStringLiteral("P_COD_EMPR"), 1}, {QStringLiteral("P_NOM_TABL"), QStringLiteral("gn_dlogf")},
          {QStringLiteral("P_RMT_MAXI"), 1}});
    // Changes the maximum from 1 to 58, a value that cannot be mistaken for the inserted one.
    exec(QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                        "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "),
         {{QStringLiteral("P_COD_EMPR"), 1}, {QStringLiteral("P_NOM_TABL"), QStringLiteral("GN_DLOGF")},
          {QStringLiteral("P_RMT_MAXI"), 58}});
    // The name in lower case still finds the row. A single line with 58 also shows that the update
    // changed the row and added none.
    EXPECT_EQ(canonicalRows(t.db(), QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                                                   "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "),
                            {{QStringLiteral("P_COD_EMPR"), 1}, {QStringLiteral("P_NOM_TABL"), QStringLiteral("gn_dlogf")}}),
              QStringList{QStringLiteral("rmt_maxi=58")});
    // GN_DLOGF itself has no rows; the steps above merely used its name as a key. MAX over nothing
    // gives one row with a null, not an empty result, and code that takes the next number has to
    // expect that.
    EXPECT_EQ(canonicalRows(t.db(), QStringLiteral(" SELECT MAX (RMT_FLAG) AS SECUENCIAL  FROM GN_DLOGF WHERE (COD_EMPR = "
                                                   ":P_COD_EMPR) "),
                            {{QStringLiteral("P_COD_EMPR"), 1}}),
              QStringList{QStringLiteral("secuencial=<null>")});

    // The condition names company, log, user and program but no thread, so one statement removes
    // the rows of both threads and the count after it must be 0.
    exec(QStringLiteral(" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
                        "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
                        "UPPER(RTRIM(:PST_COD_PROG))) "),
         {{QStringLiteral("PSM_COD_EMPR"), 1},
          {QStringLiteral("PIN_RMT_LOGP"), 77},
          {QStringLiteral("PST_COD_USUA"), QStringLiteral("DEMOA")},
          {QStringLiteral("PST_COD_PROG"), QStringLiteral("ZNMTALQO")}});
    EXPECT_EQ(count(t.db(), QStringLiteral("select count(*) from gn_dloge")), 0);
}

TEST(ModuleSqlOnSQLite, WritesRunUnchanged)
{
    auto lite = TestDb::sqlite(QStringLiteral("sql-writes-lite"));
    // Schema without the demo, as runWrites counts on empty tables.
    lite->createSchema();
    runWrites(*lite);
}

TEST(ModuleSqlOnPostgreSQL, WritesRunUnchanged)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto pg = TestDb::postgres(QStringLiteral("sql-writes-pg"));
    // The same statements and the same expected texts as on SQLite, so a difference in numbering,
    // case or nulls between the engines shows up here.
    pg->createSchema();
    runWrites(*pg);
}

} // namespace
