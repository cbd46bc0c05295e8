/*
 * Builds the parameter form of the payslip reports and carries what the user enters into the data
 * module. The form has two states: parameters open with the grid and print buttons disabled, or
 * the reverse. The data button validates the entries, has the module rebuild the employee SQL and
 * then switches to the second state; the parameters button closes the employees and switches back.
 * A refused entry throws before the switch, so the form stays open for correction. The entity's
 * type, code and name are kept in step by text-change handlers, which makes the order of writing
 * them matter.
 */
#include "payslip/TFrmNmTalqo.h"

#include "frame/ModuleState.h"
#include "frame/TCaptura.h"
#include "library/TDtmGnLibre.h"
#include "payslip/Modulos.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsFecha.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace pramix;

// Null until the code that creates the form sets it; the constructor does not.
TFrmNmTalqo *FrmNmTalqo = nullptr;

namespace {

// The light grey of the parameter edits while they are locked.
constexpr TColor kColorBloqueado = RGB(233, 233, 233);

using modulos::datos;
using modulos::libreria;

// Changes a copy of the edit's own palette, so only the background role differs and the other
// colours stay as they were.
void colorear(QLineEdit *edit, TColor color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, toQColor(color));
    edit->setPalette(p);
}

// The entity code as it is stored: a 16-bit integer. A code outside that range is refused
// rather than cut to its low 16 bits, which could name another entity.
bool leerCodigoEntidad(const QString &texto, qint16 &codigo)
{
    // For example, 40000 parses as an int but is refused, where a plain cast would have given
    // -25536. On failure codigo keeps its previous value.
    int valor = 0;
    if (!TryStrToInt(texto, valor) || valor < std::numeric_limits<qint16>::min()
        || valor > std::numeric_limits<qint16>::max())
        return false;
    codigo = qint16(valor);
    return true;
}

// The match is exact, so lower case is not accepted. These are the same two types that the
// lookup's SQL in ZPField1Click offers; a new type has to be added in both places.
bool esTipoCuentaPago(const QString &tipo)
{
    return tipo == u"COR" || tipo == u"BAN";
}

// The parent owns the check box, so nobody has to delete it; the same holds for the widgets made
// by the helpers below.
QCheckBox *casilla(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit *edicion(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The edit is passed in as the label's buddy, so it has to be created before its label.
QLabel *rotulo(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

// The picker never takes the focus, so a click on it leaves the focus where the user was typing.
TZsFecha *selectorFecha(QWidget *parent, const char *name)
{
    auto *f = new TZsFecha(parent);
    f->setObjectName(QLatin1String(name));
    f->setToolTip(QStringLiteral("Fecha"));
    f->setFocusPolicy(Qt::NoFocus);
    return f;
}

} // namespace

// The order of the three steps matters. The layout needs the widgets, and the events are bound
// last so that the initial texts set in createComponents do not run the change handlers, which
// query the server.
TFrmNmTalqo::TFrmNmTalqo(QWidget *parent)
    : TfrmFormaReporte(parent)
{
    setObjectName(QStringLiteral("FrmNmTalqo"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE REC. DE HUMANOS - Nómina - Reporte Desprendible Quiroval"));
    resize(693, 544);
    createComponents();
    createLayout();
    bindEvents();
}

// Creates the widgets with their captions and starting values, without placing or connecting them.
// The order of the items in the radio groups is part of the logic, since other methods work with
// the item index.
void TFrmNmTalqo::createComponents()
{
    QWidget *p = PnlCuerpo;

    LblEncabezado = new QLabel(QStringLiteral("PARAMETROS REPORTE"), p);
    LblEncabezado->setObjectName(QStringLiteral("LblEncabezado"));
    LblEncabezado->setAlignment(Qt::AlignCenter);
    QFont negrita = LblEncabezado->font();
    negrita.setBold(true);
    LblEncabezado->setFont(negrita);

    EdtFecInic = edicion(p, "EdtFecInic");
    LblFecInic = rotulo(p, "LblFecInic", QStringLiteral("Desde "), EdtFecInic);
    ZsFecInic = selectorFecha(p, "ZsFecInic");
    EdtFecTerm = edicion(p, "EdtFecTerm");
    LblFecTerm = rotulo(p, "LblFecTerm", QStringLiteral("Hasta"), EdtFecTerm);
    ZsFecTerm = selectorFecha(p, "ZsFecTerm");
    EdtFecImpr = edicion(p, "EdtFecImpr");
    // Read-only for typing: the date comes from FormCreate or from its picker.
    EdtFecImpr->setReadOnly(true);
    LblFecImpr = rotulo(p, "LblFecImpr", QStringLiteral("Impresión"), EdtFecImpr);
    ZsFecha1 = selectorFecha(p, "ZsFecha1");

    RdGrpTablas = new RadioGroup(p);
    RdGrpTablas->setObjectName(QStringLiteral("RdGrpTablas"));
    RdGrpTablas->setTitle(QStringLiteral("  Fuente Datos  "));
    RdGrpTablas->setColumns(2);
    // ValidarParametros turns index 0 into nm_preno and index 1 into nm_acumu, so a change of
    // order here needs the same change there.
    RdGrpTablas->setItems({QStringLiteral("Prenomina"), QStringLiteral("Acumulados")});
    RdGrpTablas->setItemIndex(0);

    GrpBoxtip_nomi = new QGroupBox(QStringLiteral(" Tipos de Nómina "), p);
    GrpBoxtip_nomi->setObjectName(QStringLiteral("GrpBoxtip_nomi"));
    ChkBoxnom_norm = casilla(GrpBoxtip_nomi, "ChkBoxnom_norm", QStringLiteral("Normal"));
    ChkBoxnom_extr = casilla(GrpBoxtip_nomi, "ChkBoxnom_extr", QStringLiteral("Extranómina"));
    ChkBoxnom_adic = casilla(GrpBoxtip_nomi, "ChkBoxnom_adic", QStringLiteral("Adicional"));
    ChkBoxnom_cesa = casilla(GrpBoxtip_nomi, "ChkBoxnom_cesa", QStringLiteral("Cesantías"));
    ChkBoxnom_prim = casilla(GrpBoxtip_nomi, "ChkBoxnom_prim", QStringLiteral("Primas"));
    ChkBoxnom_prix = casilla(GrpBoxtip_nomi, "ChkBoxnom_prix", QStringLiteral("Primas Extralegales"));
    ChkBoxnom_vaca = casilla(GrpBoxtip_nomi, "ChkBoxnom_vaca", QStringLiteral("Vacaciones"));
    ChkBoxnom_defi = casilla(GrpBoxtip_nomi, "ChkBoxnom_defi", QStringLiteral("Definitiva"));

    RdGrpOrden = new RadioGroup(p);
    RdGrpOrden->setObjectName(QStringLiteral("RdGrpOrden"));
    RdGrpOrden->setTitle(QStringLiteral("  Ordenamiento  "));
    RdGrpOrden->setColumns(2);
    // The index is stored as the order number in gSmNoOrden, from 0 for Identificación to 4 for
    // Dependencia. Inserting an item in the middle would renumber those after it.
    RdGrpOrden->setItems({QStringLiteral("Identificación"), QStringLiteral("Alfabetico"),
                          QStringLiteral("Centro de Pago"), QStringLiteral("Centro Costo"),
                          QStringLiteral("Dependencia")});
    RdGrpOrden->setItemIndex(0);

    GrpBoxFormaPagoNomina = new QGroupBox(QStringLiteral(" Forma de Pago  "), p);
    GrpBoxFormaPagoNomina->setObjectName(QStringLiteral("GrpBoxFormaPagoNomina"));
    ChcBoxConsignacion = casilla(GrpBoxFormaPagoNomina, "ChcBoxConsignacion", QStringLiteral("Consignación"));
    ChcBoxEfectivo = casilla(GrpBoxFormaPagoNomina, "ChcBoxEfectivo", QStringLiteral("Efectivo"));
    ChcBoxDesprendible = casilla(GrpBoxFormaPagoNomina, "ChcBoxDesprendible", QStringLiteral("Desprendible"));
    ChcBoxCheque = casilla(GrpBoxFormaPagoNomina, "ChcBoxCheque", QStringLiteral("Cheque"));

    EdtSecuencial = edicion(p, "EdtSecuencial");
    EdtSecuencial->setToolTip(QStringLiteral("Número de Secuencia del cheque o Comprobante"));
    LblSecuencial = rotulo(p, "LblSecuencial", QStringLiteral("Secuencial Inicial:"), EdtSecuencial);
    ChckBxAgrupa = casilla(p, "ChckBxAgrupa", QStringLiteral("Agrupacion de Conceptos "));
    ChckBxFiltrar = casilla(p, "ChckBxFiltrar", QStringLiteral("Filtrar Activos"));

    EdtTipEnti = edicion(p, "EdtTipEnti");
    LblEntidad = rotulo(p, "LblEntidad", QStringLiteral("Banco/Corporación:"), EdtTipEnti);
    EdtCodEnti = edicion(p, "EdtCodEnti");
    // Code 0 with an empty type stands for all entities. The name is written separately below
    // because the change handlers are not yet bound.
    EdtCodEnti->setText(QStringLiteral("0"));
    EdtNomEnti = edicion(p, "EdtNomEnti");
    EdtNomEnti->setReadOnly(true);
    // The name can be clicked, to select or copy it, but the Tab key passes over it.
    EdtNomEnti->setFocusPolicy(Qt::ClickFocus);
    EdtNomEnti->setText(QStringLiteral("TODAS"));
    ZPField1 = new TZPField(p);
    ZPField1->setObjectName(QStringLiteral("ZPField1"));
    ZPField1->setToolTip(QStringLiteral("Lupa"));
    ZPField1->setFocusPolicy(Qt::NoFocus);
    // ZPField1Click reads the chosen values by position as type, code and name, so this order, the
    // titles and the SELECT list there belong together.
    ZPField1->Variables() = {QStringLiteral("tip_enti"), QStringLiteral("cod_enti"), QStringLiteral("nom_enti")};
    ZPField1->Titulos() = {QStringLiteral("Tipo"), QStringLiteral("Código"), QStringLiteral("Nombre")};
    ZPField1->setTitulo(QStringLiteral(" Lista de Entidades"));
    ZPField1->setBaseDatos(QStringLiteral("DBPramix"));
    // Tag 0: the lookup shows every entity at once.
    ZPField1->setTag(0);

    CBIncluirFijos = casilla(p, "CBIncluirFijos", QStringLiteral("Conceptos Fijos hacen parte del Salario"));
    BtnParametros = new QPushButton(QStringLiteral("Párametros"), p);
    BtnParametros->setObjectName(QStringLiteral("BtnParametros"));
    BtnDatos = new QPushButton(QStringLiteral("Datos"), p);
    BtnDatos->setObjectName(QStringLiteral("BtnDatos"));

    RdGrpReporte = new RadioGroup(p);
    RdGrpReporte->setObjectName(QStringLiteral("RdGrpReporte"));
    RdGrpReporte->setColumns(3);
    RdGrpReporte->setItems({QStringLiteral("Desprendibles"), QStringLiteral("Listado Empleados"),
                            QStringLiteral("Consolidados Centro ")});
    RdGrpReporte->setItemIndex(0);

    // Inherited components as this form sets them.
    NotasPramix->setTituloForma(QStringLiteral("Reporte Desprendible Quiroval"));
    NotasPramix->setForma(QStringLiteral("FrmNmTalqo"));
    // Hiding is what keeps the title edit out of use: HabilitarParametros(true) enables it again
    // along with the other edits.
    LblTitulo->hide();
    LblTitulo->setEnabled(false);
    EdtTitulo->hide();
    EdtTitulo->setEnabled(false);
    // The employee query already has a WHERE clause.
    DBQbe1->setTag(1);

    // The grid's columns carry the employee fields' labels, so that the headers read the same
    // while the dataset is closed.
    QList<GridColumn> columnas;
    // The data module has to exist before the form for the headers to get their labels. Without it
    // the definitions are empty and the columns are still created, with no title.
    const FieldDefs campos = DtmNmRddnp ? DtmNmRddnp->QryNmContr->fieldDefs() : FieldDefs();
    for (const char *nombre : {"cod_empl", "nom_empl", "ape_empl", "nro_cont", "ind_acti", "cod_tnom", "cod_ccos",
                               "cod_cenp", "cod_gpro", "sue_basi", "con_fij1", "con_fij2", "con_fij3", "cod_inte",
                               "cod_carg", "cod_niv1", "cod_niv2", "cod_niv3", "cod_niv4", "cod_niv5", "cod_niv6",
                               "cod_niv7", "rmt_nive"}) {
        GridColumn c{QLatin1String(nombre), QString()};
        // Field names are compared without regard to letter case, since the names here are in
        // lower case and the definitions may not be. A column without a definition keeps an empty
        // title.
        for (const FieldDef &d : campos)
            if (d.name.compare(c.fieldName, Qt::CaseInsensitive) == 0)
                c.title = d.displayLabel;
        columnas.append(c);
    }
    DBGFrm->setColumns(columnas);
}

// Places the widgets made by createComponents: small rows first, then the two-column grid, then
// the panel's own layout that holds them all. A layout added to another passes to it, so nothing
// here is deleted by hand.
void TFrmNmTalqo::createLayout()
{
    // Builds one label, edit and picker row. The row has no parent until the caller adds it to
    // another layout.
    auto fecha = [](QLabel *label, QLineEdit *edit, TZsFecha *picker) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(label);
        edit->setFixedWidth(84);
        row->addWidget(edit);
        row->addWidget(picker);
        return row;
    };
    auto *fechas = new QHBoxLayout;
    fechas->addLayout(fecha(LblFecInic, EdtFecInic, ZsFecInic));
    fechas->addSpacing(16);
    fechas->addLayout(fecha(LblFecTerm, EdtFecTerm, ZsFecTerm));
    fechas->addSpacing(16);
    fechas->addLayout(fecha(LblFecImpr, EdtFecImpr, ZsFecha1));
    fechas->addStretch();

    // Check boxes read top to bottom, then the next column.
    auto columnas = [](QGroupBox *group, const QList<QCheckBox *> &boxes, int rows) {
        auto *l = new QGridLayout(group);
        l->setContentsMargins(6, 2, 6, 2);
        l->setVerticalSpacing(0);
        // Row is the index modulo rows and column the index divided by rows. With 3 rows, Primas
        // at index 4 lands in row 1 of column 1, and the eight payroll types fill columns of 3, 3
        // and 2.
        for (int i = 0; i < boxes.size(); ++i)
            l->addWidget(boxes[i], i % rows, i / rows);
    };
    columnas(GrpBoxtip_nomi,
             {ChkBoxnom_norm, ChkBoxnom_extr, ChkBoxnom_adic, ChkBoxnom_cesa, ChkBoxnom_prim, ChkBoxnom_prix,
              ChkBoxnom_vaca, ChkBoxnom_defi},
             3);
    columnas(GrpBoxFormaPagoNomina, {ChcBoxConsignacion, ChcBoxEfectivo, ChcBoxDesprendible, ChcBoxCheque}, 2);
    for (RadioGroup *g : {RdGrpTablas, RdGrpOrden, RdGrpReporte}) {
        // The cast relies on RadioGroup arranging its buttons in a QGridLayout. If that class
        // changes its layout, this line must change with it.
        auto *l = static_cast<QGridLayout *>(g->layout());
        l->setContentsMargins(6, 2, 6, 2);
        l->setVerticalSpacing(0);
    }

    auto *secuencial = new QHBoxLayout;
    secuencial->addWidget(LblSecuencial);
    EdtSecuencial->setFixedWidth(90);
    secuencial->addWidget(EdtSecuencial);
    secuencial->addStretch();

    auto *marcas = new QHBoxLayout;
    marcas->addWidget(ChckBxAgrupa);
    marcas->addWidget(ChckBxFiltrar);
    marcas->addStretch();

    auto *ordenamiento = new QVBoxLayout;
    ordenamiento->setSpacing(4);
    ordenamiento->addWidget(RdGrpOrden);
    ordenamiento->addLayout(marcas);

    auto *pago = new QVBoxLayout;
    pago->setSpacing(4);
    pago->addWidget(GrpBoxFormaPagoNomina);
    pago->addLayout(secuencial);
    pago->addWidget(CBIncluirFijos);
    pago->addStretch();

    auto *entidad = new QHBoxLayout;
    entidad->setSpacing(2);
    entidad->addWidget(LblEntidad);
    EdtTipEnti->setFixedWidth(40);
    entidad->addWidget(EdtTipEnti);
    EdtCodEnti->setFixedWidth(44);
    entidad->addWidget(EdtCodEnti);
    // Wide enough for an entity's whole name.
    EdtNomEnti->setFixedWidth(300);
    entidad->addWidget(EdtNomEnti);
    entidad->addWidget(ZPField1);
    entidad->addStretch();

    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnParametros);
    botones->addWidget(BtnDatos);
    botones->addSpacing(8);
    // The stretch factor gives the report choice the spare width, so the two buttons keep their
    // size.
    botones->addWidget(RdGrpReporte, 1);

    // Two columns, read row by row as the tab order goes.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(RdGrpTablas, 0, 0);
    grid->addWidget(GrpBoxtip_nomi, 0, 1);
    grid->addLayout(ordenamiento, 1, 0);
    grid->addLayout(pago, 1, 1);
    // The entity row and the button row span both columns, as they are wider than one.
    grid->addLayout(entidad, 2, 0, 1, 2);
    grid->addLayout(botones, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The parameters keep their room; the grid takes what is left.
    PnlCuerpo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Creating the layout on the panel installs it there; Qt refuses a second one, so PnlCuerpo
    // must not have a layout yet.
    auto *cuerpo = new QVBoxLayout(PnlCuerpo);
    cuerpo->setContentsMargins(0, 2, 0, 2);
    cuerpo->setSpacing(4);
    cuerpo->addWidget(LblEncabezado);
    cuerpo->addLayout(fechas);
    cuerpo->addLayout(grid);

    // Tab order of the parameters; the pickers, the lookup button and the name take no tab stop.
    const QList<QWidget *> orden{EdtFecInic,     EdtFecTerm,    EdtFecImpr,     RdGrpTablas,   ChkBoxnom_norm,
                                 ChkBoxnom_extr, ChkBoxnom_adic, ChkBoxnom_cesa, ChkBoxnom_prim, ChkBoxnom_prix,
                                 ChkBoxnom_vaca, ChkBoxnom_defi, RdGrpOrden,     ChcBoxConsignacion,
                                 ChcBoxEfectivo, ChcBoxDesprendible, ChcBoxCheque, EdtSecuencial, ChckBxAgrupa,
                                 ChckBxFiltrar,  EdtTipEnti,    EdtCodEnti,     CBIncluirFijos, BtnParametros,
                                 BtnDatos,       RdGrpReporte};
    // Each call links one widget to the next, so the list is chained in pairs starting from the
    // second entry.
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

// The entity edits use textChanged, which also fires when code sets the text. EdtTipEntiChange and
// ZPField1Click depend on that to run the follow-up handlers; textEdited would react to typing
// only.
void TFrmNmTalqo::bindEvents()
{
    bindEvent(ZsFecInic, &QAbstractButton::clicked, this, [this] { ZsFecInicClick(ZsFecInic); });
    bindEvent(ZsFecTerm, &QAbstractButton::clicked, this, [this] { ZsFecTermClick(ZsFecTerm); });
    bindEvent(ZsFecha1, &QAbstractButton::clicked, this, [this] { ZsFecha1Click(ZsFecha1); });
    bindEvent(EdtTipEnti, &QLineEdit::textChanged, this, [this] { EdtTipEntiChange(EdtTipEnti); });
    bindEvent(EdtCodEnti, &QLineEdit::textChanged, this, [this] { EdtCodEntiChange(EdtCodEnti); });
    bindEvent(ZPField1, &QAbstractButton::clicked, this, [this] { ZPField1Click(ZPField1); });
    bindEvent(BtnParametros, &QAbstractButton::clicked, this, [this] { BtnParametrosClick(BtnParametros); });
    bindEvent(BtnDatos, &QAbstractButton::clicked, this, [this] { BtnDatosClick(BtnDatos); });
    // Connects what belongs to the inherited report form.
    bindReporte();
}

// The same global answers the summary layouts' gStCodUsua variable, so form and reports show one
// user.
QString TFrmNmTalqo::CodiUsua() const
{
    return gStUsuario;
}

// ---- handlers ---------------------------------------------------------------------------------

void TFrmNmTalqo::FormCreate(QObject *Sender)
{
    // Grid and query builder both work on the employee dataset, so a filter made in one is seen in
    // the other.
    TDtmNmRddnp &dtm = datos();
    DtsFrm->setDataSet(dtm.QryNmContr);
    DBQbe1->SetDataset(dtm.QryNmContr);
    gStPrograma = QStringLiteral("ZNmTalqo");
    // Written in the format in force now; the login applies the server's format after this.
    EdtFecImpr->setText(DateToStr(Date()));
    // The form starts with the parameters open and the data side locked, as BtnParametrosClick
    // also leaves it.
    HabilitarParametros(true);
    HabilitarDatos(false);
    dtm.QryNmContr->close();
    // The inherited handler runs last, when the dataset is attached and closed and the starting
    // state is set.
    TfrmFormaReporte::FormCreate(Sender);
}

void TFrmNmTalqo::ZsFecInicClick(QObject *)
{
    // Unknown is the picker's text when it has no date to give; the edit then keeps what it had.
    // The other two pickers follow the same rule.
    if (ZsFecInic->TextoFecha() != u"Unknown")
        EdtFecInic->setText(ZsFecInic->TextoFecha());
}

void TFrmNmTalqo::ZsFecTermClick(QObject *)
{
    if (ZsFecTerm->TextoFecha() != u"Unknown")
        EdtFecTerm->setText(ZsFecTerm->TextoFecha());
}

void TFrmNmTalqo::ZsFecha1Click(QObject *)
{
    // Setting the text from code works although the edit is read-only, and this is how the user
    // changes the print date.
    if (ZsFecha1->TextoFecha() != u"Unknown")
        EdtFecImpr->setText(ZsFecha1->TextoFecha());
}

void TFrmNmTalqo::EdtTipEntiChange(QObject *)
{
    // A code belongs to its type, so a new type discards it. Emptying the code normally runs
    // EdtCodEntiChange, but Qt sends no signal when the text was already empty, so the name is
    // cleared here as well. After the type is erased the code is empty and not 0; TODAS returns
    // once 0 is entered.
    EdtCodEnti->setText(QString());
    EdtNomEnti->setText(QString());
}

// Runs on each change of the code, typed or set by the lookup, and requeries QryNmEntid, a dataset
// that ValidarParametros and the reports also use. Nothing may rely on its row staying put while
// the code is being edited.
void TFrmNmTalqo::EdtCodEntiChange(QObject *)
{
    if (EdtCodEnti->text() == u"0" && EdtTipEnti->text().isEmpty()) {
        EdtNomEnti->setText(QStringLiteral("TODAS"));
        return;
    }
    // Without one of the two payment types there is nothing to look up, so the server is not
    // asked.
    if (!esTipoCuentaPago(EdtTipEnti->text())) {
        EdtNomEnti->setText(QString());
        return;
    }
    // A display aid only: whatever goes wrong leaves the name empty and is not reported.
    QString nombre;
    try {
        qint16 codigo = 0;
        // A code that does not parse or does not fit, such as a lone minus sign while typing,
        // skips the query and leaves the name empty.
        if (leerCodigoEntidad(EdtCodEnti->text(), codigo)) {
            SClientDataSet *entidad = datos().QryNmEntid;
            libreria().ReConsultar(
                entidad, {Variant(Application::instance().tag()), Variant(EdtTipEnti->text()), Variant(codigo)});
            // findField is used so that a missing column yields a null pointer to test, and the
            // name is read only from an existing row with a value.
            if (Field *f = entidad->findField(QStringLiteral("nom_enti")); f && !entidad->isEmpty() && !f->isNull())
                nombre = f->asString();
        }
    } catch (const std::bad_alloc &) {
        // This handler must come first: bad_alloc is itself a std::exception, and the next one
        // would swallow it.
        throw;
    } catch (const std::exception &) {
        nombre.clear();
    }
    EdtNomEnti->setText(nombre);
}

void TFrmNmTalqo::ZPField1Click(QObject *)
{
    // The text is rebuilt at each click because the current company may have changed since the
    // last one. Its number comes from an integer, so it is written straight into the text.
    QStringList &sql = ZPField1->SQLConsulta();
    sql.clear();
    sql << QStringLiteral("SELECT TIP_ENTI, COD_ENTI, NOM_ENTI") << QStringLiteral("FROM NM_ENTID")
        << QStringLiteral("WHERE COD_EMPR = ") + QString::number(Application::instance().tag())
        << QStringLiteral("  AND ((TIP_ENTI = 'COR') or ") << QStringLiteral("       (TIP_ENTI = 'BAN'))")
        << QStringLiteral("  AND COD_SUCU = 0");
    // When the dialog reports that nothing was chosen, the three edits stay as they are.
    if (!MostrarCapturaCampo(*ZPField1))
        return;
    // QStringList::value returns an empty string for a position past the end, so a list shorter
    // than three leaves the remaining edits blank.
    const QStringList valores = ZPField1->Valores();
    if (valores.isEmpty())
        return;
    // In this order: the type clears code and name, the code looks the name up, and the
    // dialog's name is written last.
    EdtTipEnti->setText(valores.value(0));
    EdtCodEnti->setText(valores.value(1));
    EdtNomEnti->setText(valores.value(2));
}

// Opens or locks the entries that the employee query was built from. ChckBxAgrupa, ChckBxFiltrar,
// the report choice and the two buttons are not included and stay usable in both states; a change
// to those two check boxes reaches the data module at the next BtnDatosClick.
void TFrmNmTalqo::HabilitarParametros(bool Enabled)
{
    const QList<QLineEdit *> edits{EdtFecInic, EdtFecTerm, EdtFecImpr, EdtTitulo, EdtSecuencial, EdtTipEnti, EdtCodEnti};
    for (QLineEdit *e : edits)
        colorear(e, Enabled ? clWindow : kColorBloqueado);
    for (QLineEdit *e : edits)
        e->setEnabled(Enabled);
    // The element type is spelled out because the list mixes widget classes and the compiler could
    // not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ZPField1, ChkBoxnom_norm, ChkBoxnom_extr, ChkBoxnom_adic, ChkBoxnom_cesa, ChkBoxnom_prim, ChkBoxnom_prix,
             ChkBoxnom_vaca, ChkBoxnom_defi, CBIncluirFijos, ZsFecInic, ZsFecTerm, ZsFecha1, RdGrpTablas, RdGrpOrden,
             ChcBoxConsignacion, ChcBoxEfectivo, ChcBoxDesprendible, ChcBoxCheque})
        w->setEnabled(Enabled);
}

// The counterpart of HabilitarParametros. Callers pass the two opposite values, so that either the
// parameters or the data can be used, but not both.
void TFrmNmTalqo::HabilitarDatos(bool Enabled)
{
    DBGFrm->setEnabled(Enabled);
    BitBtnPrelimin->setEnabled(Enabled);
    BitBtnImprimir->setEnabled(Enabled);
    DBQbe1->setEnabled(Enabled);
}

// Closing the employees empties the grid, so rows fetched with the old parameters are not on view
// while new ones are being entered.
void TFrmNmTalqo::BtnParametrosClick(QObject *)
{
    HabilitarParametros(true);
    HabilitarDatos(false);
    datos().QryNmContr->close();
}

// The order is required. ValidarParametros throws on a bad entry, which skips the rest and leaves
// the parameters open. EstructurarSQL reads the fields just validated, and the query builder is
// initialised on the finished SQL. Only then are the parameters locked and the data side enabled.
void TFrmNmTalqo::BtnDatosClick(QObject *)
{
    ValidarParametros();
    datos().EstructurarSQL();
    DBQbe1->Inicializar(gBoUsuarioTipoA);
    HabilitarParametros(false);
    HabilitarDatos(true);
}

// Copies the entries into the data module one at a time and throws at the first that is refused.
// Fields written before that point keep their new values: with a bad end date, gDtFecInic already
// holds the new start date. The module's parameters are therefore a consistent set only after this
// returns normally.
void TFrmNmTalqo::ValidarParametros()
{
    TDtmNmRddnp &dtm = datos();
    // A step that fails leaves its field as it was.
    auto fecha = [](QLineEdit *edit, DateTime &destino, const QString &mensaje) {
        DateTime valor = 0;
        if (!TryStrToDate(edit->text(), valor))
            throw Exception(mensaje);
        destino = valor;
    };
    fecha(EdtFecInic, dtm.gDtFecInic, QStringLiteral("Formato de Fecha de Inicial No Válido"));
    fecha(EdtFecTerm, dtm.gDtFecFina, QStringLiteral("Formato de Fecha de Final No Válido"));
    fecha(EdtFecImpr, dtm.gDtFecImpr, QStringLiteral("Formato de Fecha de Impresión No Válido"));

    dtm.gBoIncFijo = CBIncluirFijos->isChecked();
    dtm.gBoAgrupar = ChckBxAgrupa->isChecked();
    dtm.gBoActivos = ChckBxFiltrar->isChecked();

    // The indexes follow the item order given in createComponents. Any other index, such as -1
    // with nothing selected, is refused, so the table name can only be one of these two.
    switch (RdGrpTablas->itemIndex()) {
    case 0: dtm.gStNomTabl = QStringLiteral("nm_preno"); break;
    case 1: dtm.gStNomTabl = QStringLiteral("nm_acumu"); break;
    default: throw Exception(QStringLiteral("Fuente de Datos No Válida"));
    }

    // The list is checked before it is stored, so an empty choice leaves the previous payment
    // forms in place.
    const QString formas = FormasPago();
    if (formas.isEmpty())
        throw Exception(QStringLiteral("No Ha Seleccionado Forma de Pago de Nómina"));
    dtm.gStForPago = formas;

    const QString tipos = TiposNomina();
    // At least one type is needed because GenerarSQLAcumu puts the list inside IN (), which is not
    // valid SQL when empty.
    if (tipos.isEmpty())
        throw Exception(QStringLiteral("No Ha Seleccionado Tipos de Nómina"));
    dtm.gStTipNomi = tipos;

    long double secuencia = 0;
    if (!TryStrToFloat(EdtSecuencial->text(), secuencia))
        throw Exception(QStringLiteral("Secuencial Inicial No Válido"));
    dtm.gExSecuenc = secuencia;

    dtm.gStTipEnti = EdtTipEnti->text();

    qint16 codigo = 0;
    // Uses the same reader as the name lookup, so a code that is out of range for one is out of
    // range for the other.
    if (!leerCodigoEntidad(EdtCodEnti->text(), codigo))
        throw Exception(QStringLiteral("Código de Entidad No Válida"));
    dtm.gSmCodEnti = codigo;

    // Code 0 with no type means no entity.
    if (dtm.gSmCodEnti != 0 || !dtm.gStTipEnti.isEmpty()) {
        // Either part alone is enough to get here: code 5 without a type is refused at this test,
        // while type BAN with code 0 passes it and must then exist in the database.
        if (!esTipoCuentaPago(dtm.gStTipEnti))
            throw Exception(QStringLiteral("Tipo de Entidad No Válida"));
        libreria().ReConsultar(dtm.QryNmEntid, {Variant(Application::instance().tag()), Variant(dtm.gStTipEnti),
                                                Variant(dtm.gSmCodEnti)});
        // Unlike the lookup while typing, which just leaves the name blank, an entity that is not
        // found stops the validation here.
        if (dtm.QryNmEntid->isEmpty())
            throw Exception(QStringLiteral("Entidad No Existe en la Base de Datos"));
    }

    dtm.gSmNoOrden = qint16(RdGrpOrden->itemIndex());
}

// Appends a code in quotes, with a comma before it unless it is the first: G and then E give 'G',
// 'E'. Quotes inside a code are not doubled, so codes must be plain letters like those of the two
// callers.
void TFrmNmTalqo::AgregarCodigo(const QString &Code, QString &List)
{
    if (List.isEmpty())
        List = u'\'' + Code + u'\'';
    else
        List += QStringLiteral(", '") + Code + u'\'';
}

// The order of the result is that of the table and not of the user's clicks: Cheque and
// Consignación ticked give 'G', 'C'. With nothing ticked the result is empty, which
// ValidarParametros refuses.
QString TFrmNmTalqo::FormasPago() const
{
    QString lista;
    const std::pair<QCheckBox *, const char *> casillas[] = {
        {ChcBoxConsignacion, "G"}, {ChcBoxEfectivo, "E"}, {ChcBoxDesprendible, "D"}, {ChcBoxCheque, "C"}};
    for (const auto &[box, code] : casillas)
        if (box->isChecked())
            AgregarCodigo(QLatin1String(code), lista);
    return lista;
}

// Some letters also occur among the payment forms with another meaning: E is Extranómina here and
// Efectivo there, C is Cesantías here and Cheque there. The two lists must not be interchanged.
QString TFrmNmTalqo::TiposNomina() const
{
    QString lista;
    const std::pair<QCheckBox *, const char *> casillas[] = {
        {ChkBoxnom_norm, "N"}, {ChkBoxnom_extr, "E"}, {ChkBoxnom_adic, "A"}, {ChkBoxnom_cesa, "C"},
        {ChkBoxnom_prim, "P"}, {ChkBoxnom_prix, "X"}, {ChkBoxnom_vaca, "V"}, {ChkBoxnom_defi, "D"}};
    for (const auto &[box, code] : casillas)
        if (box->isChecked())
            AgregarCodigo(QLatin1String(code), lista);
    return lista;
}

void TFrmNmTalqo::cmbEmpresaChange(QObject *Sender)
{
    // The inherited handler goes first, and the tag is read after it, so the company dataset is
    // requeried for the company that handler leaves in force.
    TfrmFormaReporte::cmbEmpresaChange(Sender);
    libreria().ReConsultar(datos().QryGnEmpre, {Variant(Application::instance().tag())});
}
