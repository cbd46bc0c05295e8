/*
 * Checks the demo payroll that DemoGenerator writes: one seed gives the same rows on a second run
 * and on PostgreSQL, a small demo holds the cases listed in a table of counting queries, and a
 * failed run leaves nothing behind. Databases are built through TestDb and read back as canonical
 * text, as a count or by a plain query. The coverage cases share one database, generated before
 * the first of them and deleted after the last; the other tests own theirs for the length of the
 * test. What a demo contains follows from the contract count and the seed, so changing either
 * number can make a case disappear.
 */
#include "DbFixtures.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "platform/core/Exception.h"
#include "support/PgCluster.h"

#include <QImage>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::test;

namespace {

// Writes a whole database as one list: a '#' line with the table's name, then the canonical rows
// of that table. The heading keeps an empty table visible and stops a row from passing as equal
// when it sits in a different table.
QStringList everyTable(QSqlDatabase &db)
{
    QStringList all;
    for (const db::SchemaTable &t : db::Schema::tables()) {
        all << u'#' + t.name;
        all << canonicalTable(db, t.name);
    }
    return all;
}

TEST(DemoGenerator, TheSameSeedGivesTheSameRowsAndAnotherSeedOthers)
{
    // The three databases are open at the same time, so their connection names must differ: Qt
    // keeps one connection per name and replaces the old one when a name is added again.
    auto a = TestDb::sqlite(QStringLiteral("demo-a"));
    auto b = TestDb::sqlite(QStringLiteral("demo-b"));
    auto c = TestDb::sqlite(QStringLiteral("demo-c"));
    a->generate(80, 5);
    b->generate(80, 5);
    c->generate(80, 6);
    const QStringList first = everyTable(a->db());
    EXPECT_EQ(first, everyTable(b->db()));
    // Two tables are compared one by one instead of the whole database, because one differing row
    // anywhere would make the full lists unequal. This way the contracts and the payroll rows must
    // both depend on the seed.
    EXPECT_NE(canonicalTable(a->db(), QStringLiteral("nm_contr")), canonicalTable(c->db(), QStringLiteral("nm_contr")));
    EXPECT_NE(canonicalTable(a->db(), QStringLiteral("nm_preno")), canonicalTable(c->db(), QStringLiteral("nm_preno")));
}

TEST(DemoGeneratorOnPostgreSQL, WritesTheSameRowsAsOnSQLite)
{
    // Must come before TestDb::postgres, which returns null without a cluster; the pointer is used
    // below with no further check.
    PRAMIX_REQUIRE_PG(cluster);
    auto lite = TestDb::sqlite(QStringLiteral("demo-lite"));
    auto pg = TestDb::postgres(QStringLiteral("demo-pg"));
    lite->generate(60, 3);
    pg->generate(60, 3);
    // Comparing table by table, with the name in the trace, says which table differs and keeps the
    // failure text short. EXPECT lets the loop go on to the remaining tables.
    for (const db::SchemaTable &t : db::Schema::tables()) {
        SCOPED_TRACE(qPrintable(t.name));
        EXPECT_EQ(canonicalTable(lite->db(), t.name), canonicalTable(pg->db(), t.name));
    }
}

// One row of the table below and one test case. The test runs sql on the shared demo and compares
// the number with zero, in the direction that positive gives.
struct Coverage
{
    // Becomes part of the test's name, so it must be unique in the table and made of ASCII
    // letters, digits and underscores.
    const char *name;
    // Some entries put their threshold in a HAVING without GROUP BY: with three payroll types
    // posted the query gives no row, with four it gives 4. The two concept bands meet without
    // overlap: 32 concepts fall in the first, 33 in the second.
    const char *sql; // a count
    // A false entry counts the rows that break a rule. An empty table would satisfy it too, so the
    // tables checked this way also appear in a true entry.
    bool positive;   // true: at least one; false: none
};

// A small demo already has every case the reports need; the last group checks that the rows
// hang together (no contract without its employee, centre or level).
const Coverage kCoverage[] = {
    {"payment_form_G", "select count(*) from nm_contr where for_pago = 'G'", true},
    {"payment_form_E", "select count(*) from nm_contr where for_pago = 'E'", true},
    {"payment_form_D", "select count(*) from nm_contr where for_pago = 'D'", true},
    {"payment_form_C", "select count(*) from nm_contr where for_pago = 'C'", true},
    {"active_contracts", "select count(*) from nm_contr where ind_acti = 'A'", true},
    {"inactive_contracts", "select count(*) from nm_contr where ind_acti = 'I'", true},
    {"pre_payroll_rows", "select count(*) from nm_preno", true},
    {"posted_payroll_rows", "select count(*) from nm_acumu", true},
    {"employee_with_two_contracts",
     "select count(*) from (select cod_empr, cod_empl from nm_contr group by cod_empr, cod_empl "
     "having count(*) = 2) x",
     true},
    {"contract_over_16_concepts_in_demo_month",
     "select count(*) from (select cod_empr, cod_empl, nro_cont from nm_preno "
     "where fec_acum >= '2024-07-01 00:00:00' and fec_acum <= '2024-07-31 00:00:00' "
     "group by cod_empr, cod_empl, nro_cont having count(distinct cod_conc) between 17 and 32) x",
     true},
    {"contract_over_32_concepts_in_demo_month",
     "select count(*) from (select cod_empr, cod_empl, nro_cont from nm_preno "
     "where fec_acum >= '2024-07-01 00:00:00' and fec_acum <= '2024-07-31 00:00:00' "
     "group by cod_empr, cod_empl, nro_cont having count(distinct cod_conc) > 32) x",
     true},
    {"active_contract_without_demo_rows",
     "select count(*) from nm_contr c where c.ind_acti = 'A' and not exists (select 1 from nm_preno p "
     "where p.cod_empr = c.cod_empr and p.cod_empl = c.cod_empl and p.nro_cont = c.nro_cont)",
     true},
    {"cost_centre_name_over_35", "select count(*) from gn_ccost where length(nom_ccos) > 35", true},
    {"entity_BAN", "select count(*) from nm_entid where tip_enti = 'BAN' and cod_sucu = 0", true},
    {"entity_COR", "select count(*) from nm_entid where tip_enti = 'COR' and cod_sucu = 0", true},
    {"entity_AFP", "select count(*) from nm_entid where tip_enti = 'AFP' and cod_sucu = 0", true},
    {"entity_EPS", "select count(*) from nm_entid where tip_enti = 'EPS' and cod_sucu = 0", true},
    {"entity_AFC", "select count(*) from nm_entid where tip_enti = 'AFC' and cod_sucu = 0", true},
    {"earnings_and_deductions",
     "select count(distinct tip_conc) from nm_conce where tip_conc in ('I', 'D') having count(distinct tip_conc) = 2",
     true},
    {"balance_concept_with_novelties_and_rows",
     "select count(*) from nm_noved n, nm_conce k where k.cod_empr = n.cod_empr and k.cod_conc = n.cod_conc "
     "and k.res_sald = 'S' and n.sal_nove > 0 and exists (select 1 from nm_preno p where p.cod_empr = n.cod_empr "
     "and p.cod_empl = n.cod_empl and p.nro_cont = n.nro_cont and p.cod_conc = n.cod_conc)",
     true},
    {"withholding_rows_in_demo_month",
     "select count(*) from nm_preno a, nm_parco b where a.cod_empr = b.cod_empr and a.cod_conc = b.cod_rete "
     "and a.can_acum > 0",
     true},
    {"grouped_concepts", "select count(*) from nm_preno where cod_acum <> cod_conc", true},
    {"several_payroll_types_posted", "select count(*) from (select distinct tip_nomi from nm_acumu) x "
                                     "having count(*) >= 4",
     true},
    {"several_posted_months", "select count(*) from (select distinct substr(cast(fec_acum as varchar(30)), 1, 7) "
                              "from nm_acumu) x having count(*) >= 3",
     true},
    {"final_settlement_pre_payroll", "select count(*) from nm_preno where tip_nomi = 'D'", true},
    {"payment_accounts", "select count(*) from nm_cuent where tip_enti in ('BAN', 'COR')", true},
    {"demo_user_type_A", "select count(*) from sv_usuar where cod_usua = 'DEMOA' and tip_usua = 'A' and "
                         "ind_acti = 'A' and ind_bloq = 'N'",
     true},
    {"demo_user_type_D", "select count(*) from sv_usuar where cod_usua = 'DEMOD' and tip_usua = 'D' and "
                         "ind_acti = 'A' and ind_bloq = 'N'",
     true},
    {"demo_user_type_C_with_program_flag",
     "select count(*) from sv_usuar where cod_usua = 'DEMOC' and tip_usua = 'C' and substr(per_usua, 5, 1) = 'S'",
     true},
    {"every_demo_user_may_run_the_program",
     "select count(*) from sv_usuar u where not exists (select 1 from sv_usprg p, gn_progr g where "
     "p.cod_usua = u.cod_usua and p.cod_prog = 'ZNmTalqo' and g.cod_prog = p.cod_prog)",
     false},
    {"every_demo_user_has_a_company",
     "select count(*) from sv_usuar u where not exists (select 1 from sv_usemp e, gn_empre g where "
     "e.cod_usua = u.cod_usua and g.cod_empr = e.cod_empr)",
     false},
    {"server_settings", "select count(*) from sv_param where cod_para = 1", true},
    {"contract_without_employee",
     "select count(*) from nm_contr c where not exists (select 1 from bi_emple e where e.cod_empr = c.cod_empr "
     "and e.cod_empl = c.cod_empl)",
     false},
    {"contract_without_cost_centre",
     "select count(*) from nm_contr c where not exists (select 1 from gn_ccost g where g.cod_empr = c.cod_empr "
     "and g.cod_ccos = c.cod_ccos)",
     false},
    {"contract_without_position",
     "select count(*) from nm_contr c where not exists (select 1 from bi_cargo g where g.cod_empr = c.cod_empr "
     "and g.cod_carg = c.cod_carg)",
     false},
    {"contract_without_level",
     "select count(*) from nm_contr c where not exists (select 1 from gn_anive a where a.cod_empr = c.cod_empr "
     "and a.rmt_aniv = c.rmt_nive and a.ide_arbo = 'BI')",
     false},
    {"row_without_concept",
     "select count(*) from nm_preno p where not exists (select 1 from nm_conce k where k.cod_empr = p.cod_empr "
     "and k.cod_conc = p.cod_acum)",
     false},
    {"account_without_entity",
     "select count(*) from nm_cuent a where not exists (select 1 from nm_entid e where e.cod_empr = a.cod_empr "
     "and e.tip_enti = a.tip_enti and e.cod_enti = a.cod_enti and e.cod_sucu = 0)",
     false},
    {"card_payment_without_bank_account",
     "select count(*) from nm_contr c where c.for_pago in ('G', 'C') and not exists (select 1 from nm_cuent a "
     "where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl and a.nro_cont = c.nro_cont "
     "and a.tip_enti = 'BAN')",
     false},
};

// GoogleTest finds this function through the namespace of Coverage, so the two must stay together.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const Coverage &c, std::ostream *os)
{
    *os << c.name;
}

// Holds one generated demo for the whole suite, since generating it again for each query would
// cost far more than the query. The cases just read it, so they can run in any order or alone.
class DemoCoverage : public ::testing::TestWithParam<Coverage>
{
protected:
    static void SetUpTestSuite()
    {
        // Ownership passes from the unique_ptr to the static pointer; TearDownTestSuite deletes
        // it, so the connection closes when the suite ends and not during static destruction.
        s_db = TestDb::sqlite(QStringLiteral("demo-coverage")).release();
        s_db->generate(60, 1);
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static TestDb *s_db;
};

TestDb *DemoCoverage::s_db = nullptr;

TEST_P(DemoCoverage, SmallDemoHasTheCase)
{
    const Coverage &c = GetParam();
    const qint64 n = count(s_db->db(), QString::fromUtf8(c.sql));
    if (c.positive)
        EXPECT_GT(n, 0);
    else
        EXPECT_EQ(n, 0);
}

// The generator names the cases after their entry, for example
// Cases/DemoCoverage.SmallDemoHasTheCase/payment_form_G, so that a failure or a filter shows the
// missing case and not an index.
INSTANTIATE_TEST_SUITE_P(Cases, DemoCoverage, ::testing::ValuesIn(kCoverage),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DemoGenerator, NamesCarryAccentsAndFitTheirColumns)
{
    auto t = TestDb::sqlite(QStringLiteral("demo-names"));
    t->generate(40, 2);
    QSqlQuery q(t->db());
    ASSERT_TRUE(q.exec(QStringLiteral("select nom_empl, ape_empl from bi_emple")));
    int accented = 0;
    while (q.next()) {
        const QString name = q.value(0).toString() + q.value(1).toString();
        // size() counts UTF-16 units, so a precomposed accented letter counts as one although it
        // takes two bytes in UTF-8. The limit of 25 is therefore one of characters, not of bytes.
        EXPECT_LE(q.value(0).toString().size(), 25);
        EXPECT_LE(q.value(1).toString().size(), 25);
        // Codes above 127 lie outside ASCII. If accents were lost on the way to the database, for
        // example turned into '?', no name would count and the check after the loop would fail.
        if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() > 127; }))
            ++accented;
    }
    EXPECT_GT(accented, 0);
}

TEST(DemoGenerator, EveryCompanyHasALogoThatLoads)
{
    auto t = TestDb::sqlite(QStringLiteral("demo-logo"));
    t->generate(3, 1);
    QSqlQuery q(t->db());
    // The order fixes which logos stand first and second in the list compared at the end.
    ASSERT_TRUE(q.exec(QStringLiteral("select cod_empr, bmp_repo from gn_empre order by cod_empr")));
    int companies = 0;
    QList<QByteArray> logos;
    while (q.next()) {
        ++companies;
        QImage image;
        // The format is given, so that an image of another kind does not pass; the company's code
        // is printed to tell which logo failed.
        EXPECT_TRUE(image.loadFromData(q.value(1).toByteArray(), "PNG")) << q.value(0).toInt();
        EXPECT_GT(image.width(), 0);
        logos << q.value(1).toByteArray();
    }
    EXPECT_EQ(companies, 3);
    // value() returns an empty array past the end of the list, so a missing company fails the
    // count above instead of reading out of range.
    EXPECT_NE(logos.value(0), logos.value(1));
}

TEST(DemoGenerator, AFailedRunWritesNothing)
{
    auto t = TestDb::sqlite(QStringLiteral("demo-fail"));
    // Just the tables at this point: the clashing user has to be in place before the generator
    // runs.
    t->createSchema();
    // A user of the demo already there: the users are written last, after the payroll rows,
    // so the run fails late and everything it wrote before must be rolled back.
    QSqlQuery(t->db()).exec(QStringLiteral("insert into sv_usuar (cod_usua, tip_usua, ind_acti, ind_bloq) "
                                           "values ('DEMOA', 'A', 'A', 'N')"));
    // The generator is called directly, with 200 contracts and seed 1. The exception also proves
    // that the insert above worked, as nothing else stands in the way of this run.
    EXPECT_THROW(db::DemoGenerator::generate(t->db(), {200, 1}), DatabaseError);
    EXPECT_EQ(count(t->db(), QStringLiteral("select count(*) from nm_acumu")), 0);
    EXPECT_EQ(count(t->db(), QStringLiteral("select count(*) from nm_contr")), 0);
    // The one user left is the row inserted before the run: the rollback takes back what the
    // generator wrote and leaves earlier data alone.
    EXPECT_EQ(count(t->db(), QStringLiteral("select count(*) from sv_usuar")), 1);
    EXPECT_THROW(db::DemoGenerator::generate(t->db(), {0, 1}), DatabaseError);
}

} // namespace
