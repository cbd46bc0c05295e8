// Report datasets over the platform's client datasets, re-opened the way the data module does.

#include "ReportFixture.h"

#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::report;

namespace {

// The employees and contracts of the nested_groups reference; every move of the employees
// re-creates the concept rows, as the data module re-opens them in its after-scroll handler.
struct Datasets
{
    ClientDataSet emp;
    ClientDataSet acu;
    // The sources are declared after the datasets they point to, so they are destroyed before
    // them.
    DataSetSource empSource{&emp};
    DataSetSource acuSource{&acu};
    int moves = 0;

    Datasets()
    {
        emp.setObjectName(QStringLiteral("QryNmContr"));
        emp.addField(FieldDef(QStringLiteral("cod_empl"), ftInteger));
        emp.addField(FieldDef(QStringLiteral("nro_cont"), ftString, 12));
        emp.addField(FieldDef(QStringLiteral("nombre"), ftString, 25));
        acu.setObjectName(QStringLiteral("QryNmAcumu"));
        acu.addField(FieldDef(QStringLiteral("cod_conc"), ftInteger));
        acu.addField(FieldDef(QStringLiteral("val_acum"), ftFloat));
        emp.createDataSet();
        const struct { int empl; const char *cont; const char *name; } rows[] = {
            {1, "A", "Ana A"}, {1, "B", "Ana B"}, {2, "B", "Beto B1"}, {2, "B", "Beto B2"}, {3, "C", "Ciro"}};
        for (const auto &r : rows) {
            emp.append();
            emp.fieldByName(QStringLiteral("cod_empl")).setAsInteger(r.empl);
            emp.fieldByName(QStringLiteral("nro_cont")).setAsString(QString::fromUtf8(r.cont));
            emp.fieldByName(QStringLiteral("nombre")).setAsString(QString::fromUtf8(r.name));
            emp.post();
        }
        // Installed once the employees are loaded, so the appends above neither build concept rows
        // nor count as moves. The handler captures this, so a Datasets object must stay where it
        // was built.
        emp.setAfterScroll([this](DataSet *) { reopenConcepts(); });
    }

    void reopenConcepts()
    {
        ++moves;
        // Concept rows for each employee row, in the order of the rows loaded by the constructor:
        // Ana B has none and Beto B2 has two. Data and counts must match NestedGroups in
        // EngineTest.cpp, since both are compared with the same nested_groups dump.
        const int concepts[] = {2, 0, 1, 2, 1};
        // recNo counts from 1. Without a current row the index is -1, and the loop condition tests
        // row before it reads the array.
        const int row = emp.recNo() - 1;
        acu.createDataSet();
        for (int i = 0; row >= 0 && i < concepts[row]; ++i) {
            acu.append();
            // For the second concept of Beto B2 (employee 2, row index 3, i = 1) the code is 100 *
            // 2 + 1 = 201 and the amount 1000.5 * 4 + 1 = 4003.
            acu.fieldByName(QStringLiteral("cod_conc")).setAsInteger(100 * emp.fieldByName(QStringLiteral("cod_empl")).asInteger() + i);
            acu.fieldByName(QStringLiteral("val_acum")).setAsFloat(1000.5 * (row + 1) + i);
            acu.post();
        }
        // Appending leaves the cursor on the last concept, so go back for the detail band to start
        // at the first.
        acu.first();
    }

    void bind(Report &r)
    {
        r.loadTemplate(layoutPath(QStringLiteral("nested_groups")));
        r.setDataSource(QStringLiteral("Emp"), &empSource);
        r.setDataSource(QStringLiteral("Acu"), &acuSource);
    }
};

} // namespace

TEST(DataSetSource, WalksClientDatasetsLikeTheReference)
{
    Datasets d;
    Report r;
    d.bind(r);
    // Counts only the moves of the run itself, whatever loading and binding did before.
    d.moves = 0;
    r.PrepareReport();
    expectGolden(QStringLiteral("nested_groups"), r.preparedPages().dump());
    EXPECT_EQ(d.moves, 5);  // once per row: the look-ahead of the groups does not move
    EXPECT_TRUE(d.emp.active());
    EXPECT_TRUE(d.acu.active());
}

TEST(DataSetSource, LooksAheadThroughTheFilter)
{
    Datasets d;
    // Hides the only row of Ana's contract B. The look-ahead from Ana A must then find Beto B1 as
    // the next row, and no footer may appear for the hidden contract.
    d.emp.setFilter(QStringLiteral("nombre <> 'Ana B'"));
    d.emp.setFiltered(true);
    Report r;
    d.bind(r);
    r.PrepareReport();
    QStringList footers;
    r.preparedPages().forEachItem(0, [&](const PageItem &item) {
        if (auto *t = std::get_if<TextItem>(&item); t && r.preparedPages().name(t->object) == u"TxtFinContrato")
            footers << t->text.toString();
    });
    EXPECT_EQ(footers, (QStringList{QStringLiteral("Fin contrato A de Ana A"), QStringLiteral("Fin contrato B de Beto B2"),
                                    QStringLiteral("Fin contrato C de Ciro")}));
}

TEST(DataSetSource, AClosedDatasetFailsWithItsOwnError)
{
    Datasets d;
    // Binding a closed dataset is accepted. The run then fails with the dataset's DatabaseError,
    // not with one of the report's own.
    d.emp.close();
    Report r;
    d.bind(r);
    EXPECT_THROW(r.PrepareReport(), DatabaseError);
}

TEST(DataSetSource, BoundLateAndLosingItsDatasetNamesTheReportDataset)
{
    DataSetSource source(QStringLiteral("QryGnEmpre"));
    try {
        source.first();
        ADD_FAILURE() << "an unbound source walked";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The report dataset QryGnEmpre has no dataset"));
    }
    {
        // The set lives only in this block, so it is destroyed while the source still refers to
        // it.
        ClientDataSet set;
        set.addField(FieldDef(QStringLiteral("cod_empr"), ftInteger));
        set.createDataSet();
        set.append();
        set.fieldByName(QStringLiteral("cod_empr")).setAsInteger(7);
        set.post();
        source.setDataSet(&set);
        source.first();
        // The field was added as cod_empr; the lookup ignores letter case.
        EXPECT_EQ(source.fieldValue(QStringLiteral("COD_EMPR")).toInt(), 7);
    }
    // The caller's dataset went away: an error, not a read of freed memory.
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_THROW(source.first(), ReportError);
}
