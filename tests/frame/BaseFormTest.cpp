/*
 * Runs the base report form as a real window and checks its layout, size caps, wrapping menu,
 * focus, hints, about box, help, server calls and preview. The tests drive it through clicks, key
 * events and resizes, then read its public members. Much of the state lies outside the form, in
 * Application::instance() and in globals such as gStPrograma and gHAdmonTareas, so several tests
 * reset what they set before ending. Where a modal window would block, a zero timer is queued
 * first, so that it fires inside the window's own event loop, looks around and closes it.
 */
#include "FormaSinIngreso.h"
#include "support/FakeServer.h"
#include "support/SuiteHomeGuard.h"

#include "frame/ModuleState.h"
#include "frame/TfrmFormaReporte.h"
#include "platform/core/Exception.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBText.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TFrmGnAcerc.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZListComponents.h"
#include "platform/ui/TZLngDefi.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "platform/ui/WrappingMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pramix;

namespace {

// Counts the show handler's runs.
class CountingForm : public TfrmFormaReporte {
public:
    int shows = 0;
    // The base handler is not called, so a run does nothing but count.
    void FormCreate(QObject *) override { ++shows; }
};

} // namespace

TEST(BaseForm, WindowHasTheLayoutsComponents)
{
    FormaSinIngreso form;
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QList<QAction *> top = form.MnPrincipal->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&Archivo"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("E&xportar"));
    // A blank item of 64 spaces stands between the export menu and the engine line. The test fixes
    // its exact length, so changing the gap means changing this.
    EXPECT_EQ(top[2]->text(), QString(64, QLatin1Char(' ')));
    EXPECT_EQ(top[2]->objectName(), QStringLiteral("Vacio01"));
    EXPECT_EQ(top[3]->objectName(), QStringLiteral("InfoBde"));
    // The engine line is empty at first; MostrarInfoMotor fills it later.
    EXPECT_TRUE(top[3]->text().isEmpty());

    QStringList exportItems;
    for (QAction *a : form.Exportar1->actions())
        exportItems << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(exportItems, (QStringList{QStringLiteral("Texto1=Texto"), QStringLiteral("Dbase1=Dbase"),
                                        QStringLiteral("Paradox1=Paradox")}));
    QStringList popup;
    for (QAction *a : form.PpMGrilla->actions())
        popup << a->text();
    EXPECT_EQ(popup, (QStringList{QStringLiteral("Color Foco"), QStringLiteral("Desactivar Colores"),
                                  QStringLiteral("Colores Default"), QStringLiteral("Color Fila A"),
                                  QStringLiteral("Color Fila B")}));

    // Status bar panels left to right.
    QStringList panels;
    QList<Panel *> found = form.PnlStatus->findChildren<Panel *>();
    std::sort(found.begin(), found.end(), [](Panel *a, Panel *b) { return a->x() < b->x(); });
    form.resize(900, 600);
    form.show();
    // The panels are fetched and sorted again because their x positions are settled only once the
    // form has its size and is shown. findChildren follows the object tree, not the screen, so
    // without the sort the names could come in another order.
    found = form.PnlStatus->findChildren<Panel *>();
    std::sort(found.begin(), found.end(), [](Panel *a, Panel *b) { return a->x() < b->x(); });
    for (Panel *p : found)
        panels << p->objectName();
    EXPECT_EQ(panels, (QStringList{QStringLiteral("PnlHint"), QStringLiteral("pnlEmpresa"),
                                   QStringLiteral("pnlUsuario"), QStringLiteral("pnlPrograma"),
                                   QStringLiteral("pnlMotor")}));
    EXPECT_TRUE(form.PnlHint->font().italic());
    EXPECT_EQ(form.PnlHint->caption(), TfrmFormaReporte::TextoAviso());

    EXPECT_EQ(form.ImgPramix->toolTip(), QStringLiteral("Acerca de PramiX"));
    EXPECT_EQ(form.BitBtnAyuda->text(), QStringLiteral("Ay&uda"));
    EXPECT_EQ(form.BitBtnCancelar->toolTip(), QStringLiteral("Cancelar Proceso"));
    // Checked after show(), since before it isVisible() is false for every child and would prove
    // nothing.
    EXPECT_FALSE(form.BitBtnAyuda->isVisible());
    EXPECT_FALSE(form.BitBtnCancelar->isVisible());
    EXPECT_EQ(form.DBGFrm->ColorFilaA(), clWhite);
    EXPECT_EQ(form.DBGFrm->ColorFilaB(), clWhite);
    EXPECT_EQ(form.DBGFrm->ColorFoco(), clBlue);
    // Looked up by object name and as plain QObject, so the list can mix widgets with actions and
    // other objects. A renamed component fails here even if its member still exists.
    for (const char *name : {"cmbEmpresa", "DBGFrm", "BitBtnPrelimin", "BitBtnImprimir", "NotasPramix", "ImgPramix",
                             "EdtTitulo", "ApplicationEvents", "PresentacinPreliminar1", "Imprimir1"})
        EXPECT_NE(form.findChild<QObject *>(QLatin1String(name)), nullptr) << name;
}

TEST(BaseForm, FillsItsParentWithinTheCaps)
{
    QWidget host;
    host.resize(1000, 700);
    auto *form = new FormaSinIngreso;
    form->setParent(&host);
    host.show();
    // With no caps set yet, the form takes the whole of its parent's area.
    EXPECT_EQ(form->geometry(), host.rect());

    // The expected caps are 18 less than alto and 2 less than ancho: 600 and 800 give 582 and 798.
    // When the result is zero (18 and 2) or negative (10 - 18 = -8), the limit becomes
    // QWIDGETSIZE_MAX, which is Qt's value for no maximum. One form serves all rows in order, so
    // the third row must also lift the caps left by the second.
    struct Case {
        const char *name;
        int alto, ancho; // ancho < 0: CambiarAltura only
        int maxHeight, maxWidth;
    } cases[] = {
        {"height cap", 600, -1, 582, QWIDGETSIZE_MAX},
        {"both caps", 600, 800, 582, 798},
        {"zero removes the caps", 18, 2, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX},
        {"negative removes the caps", 10, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A negative ancho marks a call that sets the height alone; the width limit must then stay
        // at Qt's maximum.
        if (c.ancho < 0)
            form->CambiarAltura(c.alto);
        else
            form->CambiarTamano(c.alto, c.ancho);
        EXPECT_EQ(form->maximumHeight(), c.maxHeight);
        EXPECT_EQ(form->maximumWidth(), c.maxWidth);
        // The host is 1000 by 700, so the form gets the smaller of host and cap: 582 high under
        // the first cap, and the full 700 once it is lifted.
        EXPECT_EQ(form->height(), qMin(700, c.maxHeight));
        EXPECT_EQ(form->width(), qMin(1000, c.maxWidth));
    }

    // Sets caps of 582 and 798 again, then shrinks the host below both. The form must follow down
    // to exactly 700 by 500, so a cap is an upper limit and not a fixed size.
    form->CambiarTamano(600, 800);
    host.resize(700, 500);
    EXPECT_EQ(form->size(), QSize(700, 500));
}

namespace {

// The visible row of the main menu that shows the item whole, or none: Qt's own menu bar keeps
// what does not fit behind its overflow button.
QMenuBar *filaQueMuestra(QWidget &form, QAction *item)
{
    for (QMenuBar *fila : form.findChildren<QMenuBar *>()) {
        // Hidden bars are passed over, since one may hold the item without showing it.
        if (!fila->isVisible() || !fila->actions().contains(item))
            continue;
        const QRect r = fila->actionGeometry(item);
        // The item's rectangle is in the bar's coordinates. It is mapped to the form as well,
        // because a bar wider than the window could contain the item whole while the window cuts
        // it off.
        const QRect enForma(fila->mapTo(&form, r.topLeft()), r.size());
        // An empty rectangle means that the bar has given the item no place.
        if (!r.isEmpty() && fila->rect().contains(r) && form.rect().contains(enForma))
            return fila;
    }
    return nullptr;
}

} // namespace

TEST(BaseForm, MenuBarWrapsItsItemsSoTheEngineLineShows)
{
    // filas is the number of rows expected at that width. The first and last cases use the same
    // texts, so only the width, 693 against 1400, takes the menu from two rows to one.
    const struct {
        const char *name;
        int ancho;
        QString motor, base, servidor;
        int filas;
    } cases[] = {
        {"the parameter window's width", 693, QStringLiteral("PG"), QStringLiteral("NOMINA"), QStringLiteral("SRV1"), 2},
        {"a long engine line", 693, QStringLiteral("SQLITE"), QStringLiteral("demo-ingreso.sqlite"),
         QStringLiteral("localhost"), 2},
        {"wide enough for one row", 1400, QStringLiteral("PG"), QStringLiteral("NOMINA"), QStringLiteral("SRV1"), 1},
    };
    gStProtocolo = QStringLiteral("DCOM");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormaSinIngreso form;
        form.resize(c.ancho, 544);
        form.show();
        // The login writes the engine line while the window is already up.
        form.MostrarInfoMotor(c.motor, c.base, c.servidor);
        // Lets pending layout events run, so that the geometry read below already reflects the new
        // engine text.
        QApplication::processEvents();

        // Collects each bar once, in the order in which the menu's items are met. With two rows,
        // the items of the second find their bar already in the list after the first of them.
        QList<QMenuBar *> filas;
        for (QAction *item : form.MnPrincipal->actions()) {
            QMenuBar *fila = filaQueMuestra(form, item);
            // ASSERT, because a null bar added to the list would be dereferenced further down.
            ASSERT_NE(fila, nullptr) << item->objectName().toStdString() << " is not shown whole";
            if (!filas.contains(fila))
                filas.append(fila);
        }
        EXPECT_EQ(filas.size(), c.filas);
        // Row after row, left to right, the items keep their order.
        QList<QAction *> enOrden;
        // Starts below any valid position, so a first row at y = 0 passes the strict comparison.
        int arriba = -1;
        for (QMenuBar *fila : filas) {
            const int y = fila->mapTo(&form, QPoint(0, 0)).y();
            EXPECT_GT(y, arriba);
            arriba = y;
            enOrden += fila->actions();
        }
        // The rows joined together must equal the menu's own list, which rules out a lost,
        // repeated or moved item.
        EXPECT_EQ(enOrden, form.MnPrincipal->actions());
        // The engine line is the menu's last item, so it must be whole on the bottom row.
        EXPECT_EQ(filaQueMuestra(form, form.InfoBde), filas.last());
        EXPECT_LE(filas.last()->geometry().bottom(), form.cmbEmpresa->mapTo(&form, QPoint(0, 0)).y())
            << "the rows push the heading down";
    }
}

TEST(BaseForm, ShowHandlerRunsOnTheFirstShowOnly)
{
    QWidget host;
    auto *form = new CountingForm;
    form->show();
    // Changing the parent hides a widget in Qt, so the form is really shown a second time when the
    // host appears. The handler must still have run once only.
    form->setParent(&host); // as the host embeds it
    form->show();
    host.show();
    EXPECT_EQ(form->shows, 1);
}

TEST(BaseForm, ModalWindowsDisableTheFormAndItsGridThenRestoreThem)
{
    FormaSinIngreso form;
    form.show();
    // The grid's own disabled state must outlive the modal window. Restoring it by simply enabling
    // everything would fail the last check of this part.
    form.DBGFrm->setEnabled(false); // as the parameter state leaves it

    // Both start as true, so only a reading taken while the dialog is open can make them false.
    bool formDuring = true, gridDuring = true;
    QDialog dialog;
    // Queued before exec(), which does not return until the dialog closes. The timer fires in the
    // dialog's loop, notes both states and then ends it with accept().
    QTimer::singleShot(0, &dialog, [&] {
        formDuring = form.isEnabled();
        gridDuring = form.DBGFrm->isEnabled();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_FALSE(formDuring);
    EXPECT_FALSE(gridDuring);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.DBGFrm->isEnabled()) << "the grid was disabled before the modal window";

    // The second half starts from an enabled grid and uses showMessage with scripted dialogs, so
    // both must be enabled when the call returns.
    form.DBGFrm->setEnabled(true);
    ScriptedDialogs dlg;
    ScopedDialogs scope(dlg);
    showMessage(QStringLiteral("x"));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.DBGFrm->isEnabled());
}

TEST(BaseForm, TabMovesInsideTheFormAndTheGridKeepsIt)
{
    QWidget host;
    auto *before = new QLineEdit(&host);
    before->setObjectName(QStringLiteral("host edit"));
    auto *form = new FormaSinIngreso(&host);
    auto *layout = new QVBoxLayout(form->PnlCuerpo);
    auto *a = new QLineEdit(form->PnlCuerpo);
    auto *b = new QLineEdit(form->PnlCuerpo);
    layout->addWidget(a);
    layout->addWidget(b);
    host.resize(900, 700);
    host.show();
    // Keyboard focus is given only within the active window, so without this focusWidget() could
    // not be relied on below.
    QApplication::setActiveWindow(&host);

    // Two rows by two columns give Tab a neighbouring cell to move to.
    auto model = new QStandardItemModel(2, 2, form);
    form->DBGFrm->setModel(model);

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);
    // Shift+Tab arrives in Qt as Key_Backtab with the shift modifier, not as Key_Tab.
    QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), a);
    // Backwards from the form's first control wraps inside the form, never to the host.
    form->cmbEmpresa->setFocus();
    // The host's own edit was created first and would be a natural target for moving backwards.
    // Focus must land on some control inside the form instead; which one is left open.
    QTest::keyClick(form->cmbEmpresa, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), before);

    // Other keys pass unchanged.
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("ab"));
    EXPECT_EQ(a->text(), QStringLiteral("ab"));

    // Tab inside the grid moves between its cells.
    form->DBGFrm->setFocus();
    form->DBGFrm->setCurrentIndex(model->index(0, 0));
    // From cell (0, 0), Tab must select (0, 1) while the grid keeps the focus, unlike in the edits
    // above, where it moves to the next control.
    QTest::keyClick(form->DBGFrm, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->DBGFrm);
    EXPECT_EQ(form->DBGFrm->currentIndex(), model->index(0, 1));
}

TEST(BaseForm, HintsInTheStatusBar)
{
    TfrmFormaReporte form;
    form.BitBtnPrelimin->setToolTip(QStringLiteral("Presentación"));

    QEvent enter(QEvent::Enter);
    // The event is sent straight to the button, so the test does not depend on where the mouse
    // pointer is.
    QApplication::sendEvent(form.BitBtnPrelimin, &enter);
    EXPECT_EQ(form.PnlHint->caption(), QStringLiteral("Presentación"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.BitBtnPrelimin, &leave);
    // Leaving brings back the standing notice rather than a blank panel.
    EXPECT_EQ(form.PnlHint->caption(), TfrmFormaReporte::TextoAviso());

    // A control with an empty hint leaves the panel as it was.
    form.PnlHint->setCaption(QStringLiteral("antes"));
    // The panel holds a text that is neither a hint nor the notice, so any write to it would show.
    QApplication::sendEvent(form.BitBtnImprimir, &enter);
    EXPECT_EQ(form.PnlHint->caption(), QStringLiteral("antes"));

    // The application's hint event, once installed.
    form.AsignarEventosAplicacion();
    // No control is involved here: the text travels from the application to the panel through the
    // handlers installed just before.
    Application::instance().setHint(QStringLiteral("desde la aplicación"));
    EXPECT_EQ(form.PnlHint->caption(), QStringLiteral("desde la aplicación"));
}

TEST(BaseForm, AboutBoxGetsTheSixTextsAndIsFreed)
{
    TfrmFormaReporte form;
    // The six texts come from three places: the title from NotasPramix, the program and client
    // data from globals, and the server data from members of the form. All six differ, so two
    // swapped labels would be noticed.
    form.NotasPramix->setTituloForma(QStringLiteral("Reporte Desprendible Quiroval"));
    gStPrograma = QStringLiteral("ZNmTalqo");
    gStFechaCliente = QStringLiteral("30/07/2020 10:00");
    gStVersionCliente = QStringLiteral("5.2");
    form.gStSvrDate = QStringLiteral("01/08/2020");
    form.gStSvrVersion = QStringLiteral("7.1");
    Application::instance().setCursor(Cursor::HourGlass);

    QStringList texts;
    // Runs while the about box is open. The failing ASSERT leaves only this lambda, so texts would
    // stay empty and the comparison after it would fail too.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<TFrmGnAcerc *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about, FrmGnAcerc);
        texts = QStringList{about->LblTitulo->text(),         about->LblPrograma->text(),
                            about->LblFechaCliente->text(),   about->LblVersionCliente->text(),
                            about->LblFechaServidor->text(),  about->LblVersionServidor->text()};
        about->accept();
    });
    // Emits the image's click signal directly. It returns only after the box has been accepted, so
    // the texts are already filled in on the next line.
    form.ImgPramix->clicked();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Reporte Desprendible Quiroval"), QStringLiteral("ZNmTalqo"),
                                  QStringLiteral("30/07/2020 10:00"), QStringLiteral("5.2"),
                                  QStringLiteral("01/08/2020"), QStringLiteral("7.1")}));
    // The global pointer equalled the open box a moment ago; it must not be left pointing to it
    // after closing.
    EXPECT_EQ(FrmGnAcerc, nullptr);
    EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    // These are globals, so they would otherwise carry over into later tests.
    gStPrograma.clear();
    gStFechaCliente.clear();
    gStVersionCliente.clear();
}

TEST(BaseForm, RunTimeComponentListLivesWithTheForm)
{
    auto *form = new TfrmFormaReporte;
    ASSERT_NE(gRntmComps, nullptr);
    // ASSERT, since Items(0) is read next. Creating the form alone must have put exactly one
    // component in the list.
    ASSERT_EQ(gRntmComps->Count(), 1);
    auto *lng = qobject_cast<TZLngDefi *>(gRntmComps->Items(0));
    ASSERT_NE(lng, nullptr);
    EXPECT_EQ(lng->objectName(), QStringLiteral("ZLngDefiPramix"));
    // With the form as its QObject parent, the component is deleted along with it.
    EXPECT_EQ(lng->parent(), form);
    delete form;
    // The global list goes with the form and its pointer is cleared, so code that runs with no
    // form alive must allow for null.
    EXPECT_EQ(gRntmComps, nullptr);
}

TEST(BaseForm, TaskManagerWindowIsBroughtForwardWhenThereIsOne)
{
    TfrmFormaReporte form;
    form.MostrarAdmonTareas(&form); // no window: nothing happens

    QWidget tasks;
    tasks.showMinimized();
    // The global holds a window identifier, not a pointer. winId() makes Qt create the native
    // window if there is none yet.
    gHAdmonTareas = tasks.winId();
    form.MostrarAdmonTareas(&form);
    EXPECT_FALSE(tasks.isMinimized());
    // Reset while the window still exists, so that no later test uses the identifier of a
    // destroyed one.
    gHAdmonTareas = 0;
}

TEST(BaseForm, CancelClosesTheForm)
{
    FormaSinIngreso form;
    form.show();
    // click() works on a button that is enabled even when it is not visible, so this does not need
    // the button on screen.
    form.BitBtnCancelar->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(BaseForm, HelpFromTheSuitesHelpFile)
{
    test::SuiteHomeGuard suite;
    TfrmFormaReporte form;
    ScriptedDialogs dlg;
    ScopedDialogs scope(dlg);
    gStPrograma = QStringLiteral("ZNmTalqo");
    QString openedFile;
    // Starts at -1 so that the expected context of 0 proves that the handler was called.
    int openedContext = -1;
    // The handler holds references to the two locals above, so it must be removed before they go
    // out of scope.
    Application::instance().setHelpHandler([&](const QString &file, int context) {
        openedFile = file;
        openedContext = context;
    });
    const QString helpIni = suite.version(QStringLiteral("help.ini"));

    // Either message or file is filled in, never both, and an empty message marks the successful
    // row. The last row writes its section and key in lower case, yet it must serve the module
    // that the message above it calls NM, so the lookup may not depend on case.
    struct Case {
        const char *name;
        const char *content; // nullptr: no file
        QString message;
        QString file;
    } cases[] = {
        {"no help file", nullptr,
         QStringLiteral("Archivo ") + helpIni + QStringLiteral("\rNo Existe en el Disco Duro!!"), {}},
        {"no key for the module", "[AYUDAS]\nXY=otro.chm\n",
         QStringLiteral("No Existe Seccion en Archivo ") + helpIni + QStringLiteral("\rPara Modulo NM"), {}},
        {"the module's help file", "[ayudas]\nnm=/opt/ayuda/nomina.html\n", {}, QStringLiteral("/opt/ayuda/nomina.html")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous run or row, so the nullptr row really finds none.
        QFile::remove(helpIni);
        if (c.content)
            suite.writeFile(QStringLiteral("Version/help.ini"), c.content);
        dlg.clear();
        openedFile.clear();
        // The cursor must be back to default after all three outcomes, including the two that end
        // in a message.
        Application::instance().setCursor(Cursor::HourGlass);
        form.BitBtnAyuda->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dlg.shown().isEmpty());
            EXPECT_EQ(openedFile, c.file);
            EXPECT_EQ(openedContext, 0);
        } else {
            ASSERT_EQ(dlg.shown().size(), 1);
            EXPECT_EQ(dlg.shown()[0].text, c.message);
            EXPECT_EQ(dlg.shown()[0].icon, MessageIcon::Information);
            EXPECT_TRUE(openedFile.isEmpty());
        }
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    }
    Application::instance().setHelpHandler(nullptr);
    gStPrograma.clear();
}

TEST(BaseForm, ServerComponentsAndRemoteFunctions)
{
    // Registers the fake under the very name that SetServerName is given below; the two must match
    // for the form to reach it.
    pramix::test::FakeServerRegistration fake(QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    // One company row. The value "CAFANDINA " ends in a blank so that the label check below also
    // proves that trailing blanks are cut.
    fake.server().setRows(QStringLiteral("DtsGnEmpre"),
                          pramix::test::makeTable({FieldDef(QStringLiteral("COD_EMPR"), ftSmallint),
                                                   FieldDef(QStringLiteral("INI_EMPR"), ftString, 10),
                                                   FieldDef(QStringLiteral("NOM_EMPR"), ftString, 80),
                                                   FieldDef(QStringLiteral("BMP_REPO"), ftBlob),
                                                   FieldDef(QStringLiteral("NIT_EMPR"), ftFloat),
                                                   FieldDef(QStringLiteral("PAI_EMPR"), ftSmallint)},
                                                  {{Variant(7), Variant(QStringLiteral("CAFANDINA ")),
                                                    Variant(QStringLiteral("Comercializadora")), Variant::null(),
                                                    Variant(900123456.0), Variant(1)}}));
    QList<Variant> received;
    // Argument 0 goes in, while 1 and 2 carry the result and the error text back. The incoming
    // values are copied first, because the next lines overwrite them in place.
    fake.server().setMethod(QStringLiteral("ZCalcular"), [&](std::span<Variant> args) {
        received = {args[0], args[1], args[2]};
        args[1] = Variant(QStringLiteral("respuesta"));
        args[2] = Variant(QStringLiteral("sin error"));
        return Variant(3);
    });

    TfrmFormaReporte form;
    form.DCOMCnction->SetServerName(QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    EXPECT_EQ(form.CdsGnEmpre->remoteServer(), form.DCOMCnction);
    EXPECT_EQ(form.CdsGnEmpre->providerName(), QStringLiteral("DtsGnEmpre"));
    // The field definitions are present before open(), so the six columns above must agree with
    // them.
    EXPECT_EQ(form.CdsGnEmpre->fieldDefs().size(), 6);
    // Set before open(), since the parameter travels with the request that open() sends.
    form.CdsGnEmpre->paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(7);
    form.CdsGnEmpre->open();
    EXPECT_EQ(form.dbtEmpresa->text(), QStringLiteral("CAFANDINA"));
    EXPECT_EQ(form.dbtEmpresa->parentWidget(), form.pnlEmpresa);
    // Opening must cost a single request, with the company code as its only parameter.
    ASSERT_EQ(fake.server().requests().size(), 1);
    EXPECT_EQ(fake.server().requests()[0].params.size(), 1);
    EXPECT_EQ(fake.server().requests()[0].params[0].name, QStringLiteral("PSM_COD_EMPR"));

    // Both variables start with old text, so the checks can tell that it is neither sent to the
    // server nor left behind. The call sends 5 with two emptied arguments, returns 3, and leaves
    // "respuesta" in out and "sin error" in error.
    Variant out(QStringLiteral("viejo"));
    QString error = QStringLiteral("viejo");
    EXPECT_EQ(form.ExecRemoteFunction(QStringLiteral("ZCalcular"), Variant(5), out, error), 3);
    EXPECT_EQ(VarToStr(out), QStringLiteral("respuesta"));
    EXPECT_EQ(error, QStringLiteral("sin error"));
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0].toInt(), 5);
    EXPECT_TRUE(received[1].isEmptyOrNull()) << "the out arguments go emptied";
    EXPECT_TRUE(VarToStr(received[2]).isEmpty());
    // A method that the server does not know ends in an exception, not in a return code.
    EXPECT_THROW(form.ExecRemoteFunction(QStringLiteral("NoExiste"), Variant(1), out, error), DatabaseError);

    EXPECT_EQ(form.DBQbe1->text(), QStringLiteral("&Selección"));
    EXPECT_EQ(form.DBQbe1->toolTip(), QStringLiteral("Selección y ordenamientos"));
    EXPECT_EQ(form.DBGFrm->dataSource(), form.DtsFrm);
}

TEST(BaseForm, PreviewHookTitlesTheReportsPreview)
{
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("minimo.json"));
    QFile f(layout);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A very small template, one page header with one text, is enough for a preview to open.
    f.write(R"({"name": "minimo", "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 20,
              "objects": [{"type": "text", "name": "T", "left": 0, "top": 0, "width": 60, "height": 6,
                           "text": "Hola"}]}]})");
    // Closing flushes the text to disk before loadTemplate reads the file by name.
    f.close();
    pramix::report::Report hooked, other;
    hooked.loadTemplate(layout);
    other.loadTemplate(layout);

    TfrmFormaReporte form;
    // The list may contain a null report, which must be passed over.
    form.BmAsignarRptPreview({&hooked, nullptr});
    // Set after the reports were assigned, so the preview must take the application's title when
    // it opens, not when the hook is installed.
    Application::instance().setTitle(QStringLiteral("Reporte Desprendible Quiroval"));

    QString title;
    Qt::WindowFlags flags;
    // Runs for each preview shown: it notes the title and window flags, then closes the preview so
    // that the test needs no user.
    const auto old = pramix::report::PreviewWindow::setShowHook([&](pramix::report::PreviewWindow &w) {
        title = w.windowTitle();
        flags = w.windowFlags();
        w.closePreview();
    });
    hooked.ShowReport(true);
    EXPECT_EQ(title, QStringLiteral("Reporte Desprendible Quiroval"));
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

    // title still holds the first preview's text here. If the show hook did not run for this
    // report, the comparison would therefore fail instead of passing unnoticed.
    other.ShowReport(true);
    EXPECT_NE(title, QStringLiteral("Reporte Desprendible Quiroval")) << "a report not given keeps its own preview";
    // The installed hook refers to locals of this test, so the previous one is put back before
    // they are gone.
    pramix::report::PreviewWindow::setShowHook(old);
}
