// The payslip parameter window on the payslip fixture database: its controls, the show handler,
// the two states, the validation of "Datos" and the entity name lookup.
#include "PayslipTestSupport.h"

#include "frame/ModuleState.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "platform/ui/TZsFecha.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <span>

using namespace pramix;
using namespace pramix::test;

namespace {

// The controls that the two states switch, as the states leave them.
const char *const kParametros[] = {
    "EdtFecInic",     "EdtFecTerm",     "EdtFecImpr",         "EdtSecuencial",  "EdtTipEnti",     "EdtCodEnti",
    "ZPField1",       "ChkBoxnom_norm", "ChkBoxnom_extr",     "ChkBoxnom_adic", "ChkBoxnom_cesa", "ChkBoxnom_prim",
    "ChkBoxnom_prix", "ChkBoxnom_vaca", "ChkBoxnom_defi",     "CBIncluirFijos", "ZsFecInic",      "ZsFecTerm",
    "ZsFecha1",       "RdGrpTablas",    "RdGrpOrden",         "ChcBoxConsignacion", "ChcBoxEfectivo",
    "ChcBoxDesprendible", "ChcBoxCheque"};
// These become enabled once "Datos" succeeds. No name appears in two of the three lists, so moving
// one here from kParametros changes the expected content of both states.
const char *const kDatos[] = {"DBGFrm", "BitBtnPrelimin", "BitBtnImprimir", "DBQbe1"};
// Enabled in both states, which is why nombres appends this list to either expectation. The two
// buttons have to stay usable in both, as click() on a disabled button does nothing.
const char *const kSiempre[] = {"EdtNomEnti", "ChckBxAgrupa", "ChckBxFiltrar", "RdGrpReporte", "BtnParametros",
                                "BtnDatos"};
// The edits whose colour follows the parameter state.
const char *const kEditsColoreados[] = {"EdtFecInic",    "EdtFecTerm", "EdtFecImpr", "EdtTitulo",
                                        "EdtSecuencial", "EdtTipEnti", "EdtCodEnti"};

// Keeps the module values that the form reads or writes.
struct ModuleStateGuard {
    // The initialisers copy the globals at the moment the guard is built, so it must exist before
    // anything that writes them.
    QString programa = gStPrograma;
    QString usuario = gStUsuario;
    bool tipoA = gBoUsuarioTipoA;
    // Puts the copies back however the test ends, including after a failed ASSERT, so the next
    // test starts from the same globals.
    ~ModuleStateGuard()
    {
        gStPrograma = programa;
        gStUsuario = usuario;
        gBoUsuarioTipoA = tipoA;
    }
};

// Starts from the settings in force and fixes the four fields that the literals in these tests
// depend on, such as "01/07/2024" read day first. The other fields keep their current values.
FormatSettings formatoPrueba()
{
    FormatSettings f = formatSettings();
    f.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    f.dateSeparator = u'/';
    f.decimalSeparator = u'.';
    f.thousandSeparator = u',';
    return f;
}

// GoogleTest builds a new fixture for each test, so every test gets its own modules and its own
// freshly shown window. The tests press the real buttons and then look at three places: the
// controls, the fields of m.dtm and the messages in errores.
class PayslipForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Open before the show, to see the show handler close it.
        m.dtm.QryNmContr->open();
        // Runs after the open above, so a closed query afterwards can only be the result of
        // showing the window.
        nuevaVentana();
    }

    // A window just shown, its errors collected.
    void nuevaVentana()
    {
        // Destroys the old window first. Assigning the new pointer directly would build the second
        // window while the first was still alive.
        form.reset();
        form = std::make_unique<TFrmNmTalqo>();
        // Showing the window runs the show handler, which binds the employees, writes the print
        // date and enters the parameter state.
        form->show();
        // After the show: the login installs its own hook. It finds no server here, which is not
        // these tests' matter.
        Application::instance().setOnException(
            [this](QObject *, std::exception_ptr e) { errores << exceptionMessage(e); }, form.get());
        // Drops whatever the show itself produced, so that messages, dialogs and server requests
        // are counted from the first action of the test.
        errores.clear();
        dialogs.clear();
        m.server.clearRequests();
    }

    // Finds a control by its object name, at any depth below the form. A missing name or a wrong
    // type records a failure and returns null, without ending the test.
    template <typename T = QWidget>
    T *control(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Parameters that pass every check: July 2024, Consignación, Normal, sequence 1, no entity.
    void llenarValidos()
    {
        // Sets only what a new window lacks. It relies on the initial values for the rest: data
        // source index 0, empty entity type and code 0. A test that has changed those keeps its
        // own values.
        form->EdtFecInic->setText(QStringLiteral("01/07/2024"));
        form->EdtFecTerm->setText(QStringLiteral("31/07/2024"));
        form->EdtFecImpr->setText(QStringLiteral("31/07/2024"));
        // Checks one payment form and one payroll type and leaves the other boxes alone, so boxes
        // checked earlier stay checked.
        form->ChcBoxConsignacion->setChecked(true);
        form->ChkBoxnom_norm->setChecked(true);
        form->EdtSecuencial->setText(QStringLiteral("1"));
    }

    // Names of the enabled controls, in the order of the three lists and not in window order.
    // isEnabled() is also false when a parent is disabled, so a control inside a disabled group
    // counts as disabled.
    QStringList habilitados()
    {
        QStringList out;
        for (const auto &list : {std::span<const char *const>(kParametros), std::span<const char *const>(kDatos),
                                 std::span<const char *const>(kSiempre)})
            for (const char *name : list)
                if (control(name)->isEnabled())
                    out << QLatin1String(name);
        return out;
    }

    // Joins lists in the order given. The result is compared with habilitados as an ordered list,
    // so callers must pass the lists in the order that habilitados walks them: kParametros,
    // kDatos, kSiempre.
    static QStringList nombres(std::initializer_list<std::span<const char *const>> lists)
    {
        QStringList out;
        for (auto list : lists)
            for (const char *name : list)
                out << QLatin1String(name);
        return out;
    }

    QStringList estadoParametros() { return nombres({kParametros, kSiempre}); }
    QStringList estadoDatos() { return nombres({kDatos, kSiempre}); }

    // Gives one "name=#rrggbb" entry per edit, so a mismatch shows which edit has the wrong
    // colour. For a disabled edit Qt reads the Disabled group of the palette, so the colour has to
    // be set for that group too.
    QStringList coloresEdits()
    {
        QStringList out;
        for (const char *name : kEditsColoreados)
            out << QLatin1String(name) + u'='
                       + control<QLineEdit>(name)->palette().color(QPalette::Base).name();
        return out;
    }

    // Must build the same text as coloresEdits. For QColor(233, 233, 233) the first entry is
    // "EdtFecInic=#e9e9e9".
    static QStringList coloresEsperados(const QColor &color)
    {
        QStringList out;
        for (const char *name : kEditsColoreados)
            out << QLatin1String(name) + u'=' + color.name();
        return out;
    }

    // Members are built from here downwards and destroyed in reverse. The scripted dialogs exist
    // before the object that refers to them, and the window is destroyed before the modules it is
    // bound to.
    ScriptedDialogs dialogs;
    ScopedDialogs scopedDialogs{dialogs};
    // Declared before m and form, so the test format is in force while they are built and until
    // after they are gone.
    FormatSettingsGuard formato{formatoPrueba()};
    // Taken before the window exists, because showing it overwrites gStPrograma.
    ModuleStateGuard estado;
    PayslipModules m{PayslipDb::sqlite()};
    // Created in nuevaVentana and not here, since several tests need more than one window.
    std::unique_ptr<TFrmNmTalqo> form;
    // Messages of the exceptions that reach the application hook, in order of arrival. A rejected
    // "Datos" is seen here.
    QStringList errores;
};

// Compares captions and initial values character by character, including the leading and trailing
// spaces, so a corrected spelling or a trimmed space in the form fails here.
TEST_F(PayslipForm, HasTheWindowAndTheControlsAsTheUserSeesThem)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("GESTION ADMON. DE REC. DE HUMANOS - Nómina - Reporte Desprendible Quiroval"));
    EXPECT_EQ(form->size(), QSize(693, 544));
    EXPECT_EQ(form->LblEncabezado->text(), QStringLiteral("PARAMETROS REPORTE"));
    EXPECT_EQ(form->NotasPramix->TituloForma(), QStringLiteral("Reporte Desprendible Quiroval"));
    EXPECT_EQ(form->NotasPramix->Forma(), QStringLiteral("FrmNmTalqo"));
    // Passes only when the label is both hidden and disabled.
    EXPECT_FALSE(form->LblTitulo->isVisible() || form->LblTitulo->isEnabled());
    // Hidden; the parameter state enables it with the other edits, where nobody reaches it.
    EXPECT_FALSE(form->EdtTitulo->isVisible());

    // Name, then what the user reads on it (the label beside an edit), then its value.
    struct Caso {
        const char *name;
        QString caption;
        QString value;
    };
    // Finds the caption of an edit through the buddy link of the labels, not by position. An edit
    // that no label points to gives "<no label>", which the table expects for EdtCodEnti and
    // EdtNomEnti.
    auto etiqueta = [this](const char *edit) {
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->buddy() && l->buddy()->objectName() == QLatin1String(edit))
                return l->text();
        return QStringLiteral("<no label>");
    };
    // Reduces the state of a control to text. A radio group gives its items and the selected
    // index, for instance "Prenomina|Acumulados @0"; no selection would read "@-1". Push buttons
    // and plain group boxes give an empty string.
    auto texto = [](QObject *o) -> QString {
        if (auto *e = qobject_cast<QLineEdit *>(o))
            return e->text();
        if (auto *r = qobject_cast<RadioGroup *>(o))
            return r->items().join(u'|') + QStringLiteral(" @%1").arg(r->itemIndex());
        if (auto *c = qobject_cast<QCheckBox *>(o))
            return c->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
        return QString();
    };
    // Caption that the control carries itself: the title of a group or the text of a button or
    // check box. Edits have none and go through etiqueta.
    auto titulo = [](QObject *o) -> QString {
        if (auto *g = qobject_cast<QGroupBox *>(o))
            return g->title();
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            return b->text();
        return QString();
    };
    // The values are those right after the show, so three edits are already filled: the print date
    // with today, the entity code with 0 and the entity name with TODAS.
    const Caso casos[] = {
        {"EdtFecInic", QStringLiteral("Desde "), QString()},
        {"EdtFecTerm", QStringLiteral("Hasta"), QString()},
        {"EdtFecImpr", QStringLiteral("Impresión"), DateToStr(Date())},
        {"RdGrpTablas", QStringLiteral("  Fuente Datos  "), QStringLiteral("Prenomina|Acumulados @0")},
        {"GrpBoxtip_nomi", QStringLiteral(" Tipos de Nómina "), QString()},
        {"ChkBoxnom_norm", QStringLiteral("Normal"), QStringLiteral("clear")},
        {"ChkBoxnom_extr", QStringLiteral("Extranómina"), QStringLiteral("clear")},
        {"ChkBoxnom_adic", QStringLiteral("Adicional"), QStringLiteral("clear")},
        {"ChkBoxnom_cesa", QStringLiteral("Cesantías"), QStringLiteral("clear")},
        {"ChkBoxnom_prim", QStringLiteral("Primas"), QStringLiteral("clear")},
        {"ChkBoxnom_prix", QStringLiteral("Primas Extralegales"), QStringLiteral("clear")},
        {"ChkBoxnom_vaca", QStringLiteral("Vacaciones"), QStringLiteral("clear")},
        {"ChkBoxnom_defi", QStringLiteral("Definitiva"), QStringLiteral("clear")},
        {"RdGrpOrden", QStringLiteral("  Ordenamiento  "),
         QStringLiteral("Identificación|Alfabetico|Centro de Pago|Centro Costo|Dependencia @0")},
        {"GrpBoxFormaPagoNomina", QStringLiteral(" Forma de Pago  "), QString()},
        {"ChcBoxConsignacion", QStringLiteral("Consignación"), QStringLiteral("clear")},
        {"ChcBoxEfectivo", QStringLiteral("Efectivo"), QStringLiteral("clear")},
        {"ChcBoxDesprendible", QStringLiteral("Desprendible"), QStringLiteral("clear")},
        {"ChcBoxCheque", QStringLiteral("Cheque"), QStringLiteral("clear")},
        {"EdtSecuencial", QStringLiteral("Secuencial Inicial:"), QString()},
        {"ChckBxAgrupa", QStringLiteral("Agrupacion de Conceptos "), QStringLiteral("clear")},
        {"ChckBxFiltrar", QStringLiteral("Filtrar Activos"), QStringLiteral("clear")},
        {"EdtTipEnti", QStringLiteral("Banco/Corporación:"), QString()},
        {"EdtCodEnti", QStringLiteral("<no label>"), QStringLiteral("0")},
        {"EdtNomEnti", QStringLiteral("<no label>"), QStringLiteral("TODAS")},
        {"CBIncluirFijos", QStringLiteral("Conceptos Fijos hacen parte del Salario"), QStringLiteral("clear")},
        {"BtnParametros", QStringLiteral("Párametros"), QString()},
        {"BtnDatos", QStringLiteral("Datos"), QString()},
        {"RdGrpReporte", QString(), QStringLiteral("Desprendibles|Listado Empleados|Consolidados Centro  @0")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // Looked up as QObject because the table mixes edits, groups, check boxes and buttons; the
        // casts in the lambdas then sort them out. A missing control is skipped so that the
        // remaining rows are still checked.
        QObject *o = control<QObject>(c.name);
        if (!o)
            continue;
        EXPECT_EQ(qobject_cast<QLineEdit *>(o) ? etiqueta(c.name) : titulo(o), c.caption);
        EXPECT_EQ(texto(o), c.value);
    }
    EXPECT_EQ(form->EdtSecuencial->toolTip(), QStringLiteral("Número de Secuencia del cheque o Comprobante"));
    EXPECT_TRUE(form->EdtFecImpr->isReadOnly());
    EXPECT_TRUE(form->EdtNomEnti->isReadOnly());
    for (const char *picker : {"ZsFecInic", "ZsFecTerm", "ZsFecha1"})
        EXPECT_EQ(control(picker)->toolTip(), QStringLiteral("Fecha")) << picker;
    EXPECT_EQ(form->ZPField1->toolTip(), QStringLiteral("Lupa"));
    EXPECT_EQ(form->RdGrpTablas->columns(), 2);
    EXPECT_EQ(form->RdGrpOrden->columns(), 2);
    EXPECT_EQ(form->RdGrpReporte->columns(), 3);

    EXPECT_EQ(form->ZPField1->Variables(),
              (QStringList{QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")}));
    EXPECT_EQ(form->ZPField1->Titulos(),
              (QStringList{QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nombre")}));
    EXPECT_EQ(form->ZPField1->Titulo(), QStringLiteral(" Lista de Entidades"));
    EXPECT_EQ(form->ZPField1->BaseDatos(), QStringLiteral("DBPramix"));
    EXPECT_EQ(form->ZPField1->Tag(), 0);
    EXPECT_EQ(form->DBQbe1->Tag(), 1);

    // The grid's columns and their headers, also while the employees are closed.
    QStringList columnas;
    // The show handler has closed the employee query, so these headers must come from the grid's
    // own column definitions. Columns 0 and 3, Identificación and Contrato, are read by index in
    // the selection test further down.
    for (int i = 0; i < form->DBGFrm->model()->columnCount(); ++i)
        columnas << form->DBGFrm->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(columnas.join(u'|'),
              QStringLiteral("Identificación|Nombres|Apellidos|Contrato|Indicador Actividad|Clase de Nómina|"
                             "Centro de Costo|Centro de Pago|Grupo Prototipos|Sueldo Basico|Concepto Fijo 1|"
                             "Concepto Fijo 2|Concepto Fijo 3|Codigo Interno|Cargo|Nivel 1|Nivel 2|Nivel 3|Nivel 4|"
                             "Nivel 5|Nivel 6|Nivel 7|Dependencia"));
}

// Walks Qt's focus chain once round from EdtFecInic without sending key presses, and reduces it to
// the named controls it passes.
TEST_F(PayslipForm, TabGoesThroughTheParametersInOrderPassingOverPickersLookupAndName)
{
    // Each stop of the focus chain, named by the control of the form it belongs to.
    const QStringList orden{QStringLiteral("EdtFecInic"),     QStringLiteral("EdtFecTerm"),
                            QStringLiteral("EdtFecImpr"),     QStringLiteral("RdGrpTablas"),
                            QStringLiteral("ChkBoxnom_norm"), QStringLiteral("ChkBoxnom_extr"),
                            QStringLiteral("ChkBoxnom_adic"), QStringLiteral("ChkBoxnom_cesa"),
                            QStringLiteral("ChkBoxnom_prim"), QStringLiteral("ChkBoxnom_prix"),
                            QStringLiteral("ChkBoxnom_vaca"), QStringLiteral("ChkBoxnom_defi"),
                            QStringLiteral("RdGrpOrden"),     QStringLiteral("ChcBoxConsignacion"),
                            QStringLiteral("ChcBoxEfectivo"), QStringLiteral("ChcBoxDesprendible"),
                            QStringLiteral("ChcBoxCheque"),   QStringLiteral("EdtSecuencial"),
                            QStringLiteral("ChckBxAgrupa"),   QStringLiteral("ChckBxFiltrar"),
                            QStringLiteral("EdtTipEnti"),     QStringLiteral("EdtCodEnti"),
                            QStringLiteral("CBIncluirFijos"), QStringLiteral("BtnParametros"),
                            QStringLiteral("BtnDatos"),       QStringLiteral("RdGrpReporte")};
    // Climbs from a widget to the nearest named control, because the focus may belong to an inner
    // widget such as a radio button of RdGrpTablas. The pickers, the lookup button and EdtNomEnti
    // are recognised although they are not in orden: if one became a tab stop it would appear in
    // paradas and fail the comparison. Widgets with no such owner give an empty name and are
    // ignored.
    auto duenio = [&](QWidget *w) -> QString {
        for (; w && w != form.get(); w = w->parentWidget())
            if (orden.contains(w->objectName()) || w->objectName() == u"EdtNomEnti" || w->objectName() == u"ZPField1"
                || w->objectName().startsWith(u"Zs"))
                return w->objectName();
        return QString();
    };
    QStringList paradas;
    QWidget *w = form->EdtFecInic;
    // The chain is circular, so the walk normally ends back at EdtFecInic. The limit of 1000 stops
    // it if the start is not met again.
    for (int i = 0; i < 1000 && w; ++i) {
        // focusPolicy() is a set of flags, so the test is for the tab bit and not for equality:
        // StrongFocus and WheelFocus contain it as well.
        if ((w->focusPolicy() & Qt::TabFocus) && form->isAncestorOf(w)) {
            const QString d = duenio(w);
            // Consecutive widgets of one owner count as one stop, so a radio group with five
            // buttons appears once. An owner met again later would be listed twice and fail.
            if (!d.isEmpty() && (paradas.isEmpty() || paradas.last() != d))
                paradas << d;
        }
        w = w->nextInFocusChain();
        if (w == form->EdtFecInic)
            break;
    }
    EXPECT_EQ(paradas, orden);
}

// Nothing has been clicked yet, so all of this is the work of the show handler.
TEST_F(PayslipForm, ShowHandlerBindsTheEmployeesWritesProgramAndPrintDateAndEntersTheParameterState)
{
    EXPECT_EQ(form->DtsFrm->dataSet(), m.dtm.QryNmContr);
    EXPECT_EQ(form->DBQbe1->Dataset(), m.dtm.QryNmContr);
    EXPECT_EQ(gStPrograma, QStringLiteral("ZNmTalqo"));
    EXPECT_EQ(form->EdtFecImpr->text(), FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date()));
    // SetUp opened this query before showing the window, so finding it closed proves that the
    // handler closes it.
    EXPECT_FALSE(m.dtm.QryNmContr->active());
    EXPECT_EQ(habilitados(), estadoParametros());
    EXPECT_EQ(coloresEdits(), coloresEsperados(toQColor(clWindow)));
}

TEST_F(PayslipForm, PrintDateWrittenAtShowIsReadAtDatosInTheFormatInForceThen)
{
    // A window shown under year-first dates, then the login's day-first format.
    {
        // The inner block limits the year-first format to the creation and show of the window.
        // When it ends, the guard puts the day-first format back, while the edit keeps the text
        // already written.
        FormatSettings f = formatoPrueba();
        f.shortDateFormat = QStringLiteral("yyyy/mm/dd");
        FormatSettingsGuard antes(f);
        nuevaVentana();
    }
    EXPECT_EQ(form->EdtFecImpr->text(), FormatDateTime(QStringLiteral("yyyy/mm/dd"), Date()));
    // Filled by hand because llenarValidos would overwrite the print date, which is what this test
    // is about. Everything else is valid, so the print date is the one thing that can be rejected.
    form->EdtFecInic->setText(QStringLiteral("01/07/2024"));
    form->EdtFecTerm->setText(QStringLiteral("31/07/2024"));
    form->ChcBoxConsignacion->setChecked(true);
    form->ChkBoxnom_norm->setChecked(true);
    form->EdtSecuencial->setText(QStringLiteral("1"));
    // A text such as "2024/07/31" is now read as dd/mm/yyyy, where 2024 is no day, so the
    // validation refuses it.
    form->BtnDatos->click();
    EXPECT_EQ(errores, QStringList{QStringLiteral("Formato de Fecha de Impresión No Válido")});
}

// Goes from parameters to data, to data again and back to parameters, looking at the enabled
// controls and the employee query on the way.
TEST_F(PayslipForm, DatosAndParametrosSwitchControlsColoursAndTheEmployees)
{
    llenarValidos();
    form->BtnDatos->click();
    ASSERT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_EQ(habilitados(), estadoDatos());
    EXPECT_EQ(coloresEdits(), coloresEsperados(QColor(233, 233, 233)));
    EXPECT_FALSE(m.dtm.QryNmContr->active()) << "waits for the user's selection";

    // The selection opens the employees; "Datos" again validates and rebuilds, closing them.
    form->DBQbe1->SeleccionarTodo();
    EXPECT_TRUE(m.dtm.QryNmContr->active());
    // The button belongs to kSiempre, so it can be pressed again without going back to the
    // parameters.
    form->BtnDatos->click();
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_FALSE(m.dtm.QryNmContr->active());
    EXPECT_EQ(habilitados(), estadoDatos());

    // Opens the employees again; otherwise the query would already be closed and the check after
    // "Parametros" would show nothing.
    form->DBQbe1->SeleccionarTodo();
    form->BtnParametros->click();
    EXPECT_EQ(habilitados(), estadoParametros());
    EXPECT_EQ(coloresEdits(), coloresEsperados(toQColor(clWindow)));
    EXPECT_FALSE(m.dtm.QryNmContr->active());
    // The menu items bound to the report stay as they were.
    EXPECT_TRUE(form->PresentacinPreliminar1->isEnabled());
    EXPECT_TRUE(form->Imprimir1->isEnabled());
}

// Follows one full set of parameters from the controls to the module fields, from there to the
// SQL, and finally to the rows in the grid. The values chosen differ from the initial ones, so a
// field that is not written shows up.
TEST_F(PayslipForm, DatosStoresTheParametersBuildsTheEmployeeQueryAndTheSelectionShowsThem)
{
    ModuleStateGuard guard;
    gBoUsuarioTipoA = false;
    // Changed after the window was shown, so "120,75" below is accepted only if the sequence is
    // read with the separator in force at the click. The formato member restores the setting.
    formatSettings().decimalSeparator = u',';
    // A start after the end passes: nothing compares them.
    form->EdtFecInic->setText(QStringLiteral("31/07/2024"));
    form->EdtFecTerm->setText(QStringLiteral("01/07/2024"));
    form->EdtFecImpr->setText(QStringLiteral("05/08/2024"));
    form->RdGrpTablas->setItemIndex(1);
    form->ChcBoxConsignacion->setChecked(true);
    form->ChcBoxCheque->setChecked(true);
    form->ChkBoxnom_norm->setChecked(true);
    form->ChkBoxnom_vaca->setChecked(true);
    form->EdtSecuencial->setText(QStringLiteral("120,75"));
    form->CBIncluirFijos->setChecked(true);
    form->ChckBxAgrupa->setChecked(true);
    form->RdGrpOrden->setItemIndex(3);
    // The type has to be written before the code, because changing the type empties the code edit.
    form->EdtTipEnti->setText(QStringLiteral("BAN"));
    form->EdtCodEnti->setText(QStringLiteral("7"));

    form->BtnDatos->click();
    ASSERT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    const TDtmNmRddnp &d = m.dtm;
    EXPECT_EQ(d.gDtFecInic, fecha(2024, 7, 31));
    EXPECT_EQ(d.gDtFecFina, fecha(2024, 7, 1));
    EXPECT_EQ(d.gDtFecImpr, fecha(2024, 8, 5));
    EXPECT_EQ(d.gStNomTabl, QStringLiteral("nm_acumu"));
    // The letters follow the boxes: Consignación gives G and Cheque gives C. The quotes and the
    // comma are part of the stored text, which goes unchanged into the IN (...) condition below.
    EXPECT_EQ(d.gStForPago, QStringLiteral("'G', 'C'"));
    EXPECT_EQ(d.gStTipNomi, QStringLiteral("'N', 'V'"));
    // 120.75 is exact in binary, so comparing with EXPECT_EQ needs no tolerance.
    EXPECT_EQ(d.gExSecuenc, 120.75L);
    EXPECT_TRUE(d.gBoIncFijo);
    EXPECT_TRUE(d.gBoAgrupar);
    EXPECT_FALSE(d.gBoActivos);
    EXPECT_EQ(d.gStTipEnti, QStringLiteral("BAN"));
    EXPECT_EQ(d.gSmCodEnti, 7);
    EXPECT_EQ(d.gSmNoOrden, 3);

    const QStringList lineas = d.QryNmContr->SQL().lines();
    // Ten lines of fixed text, the count the query keeps when "Datos" fails, plus the two
    // conditions checked next. It is an ASSERT because the following lines index into the list.
    ASSERT_EQ(lineas.size(), 12);
    EXPECT_EQ(lineas[10], QStringLiteral("  AND FOR_PAGO IN ('G', 'C')"));
    EXPECT_EQ(lineas[11], QStringLiteral("  AND A.COD_EMPR = 7"));
    // The selection control must start from the query just built; with an older text it would
    // ignore the conditions above.
    EXPECT_EQ(form->DBQbe1->TextoBase(), d.QryNmContr->commandText());
    EXPECT_FALSE(form->DBQbe1->SinRestriccion());

    // The selection: the contracts of company 7 paid by Consignación or Cheque.
    form->DBQbe1->SeleccionarTodo();
    // Each row becomes identification and contract, as in "1001 C1", taken from columns 0 and 3.
    QStringList filas;
    QAbstractItemModel *modelo = form->DBGFrm->model();
    for (int r = 0; r < modelo->rowCount(); ++r)
        filas << modelo->index(r, 0).data().toString() + u' ' + modelo->index(r, 3).data().toString();
    // Sorted so that the comparison concerns which contracts appear and not their order on screen.
    filas.sort();
    EXPECT_EQ(filas, (QStringList{QStringLiteral("1001 C1"), QStringLiteral("1003 C4")}));
    EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identificación"));
}

// The two lists have separate alphabets: 'D' is Desprendible among the payment forms and
// Definitiva among the payroll types, and 'E' and 'C' are shared in the same way. Each case
// therefore checks both lists. The position in a list is fixed by the box, not by when it was
// checked.
TEST_F(PayslipForm, CodeListsFollowTheCheckBoxesInTheirOrder)
{
    struct Caso {
        const char *name;
        QStringList boxes;
        const char *formas;
        const char *tipos;
    } casos[] = {
        {"one of each", {QStringLiteral("ChcBoxDesprendible"), QStringLiteral("ChkBoxnom_defi")}, "'D'", "'D'"},
        {"checked out of order, listed in order",
         {QStringLiteral("ChcBoxCheque"), QStringLiteral("ChcBoxEfectivo"), QStringLiteral("ChkBoxnom_prix"),
          QStringLiteral("ChkBoxnom_extr")},
         "'E', 'C'", "'E', 'X'"},
        {"all",
         {QStringLiteral("ChcBoxConsignacion"), QStringLiteral("ChcBoxEfectivo"), QStringLiteral("ChcBoxDesprendible"),
          QStringLiteral("ChcBoxCheque"), QStringLiteral("ChkBoxnom_norm"), QStringLiteral("ChkBoxnom_extr"),
          QStringLiteral("ChkBoxnom_adic"), QStringLiteral("ChkBoxnom_cesa"), QStringLiteral("ChkBoxnom_prim"),
          QStringLiteral("ChkBoxnom_prix"), QStringLiteral("ChkBoxnom_vaca"), QStringLiteral("ChkBoxnom_defi")},
         "'G', 'E', 'D', 'C'", "'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // All cases share one window, and the previous one left it in the data state, so the
        // parameters have to be enabled again first.
        form->BtnParametros->click();
        llenarValidos();
        // Sets every payment and payroll box to exactly what the case lists, which also clears the
        // two that llenarValidos checked. The prefixes leave out ChckBxAgrupa, ChckBxFiltrar and
        // CBIncluirFijos, as those feed neither list.
        for (QCheckBox *b : form->findChildren<QCheckBox *>())
            if (b->objectName().startsWith(u"ChkBoxnom") || b->objectName().startsWith(u"ChcBox"))
                b->setChecked(c.boxes.contains(b->objectName()));
        form->BtnDatos->click();
        EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
        EXPECT_EQ(m.dtm.gStForPago, QLatin1String(c.formas));
        EXPECT_EQ(m.dtm.gStTipNomi, QLatin1String(c.tipos));
        // Keeps a message from one case out of the checks of the next.
        errores.clear();
    }
}

// Each case but the first starts from valid parameters and spoils one thing, so the message
// identifies the check that refused it. The first leaves the window as shown, with several
// parameters missing, and must still report just the start date.
TEST_F(PayslipForm, DatosStopsAtTheFirstInvalidParameterAndKeepsTheParameterState)
{
    using Preparar = std::function<void(TFrmNmTalqo &)>;
    struct Caso {
        const char *name;
        bool validos; // start from parameters that pass
        // Runs after llenarValidos, so whatever it sets wins.
        Preparar preparar;
        const char *mensaje;
    } casos[] = {
        {"the initial values: empty start date", false, [](TFrmNmTalqo &) {},
         "Formato de Fecha de Inicial No Válido"},
        {"start date not a date", true, [](TFrmNmTalqo &f) { f.EdtFecInic->setText(QStringLiteral("32/07/2024")); },
         "Formato de Fecha de Inicial No Válido"},
        {"end date empty", true, [](TFrmNmTalqo &f) { f.EdtFecTerm->clear(); }, "Formato de Fecha de Final No Válido"},
        {"print date not a date", true, [](TFrmNmTalqo &f) { f.EdtFecImpr->setText(QStringLiteral("hoy")); },
         "Formato de Fecha de Impresión No Válido"},
        {"no data source chosen", true, [](TFrmNmTalqo &f) { f.RdGrpTablas->setItemIndex(-1); },
         "Fuente de Datos No Válida"},
        {"no payment form", true, [](TFrmNmTalqo &f) { f.ChcBoxConsignacion->setChecked(false); },
         "No Ha Seleccionado Forma de Pago de Nómina"},
        {"no payroll type", true, [](TFrmNmTalqo &f) { f.ChkBoxnom_norm->setChecked(false); },
         "No Ha Seleccionado Tipos de Nómina"},
        {"empty sequence", true, [](TFrmNmTalqo &f) { f.EdtSecuencial->clear(); }, "Secuencial Inicial No Válido"},
        {"sequence with a separator not in force", true,
         [](TFrmNmTalqo &f) { f.EdtSecuencial->setText(QStringLiteral("12,5")); }, "Secuencial Inicial No Válido"},
        {"type in lower case", true,
         [](TFrmNmTalqo &f) {
             // Type first, then code: in the opposite order the type change would empty the code.
             // The cases below that set both follow the same order.
             f.EdtTipEnti->setText(QStringLiteral("cor"));
             f.EdtCodEnti->setText(QStringLiteral("5"));
         },
         "Tipo de Entidad No Válida"},
        {"a code without a type", true, [](TFrmNmTalqo &f) { f.EdtCodEnti->setText(QStringLiteral("7")); },
         "Tipo de Entidad No Válida"},
        {"a type with its code emptied by the type change", true,
         [](TFrmNmTalqo &f) { f.EdtTipEnti->setText(QStringLiteral("BAN")); }, "Código de Entidad No Válida"},
        {"a code that is not a number", true,
         [](TFrmNmTalqo &f) {
             f.EdtTipEnti->setText(QStringLiteral("BAN"));
             // The whole text must be a number; reading the leading 7 would find an existing bank
             // and let this pass.
             f.EdtCodEnti->setText(QStringLiteral("7a"));
         },
         "Código de Entidad No Válida"},
        // 65543 kept in 16 bits would be 7, an entity that exists.
        {"a code beyond 16 bits", true,
         [](TFrmNmTalqo &f) {
             f.EdtTipEnti->setText(QStringLiteral("BAN"));
             f.EdtCodEnti->setText(QStringLiteral("65543"));
         },
         "Código de Entidad No Válida"},
        {"a bank that does not exist", true,
         [](TFrmNmTalqo &f) {
             f.EdtTipEnti->setText(QStringLiteral("BAN"));
             f.EdtCodEnti->setText(QStringLiteral("8"));
         },
         "Entidad No Existe en la Base de Datos"},
        {"an existing code under the other type", true,
         [](TFrmNmTalqo &f) {
             // Code 7 exists as BAN, so the lookup has to match type and code together.
             f.EdtTipEnti->setText(QStringLiteral("COR"));
             f.EdtCodEnti->setText(QStringLiteral("7"));
         },
         "Entidad No Existe en la Base de Datos"},
        {"a fund entity that exists, but not as a bank", true,
         [](TFrmNmTalqo &f) {
             // Refused because of its type, before any question of existence, hence the message
             // about the type and not "Entidad No Existe".
             f.EdtTipEnti->setText(QStringLiteral("AFP"));
             f.EdtCodEnti->setText(QStringLiteral("2"));
         },
         "Tipo de Entidad No Válida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // A new window for every case, so that no text or check mark is carried over. It also
        // installs the error hook for that window and empties errores.
        nuevaVentana();
        if (c.validos)
            llenarValidos();
        c.preparar(*form);
        form->BtnDatos->click();
        // Comparing the whole list shows that there was exactly one message: the validation
        // stopped there and did not go on to collect others.
        EXPECT_EQ(errores, QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(habilitados(), estadoParametros());
        EXPECT_EQ(coloresEdits(), coloresEsperados(toQColor(clWindow)));
    }
}

// "Datos" writes each module field as it goes and does not undo them on failure. This test fixes
// where the writing stops when the payroll types are missing.
TEST_F(PayslipForm, AFailedDatosKeepsTheFieldsOfTheStepsAfterTheFailure)
{
    TDtmNmRddnp &d = m.dtm;
    // Values that a complete run would replace: with these controls the sequence would become 5
    // and the order 0. Finding them unchanged proves that those steps were not reached.
    d.gStForPago = QStringLiteral("'E'");
    d.gStTipNomi = QStringLiteral("'P'");
    d.gExSecuenc = 99;
    d.gSmNoOrden = 4;
    llenarValidos();
    form->RdGrpTablas->setItemIndex(1);
    form->ChckBxFiltrar->setChecked(true);
    // The one invalid parameter. It is checked after the payment forms and before the sequence,
    // which separates the two groups of expectations below.
    form->ChkBoxnom_norm->setChecked(false);
    form->EdtSecuencial->setText(QStringLiteral("5"));

    form->BtnDatos->click();
    ASSERT_EQ(errores, QStringList{QStringLiteral("No Ha Seleccionado Tipos de Nómina")});
    // Written before the failure.
    EXPECT_EQ(d.gDtFecInic, fecha(2024, 7, 1));
    EXPECT_EQ(d.gDtFecFina, fecha(2024, 7, 31));
    EXPECT_TRUE(d.gBoActivos);
    EXPECT_EQ(d.gStNomTabl, QStringLiteral("nm_acumu"));
    EXPECT_EQ(d.gStForPago, QStringLiteral("'G'"));
    // Not reached.
    EXPECT_EQ(d.gStTipNomi, QStringLiteral("'P'"));
    EXPECT_EQ(d.gExSecuenc, 99);
    EXPECT_EQ(d.gSmNoOrden, 4);
    // A successful run leaves 12 lines, so 10 means that the conditions were not added.
    EXPECT_EQ(d.QryNmContr->SQL().count(), 10) << "the employee query keeps its text";
}

TEST_F(PayslipForm, NoEntityMeansNoEntityQuery)
{
    llenarValidos();
    // Writing the type and clearing it again empties the code each time, so the "0" below is a
    // real change of text and the name is worked out anew.
    form->EdtTipEnti->setText(QStringLiteral("BAN"));
    form->EdtTipEnti->clear();
    form->EdtCodEnti->setText(QStringLiteral("0"));
    EXPECT_EQ(form->EdtNomEnti->text(), QStringLiteral("TODAS"));
    // Forgets requests made while typing; the count of 0 further down then concerns the click
    // alone.
    m.server.clearRequests();
    form->BtnDatos->click();
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_EQ(m.requests("DtsPNmEntid"), 0);
    EXPECT_EQ(habilitados(), estadoDatos());
}

// The steps run in order on one window and build on each other: the bank codes 7, 8, x and 65543
// all use the type BAN written by the first step. Moving or removing a step changes the meaning of
// those after it.
TEST_F(PayslipForm, EntityNameFollowsTypeAndCodeAndNeverReports)
{
    struct Paso {
        const char *name;
        const char *tipo; // null: leave the type as it is
        const char *codigo;
        const char *nombre;
        // Zero means that the text was turned down before asking the server. An empty name with
        // one query means that the server was asked and found nothing.
        int consultas; // entity queries this step sends
    } pasos[] = {
        {"a type empties code and name", "BAN", nullptr, "", 0},
        {"an existing bank", nullptr, "7", "BANCO SIETE", 1},
        {"a bank that does not exist", nullptr, "8", "", 1},
        {"a code that is not a number", nullptr, "x", "", 0},
        {"a code beyond 16 bits", nullptr, "65543", "", 0},
        {"a corporation", "COR", "3", "CORPORACION TRES", 1},
        {"a type in lower case is not looked up", "cor", "3", "", 0},
        {"a fund type is not looked up", "AFP", "2", "", 0},
        {"zero without a type is every entity", "", "0", "TODAS", 0},
        {"zero with a type is looked up", "BAN", "0", "", 1},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.name);
        // Cleared before the type is written, so a query sent by the type change itself would be
        // counted as well.
        m.server.clearRequests();
        if (p.tipo) {
            // Qt signals a change only when the text differs. Each type in the table differs from
            // the one before it, so the code is really emptied every time.
            form->EdtTipEnti->setText(QLatin1String(p.tipo));
            EXPECT_TRUE(form->EdtCodEnti->text().isEmpty());
        }
        if (p.codigo)
            form->EdtCodEnti->setText(QLatin1String(p.codigo));
        EXPECT_EQ(form->EdtNomEnti->text(), QString::fromUtf8(p.nombre));
        EXPECT_EQ(m.requests("DtsPNmEntid"), p.consultas);
    }

    // A server that fails leaves the name empty, and nobody is told.
    m.server.server().setProvider(QStringLiteral("DtsPNmEntid"), [](const QString &, const QList<ProviderParam> &) -> DataTable {
        throw DatabaseError(QStringLiteral("the server is gone"));
    });
    // The same entity that gave "CORPORACION TRES" above, so the empty name comes from the failing
    // server and not from a missing row.
    form->EdtTipEnti->setText(QStringLiteral("COR"));
    form->EdtCodEnti->setText(QStringLiteral("3"));
    EXPECT_TRUE(form->EdtNomEnti->text().isEmpty());
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Checks each picker twice, first accepting a date and then cancelling, against the edit it
// belongs to.
TEST_F(PayslipForm, DatePickersWriteTheChosenDateAndLeaveTheEditWhenCancelled)
{
    const std::pair<const char *, const char *> pares[] = {
        {"ZsFecInic", "EdtFecInic"}, {"ZsFecTerm", "EdtFecTerm"}, {"ZsFecha1", "EdtFecImpr"}};
    for (const auto &[picker, edit] : pares) {
        SCOPED_TRACE(picker);
        auto *boton = control<TZsFecha>(picker);
        auto *campo = control<QLineEdit>(edit);
        // A text that is no date, so the result cannot be confused with an earlier value, and the
        // picker has to cope with it when it opens.
        campo->setText(QStringLiteral("antes"));
        // Must be called before the click. The click opens a modal dialog and does not return
        // until it is closed, so the answer is queued on a zero timer that runs inside the
        // dialog's own event loop. The date is captured by value because the timer fires after
        // this function has returned.
        auto elegir = [](std::optional<QDate> dia) {
            QTimer::singleShot(0, [dia] {
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                // No date means that the user cancels.
                if (!dia) {
                    d->reject();
                    return;
                }
                d->findChild<QCalendarWidget *>()->setSelectedDate(*dia);
                d->accept();
            });
        };
        // 15 July 2024 is written as "15/07/2024", following the short date format of
        // formatoPrueba.
        elegir(QDate(2024, 7, 15));
        boton->click();
        EXPECT_EQ(campo->text(), QStringLiteral("15/07/2024"));
        elegir(std::nullopt);
        boton->click();
        // After cancelling, the picker itself reports "Unknown", but that word must not reach the
        // edit, which keeps the date chosen before.
        EXPECT_EQ(boton->TextoFecha(), QStringLiteral("Unknown"));
        EXPECT_EQ(campo->text(), QStringLiteral("15/07/2024"));
    }
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
}

TEST_F(PayslipForm, EveryControlShowsWholeInsideTheWindowAndNoneOverlapsAnother)
{
    // The glyphs of the login's set-up resize the buttons; each layout pass may ask for another.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The window must keep its designed size after the layout passes; if it had grown to make
    // room, the checks below would prove little.
    ASSERT_EQ(form->size(), QSize(693, 544));
    QList<QWidget *> controles;
    // Direct children only: the inner widgets of a composite control lie within it and are its own
    // matter.
    for (QWidget *w : form->PnlCuerpo->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        controles << w;
    for (QWidget *w : {static_cast<QWidget *>(form->DBGFrm), static_cast<QWidget *>(form->DBQbe1),
                       static_cast<QWidget *>(form->BitBtnPrelimin), static_cast<QWidget *>(form->BitBtnImprimir),
                       static_cast<QWidget *>(form->cmbEmpresa), static_cast<QWidget *>(form->NotasPramix)})
        controles << w;
    // The check boxes inside their groups too.
    for (QGroupBox *g : {form->GrpBoxtip_nomi, form->GrpBoxFormaPagoNomina})
        for (QWidget *w : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            controles << w;
    // Guards against a search that finds too little, since the loops below would pass on an empty
    // list.
    ASSERT_GE(controles.size(), 40);
    // Brings every control into the coordinates of the form, because they have different parents
    // and their own positions are not comparable.
    auto rect = [&](QWidget *w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    for (QWidget *w : controles) {
        // These two are hidden on purpose and would fail the visibility check.
        if (w == form->LblTitulo || w == form->EdtTitulo)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(form->rect().contains(rect(w)));
        // Smaller than its smallest size would cut its text; a glyph button shows its glyph.
        auto *boton = qobject_cast<QToolButton *>(w);
        // A button with an icon is measured by the icon plus 4 pixels in each direction, so a 16
        // pixel glyph needs at least 20. Everything else is measured by its minimum size hint; a
        // widget without one reports -1 and passes.
        if (boton && !boton->icon().isNull()) {
            EXPECT_GE(w->width(), boton->iconSize().width() + 4);
            EXPECT_GE(w->height(), boton->iconSize().height() + 4);
        } else {
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
            EXPECT_GE(w->height(), w->minimumSizeHint().height());
        }
    }
    // Starting j at i + 1 takes each pair once and never compares a control with itself.
    for (int i = 0; i < controles.size(); ++i)
        for (int j = i + 1; j < controles.size(); ++j) {
            QWidget *a = controles[i];
            QWidget *b = controles[j];
            // A group naturally covers the check boxes inside it, so pairs of parent and child are
            // left out, as are hidden controls.
            if (!a->isVisible() || !b->isVisible() || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Controls may touch: intersects() needs at least one shared pixel, so one spanning
            // columns 0 to 9 and another starting at 10 do not overlap.
            EXPECT_FALSE(rect(a).intersects(rect(b))) << a->objectName().toStdString() << " overlaps "
                                                      << b->objectName().toStdString();
        }
}

TEST_F(PayslipForm, CodiUsuaIsTheApplicationUser)
{
    // Set after the window was shown, so CodiUsua must read the global when called and not a copy
    // taken at the start. The estado member restores the user.
    gStUsuario = QStringLiteral("DEMOD");
    EXPECT_EQ(form->CodiUsua(), QStringLiteral("DEMOD"));
}

} // namespace
