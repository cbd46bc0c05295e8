/*
 * Drives the lookup dialog with clicks and keys over a small SQLite table and checks the values,
 * rows, messages and requests that result. MostrarCapturaCampo blocks until the dialog closes, so
 * each step is handed to a timer beforehand and runs inside the modal loop. The fixture fills
 * campo with a query, variables and titles, and a test changes what it needs. Errors that reach
 * the application's hook gather in errores, and message boxes in dlg. Most tests run a table of
 * cases over one dialog, so each round first resets what the round before may have left.
 */
#include "support/FakeServer.h"

#include "frame/TCaptura.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNavegador.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZSDBQbeDialog.h"
#include "platform/ui/TZsCmbCodigo.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace pramix;
using pramix::test::FakeServerRegistration;

namespace {

// Has no where clause, which decides how the first request is extended. The columns stand in the
// same order as the fixture's variables and titles.
const QStringList kConsulta{QStringLiteral("SELECT tip_enti, cod_enti, nom_enti"), QStringLiteral("FROM nm_entid")};

// Runs `step` once a modal window of type T is the active one. A window that never comes fails
// the test and closes whatever modal window is up, so the test never hangs.
template <typename T>
void cuandoModal(std::function<void(T *)> step)
{
    // Lives on the heap because this function returns before the modal window opens. It deletes
    // itself on both ways out.
    auto *timer = new QTimer;
    timer->setInterval(2);
    // Shared, because the lambda is kept by the connection and outlives this call.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, tries] {
        // A modal window of another type only counts as one more try. Two of these timers can
        // therefore wait at once, one for the selection and one for the lookup, and each acts on
        // its own window.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before the step, which may run events itself: a further tick would start the
            // same step again.
            timer->stop();
            timer->deleteLater();
            step(w);
        } else if (++*tries > 2500) {
            // At 2 ms a tick, 2500 tries come to about five seconds.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected modal window did not come";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    timer->start();
}

// Reads the titles from the grid's model and not from campo, so a test compares what is really
// shown.
QStringList cabeceras(const TPramixDBgrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Entities of a real SQLite file, reached through a server whose provider runs the dataset's text.
class CapturaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("captura.sqlite"));
        // An empty file is a valid, empty SQLite database, so the table can be created in it
        // straight away.
        QFile(file).open(QIODevice::WriteOnly);
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral(
            "create table nm_entid (tip_enti varchar(3), cod_enti integer, nom_enti varchar(40), val_enti real)"));
        // The tests count on this order, as the query does not sort: record 1 is BAN 7, 2 is EPS
        // 12, 3 is AFP 3 and 4 is BAN 51. Two names begin with "banco" in different case, which
        // the search by prefix needs.
        db.execSQL(QStringLiteral("insert into nm_entid values ('BAN', 7, 'BANCO ANDINO', 1.5), "
                                  "('EPS', 12, 'SALUD TOTAL', 2), ('AFP', 3, 'PORVENIR', 3), "
                                  "('BAN', 51, 'banco popular', 4)"));
        // The name has to equal the provider name of the dialog's CdsTmp, which the layout test
        // checks.
        fake.server().setSqlProvider(QStringLiteral("DtsPTemporal"), &db);
        // Must be the name under which fake is registered.
        connection.SetServerName(QStringLiteral("Test.Captura"));

        campo.SetServidor(&connection);
        campo.SQLConsulta() = kConsulta;
        campo.Variables() = {QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")};
        campo.Titulos() = {QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nombre")};
        campo.setTitulo(QStringLiteral(" Lista de Entidades"));
        // A marker that no row contains: if it is still there after the dialog, the lookup has not
        // touched the values.
        campo.Valores() = {QStringLiteral("antes")};

        // An exception thrown inside the dialog's event handling does not come back to the test as
        // an exception. Its text is kept here for the test to look at.
        Application::instance().setOnException(
            [this](QObject *, std::exception_ptr e) { errores << exceptionMessage(e); }, &hookOwner);
        Captura = new TCaptura;
    }

    void TearDown() override
    {
        // Deleted here, while the connection, the server and the database still exist: the
        // fixture's members are destroyed only after TearDown.
        delete Captura;
        Captura = nullptr;
    }

    // Runs the lookup; `step` acts on the dialog once it is up and must close it.
    bool mostrar(std::function<void(TCaptura *)> step)
    {
        // Armed before the call, which does not return until the dialog is closed. The timer is
        // gone once the step has run, so nothing else closes a dialog that the step leaves open.
        cuandoModal<TCaptura>(std::move(step));
        return MostrarCapturaCampo(campo);
    }

    // The order of the members matters, since they are destroyed from the last to the first: scope
    // goes before the dlg it refers to, campo before its connection, and db before the directory
    // that contains its file.
    QTemporaryDir dir;
    SqlConnection db;
    FakeServerRegistration fake{QStringLiteral("Test.Captura")};
    SDCOMConnection connection;
    TZPField campo;
    ScriptedDialogs dlg;
    ScopedDialogs scope{dlg};
    QObject hookOwner;
    QStringList errores;
};

} // namespace

// Looks at the dialog as the constructor leaves it. It is never opened here, so no query runs.
TEST_F(CapturaTest, LayoutOfTheDialog)
{
    TCaptura &c = *Captura;
    EXPECT_EQ(c.size(), QSize(721, 409));
    EXPECT_FALSE(c.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(c.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(c.LblCampo->text(), QStringLiteral("Campo"));
    EXPECT_EQ(c.LblBusqueda->text(), QStringLiteral("Busqueda Incremental"));
    EXPECT_EQ(c.LblValor->text(), QStringLiteral("Busqueda por Valor"));
    EXPECT_EQ(c.CmbCampos->maxVisibleItems(), 15);
    EXPECT_TRUE(c.SpeedButton1->autoRaise());
    EXPECT_EQ(c.CdsTmp->providerName(), QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(c.DBGrid1->ColorFilaA(), clWhite);
    EXPECT_EQ(c.DBGrid1->ColorFilaB(), clInfoBk);
    EXPECT_EQ(c.DBGrid1->ColorFoco(), clHighlight);
    EXPECT_EQ(c.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList botones;
    // isHidden asks whether the button itself was hidden. isVisible would be false for all of
    // them, because the dialog is not on screen.
    for (TNavButton *b : c.ZNavegador1->buttons())
        if (!b->isHidden())
            botones << b->objectName();
    EXPECT_EQ(botones, (QStringList{QStringLiteral("nbFirst"), QStringLiteral("nbPrior"), QStringLiteral("nbNext"),
                                    QStringLiteral("nbLast")}));
    EXPECT_EQ(c.BitBtnAceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_TRUE(c.BitBtnAceptar->isDefault());
    EXPECT_EQ(c.BitBtn2->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(c.ZSDBQbe1->text(), QStringLiteral("Query     "));
    EXPECT_EQ(c.ZSDBQbe1->toolTip(), QStringLiteral("Query By Example"));
    EXPECT_EQ(c.BitBtn3->text(), QStringLiteral("Ayuda"));
    EXPECT_EQ(c.ImgPramix->toolTip(), QStringLiteral("Acerca de PramiX"));
    EXPECT_EQ(c.LblAutor->text(), QStringLiteral("by Dunmora"));
    // The casts give the list a single element type, without which the loop does not compile.
    for (QWidget *w : {static_cast<QWidget *>(c.BitBtnAceptar), static_cast<QWidget *>(c.BitBtn2),
                       static_cast<QWidget *>(c.ZSDBQbe1), static_cast<QWidget *>(c.BitBtn3)})
        EXPECT_EQ(w->parentWidget(), c.Panel2) << qPrintable(w->objectName());
    for (QWidget *w : {static_cast<QWidget *>(c.ImgPramix), static_cast<QWidget *>(c.LblVersion),
                       static_cast<QWidget *>(c.LblAutor)})
        EXPECT_EQ(w->parentWidget(), c.PnlAcerca) << qPrintable(w->objectName());
}

// Checks the opening in two stages: a first query that can return no row, then the rows
// themselves, either at once or after the selection dialog, depending on the Tag.
TEST_F(CapturaTest, FirstQueryAndWhatTheDialogShowsFirst)
{
    struct Case {
        const char *name;
        int tag;
        QStringList lines;
        QString suffix; // after the lines, in the first request
        int qbeTag;
        enum { NoSelection, SelectionCancelled, SelectionAccepted } selection;
        // Four is the whole table. The query with "cod_enti > 5" drops AFP 3 and leaves three.
        int rows;
    } cases[] = {
        {"Tag 0: every row at once", 0, kConsulta, QStringLiteral(" WHERE 1=0"), 0, Case::NoSelection, 4},
        {"another Tag, selection cancelled: the empty grid", 1, kConsulta, QStringLiteral(" WHERE 1=0"), 0,
         Case::SelectionCancelled, 0},
        {"another Tag, selection accepted: its rows", 5, kConsulta, QStringLiteral(" WHERE 1=0"), 0,
         Case::SelectionAccepted, 4},
        {"a lower-case where counts", 0, kConsulta + QStringList{QStringLiteral("where cod_enti > 5")},
         QStringLiteral(" AND 1=0"), 1, Case::NoSelection, 3},
    };
    const QDate hoy = QDate::currentDate();
    // Built from the current year: in 2024 it reads "Versión 24.0 2024". The two-digit part is
    // padded with a zero.
    const QString version = QStringLiteral("Versión %1.0 %2").arg(hoy.year() % 100, 2, 10, QLatin1Char('0')).arg(hoy.year());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormatSettingsGuard guard;
        // A blank format, so that the dd/MM/yyyy found afterwards can only come from the lookup.
        // The guard puts the old settings back at the end of each round.
        formatSettings().shortDateFormat = QStringLiteral("  ");
        // Without this, the first request checked below would be that of the first case in every
        // round.
        fake.server().clearRequests();
        campo.setTag(c.tag);
        campo.SQLConsulta() = c.lines;

        bool sawSelection = false;
        // The starting values of rows and qbeTag are ones no case expects, so a step that never
        // ran shows up as a failure.
        int rows = -1;
        bool aceptar = true;
        QString caption, label, formato;
        QStringList items, codes;
        int qbeTag = -1;
        // Armed only where a selection is expected. If one came up in a Tag 0 case, nobody would
        // answer it, and the lookup's own timer would report the failure.
        if (c.selection != Case::NoSelection)
            cuandoModal<TZSDBQbeDialog>([&](TZSDBQbeDialog *qbe) {
                sawSelection = true;
                // The lookup's query is open, empty, while the selection is asked for.
                EXPECT_EQ(Captura->CdsTmp->recordCount(), 0);
                c.selection == Case::SelectionAccepted ? qbe->accept() : qbe->reject();
            });
        const bool ok = mostrar([&](TCaptura *d) {
            // Everything is copied out while the dialog is up, because the dataset is closed again
            // by the time mostrar returns.
            rows = d->CdsTmp->recordCount();
            aceptar = d->BitBtnAceptar->isEnabled();
            caption = d->windowTitle();
            label = d->LblVersion->text();
            formato = d->ZSDBQbe1->FormatoFecha();
            qbeTag = d->ZSDBQbe1->Tag();
            items = d->CmbCampos->Items();
            codes = d->CmbCampos->Codigos();
            EXPECT_EQ(d->CmbCampos->currentIndex(), 0);
            d->BitBtn2->click();
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(campo.Valores(), QStringList{QStringLiteral("antes")});
        EXPECT_EQ(sawSelection, c.selection != Case::NoSelection);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(aceptar, c.rows > 0);
        EXPECT_EQ(caption, QStringLiteral(" Lista de Entidades"));
        EXPECT_EQ(label, version);
        EXPECT_EQ(qbeTag, c.qbeTag);
        EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(formato, QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(items, campo.Titulos());
        EXPECT_EQ(codes, (QStringList{QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")}));
        ASSERT_FALSE(fake.server().requests().isEmpty());
        // The lines are joined by line breaks and the false condition is added: "FROM nm_entid"
        // becomes "FROM nm_entid WHERE 1=0", while a query that already has a where, in whatever
        // case, gets " AND 1=0".
        EXPECT_EQ(fake.server().requests().constFirst().commandText, c.lines.join(QLatin1Char('\n')) + c.suffix);
        EXPECT_FALSE(Captura->CdsTmp->active());
        EXPECT_TRUE(errores.isEmpty()) << qPrintable(errores.join(QLatin1Char('\n')));
    }
}

// Covers the ways out of the dialog, and what each does to the result, the values and the
// double-click flag.
TEST_F(CapturaTest, AcceptCancelAndDoubleClick)
{
    // A negative row means no row at all: the point is then 5 pixels above the bottom edge of the
    // viewport, which on an empty grid has no cell under it.
    auto dobleClic = [](TCaptura *d, int row) {
        QWidget *vp = d->DBGrid1->viewport();
        const QPoint at = row >= 0 ? d->DBGrid1->visualRect(d->DBGrid1->model()->index(row, 0)).center()
                                   : QPoint(5, vp->height() - 5);
        // A double-click is a click first; the widget form of mouseDClick sends only the second half.
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
    };
    struct Case {
        const char *name;
        int tag;
        std::function<void(TCaptura *)> act;
        bool result;
        QStringList values;
        // Only the double-click on a row sets this; the other cases rely on the default.
        bool byDoubleClick = false;
    } cases[] = {
        {"Aceptar on the second row", 0,
         [](TCaptura *d) {
             // Record numbers start at 1, so this is EPS. Moving off the first row shows that the
             // current row is taken and not simply the first.
             d->CdsTmp->setRecNo(2);
             d->BitBtnAceptar->click();
         },
         true, {QStringLiteral("EPS"), QStringLiteral("12"), QStringLiteral("SALUD TOTAL")}},
        {"Enter takes the default button", 0, [](TCaptura *d) { QTest::keyClick(d->edtValor, Qt::Key_Return); }, true,
         {QStringLiteral("BAN"), QStringLiteral("7"), QStringLiteral("BANCO ANDINO")}},
        {"Cancelar", 0,
         [](TCaptura *d) {
             // The current row is changed before cancelling, to show that the move alone brings no
             // values back.
             d->CdsTmp->setRecNo(2);
             d->BitBtn2->click();
         },
         false, {QStringLiteral("antes")}},
        {"closing the window", 0, [](TCaptura *d) { d->close(); }, false, {QStringLiteral("antes")}},
        {"Escape", 0, [](TCaptura *d) { QTest::keyClick(d->edtValor, Qt::Key_Escape); }, false,
         {QStringLiteral("antes")}},
        {"a double-click on the fourth row, although the dialog closes with Cancel", 0,
         [&](TCaptura *d) { dobleClic(d, 3); }, true,
         {QStringLiteral("BAN"), QStringLiteral("51"), QStringLiteral("banco popular")}, true},
        {"a double-click on an empty grid does nothing", 1,
         [&](TCaptura *d) {
             // The cancelled selection leaves the grid empty. The dialog has to survive the
             // double-click, so the step closes it itself.
             dobleClic(d, -1);
             EXPECT_TRUE(d->isVisible());
             d->BitBtn2->click();
         },
         false, {QStringLiteral("antes")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        campo.setTag(c.tag);
        // The previous round may have left a row's values here, which would hide whether this one
        // wrote any.
        campo.Valores() = {QStringLiteral("antes")};
        if (c.tag != 0)
            cuandoModal<TZSDBQbeDialog>([](TZSDBQbeDialog *qbe) { qbe->reject(); });
        EXPECT_EQ(mostrar(c.act), c.result);
        EXPECT_EQ(campo.Valores(), c.values);
        // The flag is global and outlives a call. The empty-grid case runs straight after the
        // accepted double-click, so it also shows that a new lookup clears the flag.
        EXPECT_EQ(gBoAceptadoDobleClic, c.byDoubleClick);
    }
}

// Each case accepts the second row, EPS 12 SALUD TOTAL, and changes only the list of variables.
// The collection follows that list from the start and stops at the first entry it cannot use,
// keeping the values found so far.
TEST_F(CapturaTest, ValuesCollectedByTheVariables)
{
    struct Case {
        const char *name;
        QStringList variables;
        QStringList values;
        QStringList messages;
        // True where the failure arrives as an exception in the hook and not as a message box.
        bool hookError;
    } cases[] = {
        {"in the order of the variables, trimmed, any case",
         {QStringLiteral(" nom_enti "), QStringLiteral("TIP_ENTI")},
         {QStringLiteral("SALUD TOTAL"), QStringLiteral("EPS")},
         {},
         false},
        {"an empty entry at 2 of 3 ends the collection with its position",
         {QStringLiteral("tip_enti"), QStringLiteral("  "), QStringLiteral("nom_enti")},
         {QStringLiteral("EPS")},
         {QStringLiteral("[Error en VARIABLES][Linea (2) vacia ]")},
         false},
        {"a column the query lacks: the dataset's error, the values before it",
         {QStringLiteral("tip_enti"), QStringLiteral("no_existe"), QStringLiteral("nom_enti")},
         {QStringLiteral("EPS")},
         {},
         true},
        {"no variables: the caller's values stay", {}, {QStringLiteral("antes")}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and errors pile up over the whole test, so both are emptied to count only this
        // round's.
        dlg.clear();
        errores.clear();
        campo.setTag(0);
        campo.Variables() = c.variables;
        campo.Valores() = {QStringLiteral("antes")};
        const bool ok = mostrar([](TCaptura *d) {
            d->CdsTmp->setRecNo(2);
            d->BitBtnAceptar->click();
        });
        // The result is true even when the collection stopped early, so true alone does not
        // promise one value per variable.
        EXPECT_TRUE(ok);
        EXPECT_EQ(campo.Valores(), c.values);
        EXPECT_EQ(dlg.texts(), c.messages);
        // An ASSERT, since errores[0] below must not be read from an empty list.
        ASSERT_EQ(errores.size(), c.hookError ? 1 : 0);
        if (c.hookError) {
            EXPECT_TRUE(errores[0].contains(QLatin1String("NO_EXISTE"), Qt::CaseInsensitive)) << qPrintable(errores[0]);
        }
    }
}

// The double-click collects BAN and fails on no_existe, so the dialog stays open. Aceptar then
// collects again from the start. The values must be BAN once, not twice, which shows that the
// first attempt's remains are dropped.
TEST_F(CapturaTest, AFailedDoubleClickThenAceptarGivesTheRowOnce)
{
    campo.setTag(0);
    campo.Variables() = {QStringLiteral("tip_enti"), QStringLiteral("no_existe")};
    bool abierto = false;
    const bool ok = mostrar([&](TCaptura *d) {
        const QPoint at = d->DBGrid1->visualRect(d->DBGrid1->model()->index(0, 0)).center();
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        abierto = d->isVisible();
        d->BitBtnAceptar->click();
    });
    EXPECT_TRUE(abierto) << "a double-click whose collection fails leaves the dialog open";
    EXPECT_TRUE(ok);
    // The failed attempt must not leave the flag set, as the dialog was closed by the button in
    // the end.
    EXPECT_FALSE(gBoAceptadoDobleClic);
    EXPECT_EQ(campo.Valores(), QStringList{QStringLiteral("BAN")});
    // One error for each attempt, the double-click and the button.
    EXPECT_EQ(errores.size(), 2);
}

TEST_F(CapturaTest, IncrementalSearchAndSearchByValue)
{
    enum Accion { Teclear, PorValor };
    // The steps run in one open dialog, and each starts from the text and row the previous one
    // left. "b" finds BANCO ANDINO, "anco p" makes it "banco p" and moves to record 4, and "x"
    // matches nothing, so the record stays at 4.
    struct Step {
        const char *name;
        int column; // chosen first; -1 keeps the column
        Accion accion;
        QString text;
        QString box;
        int row;
        // Tells whether the value box is empty after the step. Among these steps only input that
        // does not convert to the column's type empties it; a search without a match does not.
        bool valueEmptied;
    } steps[] = {
        {"a text column matches a prefix, any case", 2, Teclear, QStringLiteral("b"), QStringLiteral("b"), 1, false},
        {"more letters narrow it", -1, Teclear, QStringLiteral("anco p"), QStringLiteral("banco p"), 4, false},
        {"no match keeps the row", -1, Teclear, QStringLiteral("x"), QStringLiteral("banco px"), 4, false},
        {"a number in a numeric column matches by value", 1, Teclear, QStringLiteral("12"), QStringLiteral("12"), 2,
         false},
        {"a letter in a numeric column is undone silently", -1, Teclear, QStringLiteral("a"), QStringLiteral("12"), 2,
         true},
        {"search by value", -1, PorValor, QStringLiteral("3"), QStringLiteral("3"), 3, false},
        {"a value that does not convert puts the search text back", -1, PorValor, QStringLiteral("zz"),
         QStringLiteral("3"), 3, true},
    };
    campo.setTag(0);
    mostrar([&](TCaptura *d) {
        // Starts on AFP, so that the first step has to move the row to reach record 1.
        d->CdsTmp->setRecNo(3);
        for (const Step &s : steps) {
            SCOPED_TRACE(s.name);
            if (s.column >= 0) {
                // Filler text, to show that choosing a column empties the search box.
                d->edtBusqueda->setText(QStringLiteral("resto"));
                d->CmbCampos->setCurrentIndex(s.column);
                // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
                // user, so the signal is sent by hand.
                emit d->CmbCampos->activated(s.column);
                EXPECT_TRUE(d->edtBusqueda->text().isEmpty());
                EXPECT_TRUE(d->edtValor->text().isEmpty());
            }
            if (s.accion == Teclear) {
                d->edtValor->setText(QStringLiteral("valor"));
                // Typed key by key after the text already there, so the search runs at every
                // letter. For "12" the first key gives 1, which no entity has, and the second
                // finds EPS.
                QTest::keyClicks(d->edtBusqueda, s.text);
            } else {
                d->edtValor->setText(s.text);
                d->SpeedButton1->click();
            }
            EXPECT_EQ(d->edtBusqueda->text(), s.box);
            EXPECT_EQ(d->CdsTmp->recNo(), s.row);
            EXPECT_EQ(d->edtValor->text().isEmpty(), s.valueEmptied);
        }
        d->BitBtn2->click();
    });
    // The two inputs that do not convert must be dealt with inside the dialog, without an error
    // reaching the hook.
    EXPECT_TRUE(errores.isEmpty()) << qPrintable(errores.join(QLatin1Char('\n')));
}

TEST_F(CapturaTest, TitlesNameTheColumns)
{
    const QStringList tres{QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nombre")};
    const QStringList cuatroColumnas{QStringLiteral("SELECT tip_enti, cod_enti, nom_enti, val_enti"),
                                     QStringLiteral("FROM nm_entid")};
    // Expected twice in the case below, because a Tag 0 lookup opens its dataset twice, first
    // without rows and then with them.
    const QString falta = QStringLiteral("[Error en TITULOS][Falta definicion de titulos]");
    // With too few titles the grid drops them all and shows the column names, while the combo
    // keeps the three it has and fills in the fourth with val_enti. An empty list of titles is
    // allowed and brings no message.
    struct Case {
        const char *name;
        QStringList lines;
        QStringList titles;
        QStringList headers;
        QStringList items;
        QStringList messages;
    } cases[] = {
        {"one title per column", kConsulta, tres, tres, tres, {}},
        {"four columns, three titles: the message at each opening, the names as headers", cuatroColumnas, tres,
         {QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti"), QStringLiteral("val_enti")},
         tres + QStringList{QStringLiteral("val_enti")},
         {falta, falta}},
        {"no titles: the names", kConsulta, {},
         {QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")},
         {QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlg.clear();
        campo.setTag(0);
        campo.SQLConsulta() = c.lines;
        campo.Titulos() = c.titles;
        QStringList headers, items, messages;
        mostrar([&](TCaptura *d) {
            headers = cabeceras(d->DBGrid1);
            items = d->CmbCampos->Items();
            // Read before the dialog is closed, so these are the messages of the opening alone.
            messages = dlg.texts();
            d->BitBtn2->click();
        });
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(messages, c.messages);
    }
}
