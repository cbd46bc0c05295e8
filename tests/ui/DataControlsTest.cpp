/*
 * Runs the data-aware controls against a fake server, from the remote connection through the
 * client dataset and data source to the widget. The first fixture serves three fixed rows, so
 * cursor moves can be checked from both the dataset and the control. The second puts a SQLite
 * database behind the same kind of fake server, so the notes component's statements really run.
 */
#include "support/FakeServer.h"

#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNavegador.h"
#include "platform/ui/TZNotas.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pramix;
using pramix::test::FakeServerRegistration;
using pramix::test::makeTable;

namespace {

// Wires connection, dataset and source but leaves the dataset closed, so each test can attach its
// control first and watch what opening does.
class DataControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FieldDef name(QStringLiteral("nom_empl"), ftString, 25);
        // This label becomes the column heading where a grid gets no title of its own.
        name.displayLabel = QStringLiteral("Nombres");
        fake.server().setRows(QStringLiteral("DtsPNmContr"),
                              makeTable({FieldDef(QStringLiteral("cod_empl"), ftFloat), name},
                                        {{Variant(10.0), Variant(QStringLiteral("ANA"))},
                                         {Variant(20.0), Variant(QStringLiteral("LUIS"))},
                                         {Variant(30.0), Variant(QStringLiteral("EVA"))}}));
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        ds.setObjectName(QStringLiteral("QryNmContr"));
        ds.setRemoteServer(&connection);
        ds.setProviderName(QStringLiteral("DtsPNmContr"));
        ds.setCommandText(QStringLiteral("select cod_empl, nom_empl from nm_contr"));
        source.setDataSet(&ds);
    }

    // Members are destroyed in reverse order: the source and dataset go before the connection they
    // use, and the fake server last.
    FakeServerRegistration fake;
    SDCOMConnection connection;
    ClientDataSet ds;
    DataSource source;
};

} // namespace

TEST_F(DataControlsTest, GridShowsTheRowsAndFollowsTheCursorBothWays)
{
    TPramixDBgrid grid;
    grid.setDataSource(&source);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    ds.open();
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombres"));
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("LUIS"));
    EXPECT_EQ(grid.model()->index(2, 0).data().toString(), QStringLiteral("30"));

    QStringList scrolled;
    // The callback refers to a local while ds lives in the fixture, so it has to be replaced
    // before the test ends.
    ds.setAfterScroll([&](DataSet *d) { scrolled << d->fieldByName(QStringLiteral("nom_empl")).asString(); });
    // Model rows count from 0 and recNo() from 1, so row 2 is record 3.
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(scrolled, QStringList{QStringLiteral("EVA")});
    ds.first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(scrolled.size(), 2) << "the grid following the dataset does not move it again";

    // What a scroll event raises during a move in the grid reaches the application's hook.
    QString reported;
    Application::instance().setOnException(
        [&](QObject *, std::exception_ptr e) { reported = exceptionMessage(e); });
    ds.setAfterScroll([](DataSet *) { throw std::runtime_error("scroll"); });
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(reported, QStringLiteral("scroll"));
    Application::instance().setOnException(nullptr);
    ds.setAfterScroll(nullptr);

    ds.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DataControlsTest, GridColumnsAndTheAuditColumnRule)
{
    TPramixDBgrid grid;
    grid.setDataSource(&source);
    // Columns may be named before the dataset is open; the grid shows this one field of the two
    // once it opens.
    grid.setColumns({{QStringLiteral("nom_empl"), QString()}});
    ds.open();
    EXPECT_EQ(grid.model()->columnCount(), 1);
    grid.addColumn(QStringLiteral("cod_empl"), QStringLiteral("Código"));
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    // A field the open dataset lacks raises its field-not-found error.
    EXPECT_THROW(grid.addColumn(QStringLiteral("act_usua")), DatabaseError);
    // The failed call must not leave a half-added column behind.
    EXPECT_EQ(grid.model()->columnCount(), 2);
}

TEST_F(DataControlsTest, DBTextShowsTheCurrentRow)
{
    DBText label;
    label.setDataSource(&source);
    // The field is defined as nom_empl; names match whatever their case.
    label.setDataField(QStringLiteral("NOM_EMPL"));
    EXPECT_TRUE(label.text().isEmpty());
    ds.open();
    EXPECT_EQ(label.text(), QStringLiteral("ANA"));
    ds.next();
    EXPECT_EQ(label.text(), QStringLiteral("LUIS"));
    ds.close();
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(DataControlsTest, NavigatorMovesTheDatasetAndTakesTheHints)
{
    TZNavegador nav;
    nav.setDataSource(&source);
    ASSERT_EQ(BtnHintOpcion().size(), 12);
    EXPECT_TRUE(nav.Hints().isEmpty());
    nav.setHints(BtnHintOpcion());
    ASSERT_EQ(nav.buttons().size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(nav.buttons()[i]->toolTip(), BtnHintOpcion()[i]);

    ds.open();
    // Opening puts the cursor on the first record, with nothing before it; at record 3 the same
    // holds for the Next button.
    EXPECT_FALSE(nav.button(TZNavegador::nbPrior)->isEnabled());
    nav.button(TZNavegador::nbNext)->click();
    EXPECT_EQ(ds.recNo(), 2);
    nav.button(TZNavegador::nbLast)->click();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(nav.button(TZNavegador::nbNext)->isEnabled());
    nav.button(TZNavegador::nbFirst)->click();
    EXPECT_EQ(ds.recNo(), 1);
}

namespace {

// Notes on a SQLite file: the provider runs the text, EjecutarSQL runs statements with values by
// position, as the application server does.
class NotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("notas.sqlite"));
        // An empty file counts as an empty SQLite database, so the table can be created in it
        // directly.
        QFile(file).open(QIODevice::WriteOnly);
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral("create table gn_notas (nom_form varchar(60) not null, cod_usua varchar(8) not null, "
                                     "txt_nota text, act_usua varchar(8), act_hora timestamp, act_esta varchar(1), "
                                     "primary key (nom_form, cod_usua))"));
        fake.server().setSqlProvider(QStringLiteral("DtsPTemporal"), &db);
        // args[0] carries the SQL followed by its values; args[1] takes the statement's result and
        // args[2] the error text, empty here. The return value 0 means success. Each statement is
        // recorded so a test can inspect its text.
        fake.server().setMethod(QStringLiteral("EjecutarSQL"), [this](std::span<Variant> args) {
            QList<Variant> in = args[0].toList();
            const QString sql = VarToStr(in.takeFirst());
            statements << sql;
            args[1] = Variant(db.execSQL(sql, in));
            args[2] = Variant(QString());
            return Variant(0);
        });
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        notas.SetServidor(&connection);
        notas.setForma(QStringLiteral("FrmNmTalqo"));
        notas.setUsuario(QStringLiteral("DEMOA"));
    }

    // Declared first and so destroyed last: the database object is gone before its folder is
    // removed.
    QTemporaryDir dir;
    SqlConnection db;
    FakeServerRegistration fake;
    SDCOMConnection connection;
    TZNotas notas;
    QStringList statements;
};

} // namespace

TEST_F(NotesTest, OneNotePerFormAndUserKeptThroughTheServer)
{
    EXPECT_FALSE(notas.ExistenNotas());
    // The quote and the two dashes would break or cut short a statement that had the text spliced
    // in.
    const QString text = QStringLiteral("Revisar 'primas' -- y cesantías");
    notas.GuardarNota(text);
    EXPECT_TRUE(notas.ExistenNotas());
    EXPECT_EQ(notas.LeerNota(), text);
    // Saving again must replace the note; the count below stays at one row for this form and user.
    notas.GuardarNota(text + QStringLiteral("!"));
    EXPECT_EQ(notas.LeerNota(), text + QStringLiteral("!"));
    EXPECT_EQ(db.select(QStringLiteral("select count(*) from gn_notas")).rowCount(), 1);
    for (const QString &sql : statements)
        EXPECT_FALSE(sql.contains(QStringLiteral("primas"))) << "values are bound: " << sql.toStdString();

    TZNotas other;
    other.SetServidor(&connection);
    other.setForma(QStringLiteral("FrmNmTalqo"));
    other.setUsuario(QStringLiteral("DEMOD"));
    EXPECT_FALSE(other.ExistenNotas()) << "another user's notes are his own";

    // After an empty text is saved, ExistenNotas() must report no note.
    notas.GuardarNota(QString());
    EXPECT_FALSE(notas.ExistenNotas());

    TZNotas offline;
    // Without a server set there is nothing to ask, and the answer is no rather than an error.
    EXPECT_FALSE(offline.ExistenNotas());
}

TEST_F(NotesTest, AServerFailureIsRaised)
{
    // Replaces the working method with one that fails: a non-zero return with a message in args[2]
    // must surface as a DatabaseError carrying that message.
    fake.server().setMethod(QStringLiteral("EjecutarSQL"), [](std::span<Variant> args) {
        args[2] = Variant(QStringLiteral("tabla bloqueada"));
        return Variant(1);
    });
    try {
        notas.GuardarNota(QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("tabla bloqueada"));
    }
}
