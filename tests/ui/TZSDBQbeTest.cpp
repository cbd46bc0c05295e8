/*
 * Tests how a TZSDBQbe turns field conditions and an order into SQL on a client dataset, with a
 * fake server running that SQL against a temporary SQLite file. Inicializar() takes the dataset's
 * text as the base; each Seleccionar() or Zquery() then rebuilds the command from that base and
 * refreshes the rows. Typed values travel as parameters, and the select list supplies the
 * qualified column behind each field name. The tests look at both ends: the text and parameters
 * sent, and the employee codes that come back.
 */
#include "support/FakeServer.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/SelectList.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZSDBQbeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pramix;
using pramix::test::FakeServerRegistration;

TEST(SelectList, NamesTheExpressionOfEachColumn)
{
    // Keys are upper-cased and come from the alias, with or without AS, or else from the part
    // after the dot, while the expression keeps its own spelling. COUNT(*) and the CASE have no
    // name to file them under, so they are absent. The commas inside sum(x, y) and 'a,b' must not
    // split a column.
    const QHash<QString, QString> got = selectListExpressions(QStringLiteral(
        "SELECT DISTINCT A.COD_EMPL, b.nom_empl,\n  sum(x, y) as total, c.cod_carg cargo, COUNT(*),\n"
        "  CASE WHEN a.x = 1 THEN 'a,b' END, rmt_nive FROM nm_contr a, (select 1 from y) z WHERE a.x = 1"));
    const QHash<QString, QString> expected{
        {QStringLiteral("COD_EMPL"), QStringLiteral("A.COD_EMPL")}, {QStringLiteral("NOM_EMPL"), QStringLiteral("b.nom_empl")},
        {QStringLiteral("TOTAL"), QStringLiteral("sum(x, y)")},      {QStringLiteral("CARGO"), QStringLiteral("c.cod_carg")},
        {QStringLiteral("RMT_NIVE"), QStringLiteral("rmt_nive")},
    };
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(selectListExpressions(QStringLiteral("update x set y = 1")).isEmpty());
}

namespace {

// The text already ends in a WHERE clause, so further conditions have to be joined with AND. It is
// also the exact prefix the tests expect on every command built from it.
const QString kBase = QStringLiteral("SELECT A.COD_EMPL, B.NOM_EMPL, A.FEC_INGR, A.ACT_USUA\n"
                                     "FROM NM_CONTR A, BI_EMPLE B\nWHERE A.COD_EMPL = B.COD_EMPL");
// Equals the name stored for employee 30, so a correctly bound value finds exactly that row, while
// text spliced into the SQL would not.
const QString kInjection = QStringLiteral("O'Brien' OR 1=1 --");

// Two tables that share cod_empl, so a condition on an unqualified column would be ambiguous.
class QbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("qbe.sqlite"));
        QFile(file).open(QIODevice::WriteOnly);
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral("create table nm_contr (cod_empl real, fec_ingr timestamp, act_usua varchar(8))"));
        db.execDirect(QStringLiteral("create table bi_emple (cod_empl real, nom_empl varchar(40))"));
        db.execSQL(QStringLiteral("insert into nm_contr values (10, '2020-01-01 00:00:00', 'U1'), "
                                  "(20, '2021-01-01 00:00:00', 'U2'), (30, '2022-01-01 00:00:00', 'U1'), "
                                  "(40, '2023-01-01 00:00:00', 'U2')"));
        // Doubled quotes are SQL escapes: employee 20 is stored as O'Brien and employee 30 as the
        // full kInjection string.
        db.execSQL(QStringLiteral("insert into bi_emple values (10, 'ANA'), (20, 'O''Brien'), "
                                  "(30, 'O''Brien'' OR 1=1 --'), (40, 'LUIS')"));
        fake.server().setSqlProvider(QStringLiteral("DtsPNmContr"), &db);
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        ds.setObjectName(QStringLiteral("QryNmContr"));
        ds.setRemoteServer(&connection);
        // Must match the name registered on the fake server above, which is what leads the
        // dataset's requests to db.
        ds.setProviderName(QStringLiteral("DtsPNmContr"));
        ds.setFieldDefs({FieldDef(QStringLiteral("cod_empl"), ftFloat), FieldDef(QStringLiteral("nom_empl"), ftString, 40),
                         FieldDef(QStringLiteral("fec_ingr"), ftDateTime),
                         FieldDef(QStringLiteral("act_usua"), ftString, 8)});
        ds.setCommandText(kBase);
        // Tag 1 goes with a base that already has a WHERE, so the first condition starts with AND;
        // the test that sets tag 0 gets WHERE instead.
        qbe.setTag(1);
        qbe.SetDataset(&ds);
        qbe.setFormatoFecha(QStringLiteral("dd/mm/yyyy"));
        // Comes last because it takes the base text from the dataset, which must be attached and
        // filled by then.
        qbe.Inicializar(true);
    }

    QList<int> codes()
    {
        // Returns the codes in dataset order, so comparisons check sorting as well as filtering.
        // It leaves the cursor at the end.
        QList<int> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QStringLiteral("cod_empl")).asInteger();
        return out;
    }

    // Order matters: members are destroyed in reverse, so qbe goes before the dataset it points
    // to, the dataset before its connection, and the database before the directory holding its
    // file.
    QTemporaryDir dir;
    SqlConnection db;
    FakeServerRegistration fake;
    SDCOMConnection connection;
    SClientDataSet ds;
    TZSDBQbe qbe;
};

} // namespace

TEST_F(QbeTest, TypedValuesAreBoundNeverWrittenIntoTheText)
{
    using C = QbeCondicion;
    struct Case {
        const char *name;
        QList<QbeCondicion> conditions;
        QStringList order;
        QList<int> codes;
    } cases[] = {
        {"an injection attempt is just a name", {{QStringLiteral("nom_empl"), C::Igual, kInjection}}, {}, {30}},
        {"a quote in a name", {{QStringLiteral("nom_empl"), C::Igual, QStringLiteral("O'Brien")}}, {}, {20}},
        {"a number and a date joined by AND",
         {{QStringLiteral("cod_empl"), C::Mayor, QStringLiteral("15")},
          {QStringLiteral("fec_ingr"), C::Menor, QStringLiteral("01/06/2022")}},
         {},
         {20, 30}},
        {"contains", {{QStringLiteral("nom_empl"), C::Contiene, QStringLiteral("Bri")}}, {}, {20, 30}},
        {"begins with", {{QStringLiteral("nom_empl"), C::EmpiezaPor, QStringLiteral("L")}}, {}, {40}},
        {"nothing: every row in the order asked", {}, {QStringLiteral("nom_empl")}, {10, 40, 20, 30}},
        {"different from, ordered by two fields",
         {{QStringLiteral("act_usua"), C::Distinto, QStringLiteral("U1")}},
         {QStringLiteral("act_usua"), QStringLiteral("cod_empl")},
         {20, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of earlier cases, so the last one read below belongs to this case.
        fake.server().clearRequests();
        qbe.Seleccionar(c.conditions, c.order);
        EXPECT_EQ(codes(), c.codes);
        const QString sent = fake.server().requests().constLast().commandText;
        // Fatal on failure, because the check below cuts the text at the length of the base and
        // means nothing if the prefix differs.
        ASSERT_TRUE(sent.startsWith(kBase));
        // After the base only columns, comparisons and parameter markers: no literal at all.
        static const QRegularExpression onlyMarkers(QStringLiteral(
            "^(( WHERE| AND) [A-Za-z_.]+ (=|<>|<|<=|>|>=|LIKE) :PQBE\\d+)*( ORDER BY [A-Za-z_., ]+)?$"));
        // A value written into the text would bring a quote or a bare digit, which the pattern
        // does not accept. For the number and date case the tail has two AND parts, each ending in
        // its own marker.
        EXPECT_TRUE(onlyMarkers.match(sent.mid(kBase.size())).hasMatch()) << sent.toStdString();
        EXPECT_EQ(fake.server().requests().constLast().params.size(), c.conditions.size());
    }
    qbe.Seleccionar({{QStringLiteral("nom_empl"), C::Igual, kInjection}}, {});
    // The field nom_empl is sent as B.NOM_EMPL, its expression in the select list, and markers are
    // numbered from 1.
    EXPECT_EQ(ds.commandText(), kBase + QStringLiteral(" AND B.NOM_EMPL = :PQBE1"));
    EXPECT_EQ(VarToStr(ds.paramByName(QStringLiteral("PQBE1")).value()), kInjection);
}

TEST_F(QbeTest, ConditionsNeverStackOnTheBase)
{
    // Zquery() appends its text verbatim to the base. Calling it twice must leave one copy of the
    // condition, and an empty string brings back the bare base with its four rows.
    qbe.Zquery(QStringLiteral(" AND 1=0 "));
    qbe.Zquery(QStringLiteral(" AND 1=0 "));
    EXPECT_EQ(ds.commandText(), kBase + QStringLiteral(" AND 1=0 "));
    EXPECT_EQ(ds.recordCount(), 0);
    qbe.Zquery(QString());
    EXPECT_EQ(ds.commandText(), kBase);
    EXPECT_EQ(ds.recordCount(), 4);

    qbe.Seleccionar({{QStringLiteral("cod_empl"), QbeCondicion::Igual, QStringLiteral("20")}}, {});
    qbe.Seleccionar({{QStringLiteral("cod_empl"), QbeCondicion::Igual, QStringLiteral("30")}}, {});
    EXPECT_EQ(codes(), QList<int>{30});

    // A new base text is taken at Inicializar, not before.
    ds.close();
    ds.setCommandText(kBase + QStringLiteral(" AND A.COD_EMPL < 35"));
    // Still runs the base remembered from SetUp, so employee 40 is returned although the text just
    // set would exclude it.
    qbe.Zquery(QString());
    EXPECT_EQ(codes(), (QList<int>{10, 20, 30, 40}));
    ds.close();
    ds.setCommandText(kBase + QStringLiteral(" AND A.COD_EMPL < 35"));
    // Now the new text becomes the base, and 40 drops out because it is not below 35.
    qbe.Inicializar(true);
    qbe.SeleccionarTodo();
    EXPECT_EQ(codes(), (QList<int>{10, 20, 30}));
}

TEST_F(QbeTest, WithoutAWhereClauseTheConditionStartsOne)
{
    ds.close();
    ds.setCommandText(QStringLiteral("SELECT A.COD_EMPL, B.NOM_EMPL, A.FEC_INGR, A.ACT_USUA FROM NM_CONTR A "
                                     "JOIN BI_EMPLE B ON A.COD_EMPL = B.COD_EMPL"));
    // This base has no WHERE, only a JOIN with ON, so tag 0 makes the first condition open the
    // clause.
    qbe.setTag(0);
    qbe.Inicializar(true);
    qbe.Seleccionar({{QStringLiteral("cod_empl"), QbeCondicion::MenorIgual, QStringLiteral("20")}}, {});
    EXPECT_TRUE(ds.commandText().contains(QStringLiteral(" WHERE A.COD_EMPL <= :PQBE1")));
    EXPECT_EQ(codes(), (QList<int>{10, 20}));
}

TEST_F(QbeTest, ABadValueChangesNothing)
{
    qbe.Seleccionar({{QStringLiteral("cod_empl"), QbeCondicion::Igual, QStringLiteral("20")}}, {});
    const QString before = ds.commandText();
    struct Case {
        const char *name;
        QbeCondicion condition;
    } cases[] = {
        {"a letter for a number", {QStringLiteral("cod_empl"), QbeCondicion::Igual, QStringLiteral("abc")}},
        {"no date", {QStringLiteral("fec_ingr"), QbeCondicion::Igual, QStringLiteral("31/02/2020")}},
        {"contains on a number", {QStringLiteral("cod_empl"), QbeCondicion::Contiene, QStringLiteral("1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Conversion has to fail before the dataset is touched: it stays open with the earlier
        // text and still shows employee 20. The date case fails because February has no 31st.
        EXPECT_THROW(qbe.Seleccionar({c.condition}, {}), ConversionError);
        EXPECT_TRUE(ds.active());
        EXPECT_EQ(ds.commandText(), before);
        EXPECT_EQ(codes(), QList<int>{20});
    }
    // An unknown field is a different error from a bad value: DatabaseError, not ConversionError.
    EXPECT_THROW(qbe.Seleccionar({{QStringLiteral("no_such"), QbeCondicion::Igual, QStringLiteral("1")}}, {}),
                 DatabaseError);
}

TEST_F(QbeTest, AuditFieldsOnlyForUnrestrictedUsers)
{
    qbe.Inicializar(false);
    EXPECT_EQ(qbe.CamposSeleccionables(),
              (QStringList{QStringLiteral("cod_empl"), QStringLiteral("nom_empl"), QStringLiteral("fec_ingr")}));
    // Leaving the field out of the list is not enough; a condition naming it directly must be
    // refused too.
    EXPECT_THROW(qbe.Seleccionar({{QStringLiteral("act_usua"), QbeCondicion::Igual, QStringLiteral("U1")}}, {}),
                 DatabaseError);
    qbe.Inicializar(true);
    EXPECT_TRUE(qbe.CamposSeleccionables().contains(QStringLiteral("act_usua")));
}

TEST_F(QbeTest, TheBoundValueSurvivesAReorderOfTheText)
{
    qbe.Seleccionar({{QStringLiteral("nom_empl"), QbeCondicion::Contiene, QStringLiteral("Bri")}},
                    {QStringLiteral("cod_empl")});
    // As the report run does: cut at ORDER BY, add its own.
    ds.close();
    // The cut removes the old order but keeps the condition and its marker, so reopening still
    // needs the bound value. Employees 20 and 30 match "Bri", and the new descending order returns
    // them as 30, 20.
    const QString text = ds.commandText();
    const qsizetype p = text.toUpper().indexOf(QStringLiteral("ORDER BY"));
    ds.SQL().clear();
    ds.SQL().append(text.left(p));
    ds.SQL().append(QStringLiteral("order by a.cod_empl desc"));
    ds.open();
    EXPECT_EQ(codes(), (QList<int>{30, 20}));
}

TEST_F(QbeTest, TheDialogComposesTheSelection)
{
    ds.open();
    // Queued before click(), which blocks while the modal dialog is open; the timer then fires
    // inside the dialog's own loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TZSDBQbeDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *row = dialog->findChild<QWidget *>(QStringLiteral("Condicion1"));
        ASSERT_NE(row, nullptr);
        row->findChild<QComboBox *>(QStringLiteral("CmbCampo"))->setCurrentIndex(1); // nom_empl
        // Uses the enum value as an index, so the combo must list the comparisons in enum order.
        row->findChild<QComboBox *>(QStringLiteral("CmbComparacion"))->setCurrentIndex(QbeCondicion::Igual);
        row->findChild<QLineEdit *>(QStringLiteral("EdtValor"))->setText(kInjection);
        // Here cod_empl is at index 1, whereas in the field combo above index 1 is nom_empl, so
        // the two lists are offset by one.
        dialog->findChild<QComboBox *>(QStringLiteral("CmbOrden1"))->setCurrentIndex(1); // cod_empl
        dialog->accept();
    });
    qbe.click();
    EXPECT_EQ(codes(), QList<int>{30});
    ASSERT_EQ(qbe.UltimasCondiciones().size(), 1);
    EXPECT_EQ(qbe.UltimasCondiciones()[0].valor, kInjection);
    EXPECT_EQ(qbe.UltimoOrden(), QStringList{QStringLiteral("cod_empl")});

    // Cancelling leaves the selection as it was.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    qbe.click();
    EXPECT_EQ(codes(), QList<int>{30});
}
