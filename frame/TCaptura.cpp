/*
 * Runs a modal lookup over a query on the application server. MostrarCaptura loads the query and
 * the wanted column names into the one dialog, runs the query with a condition that no row meets
 * and blocks in exec; showing the dialog runs FormShow, which fetches the whole query or starts a
 * selection. Typing in the search box moves the dataset's current record, and accepting copies the
 * wanted columns of that record into FValores, which MostrarCaptura hands back. The caller's
 * titles are shared through gLsTitulos only while the lookup runs. Captura must exist before
 * either lookup function is called.
 */
#include "frame/TCaptura.h"

#include "frame/TfrmFormaReporte.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Image.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZNavegador.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TCaptura *Captura = nullptr;
bool gBoAceptadoDobleClic = false;
QString gStBusqueda;
const QStringList *gLsTitulos = nullptr;

namespace {

// The kind a typed search text is read as when the column's current value cannot tell.
pramix::VarType tipoDeCampo(pramix::FieldType type)
{
    using namespace pramix;
    // Dates share the Double storage kind, so isDateTimeType has to part them from plain numbers;
    // without it a typed date would be read as a number. Kinds not listed are searched as text.
    switch (storageKindOf(type)) {
    case StorageKind::Int32:
    case StorageKind::Int64: return varInt64;
    case StorageKind::Double: return isDateTimeType(type) ? varDate : varDouble;
    case StorageKind::Boolean: return varBoolean;
    default: return varUString;
    }
}

} // namespace

TCaptura::TCaptura(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Captura"));
    createComponents();
    createLayout();
    bindEvents();
}

TCaptura::~TCaptura()
{
    // The dataset closes as it goes: nothing of this dialog may hear of it by then.
    disconnect(Datos1, nullptr, this, nullptr);
    // The open callback is no signal connection, so the disconnect above does not reach it and it
    // is cleared on its own. CdsTmp is a child, destroyed only after this destructor has run, when
    // the handlers may no longer be called.
    CdsTmp->setAfterOpen(nullptr);
}

void TCaptura::createComponents()
{
    LblCampo = new QLabel(QStringLiteral("Campo"), this);
    LblCampo->setObjectName(QStringLiteral("LblCampo"));
    CmbCampos = new pramix::TZsCmbCodigo(this);
    CmbCampos->setObjectName(QStringLiteral("CmbCampos"));
    CmbCampos->setMaxVisibleItems(15);
    LblCampo->setBuddy(CmbCampos);

    LblBusqueda = new QLabel(QStringLiteral("Busqueda Incremental"), this);
    LblBusqueda->setObjectName(QStringLiteral("LblBusqueda"));
    edtBusqueda = new QLineEdit(this);
    edtBusqueda->setObjectName(QStringLiteral("edtBusqueda"));
    LblBusqueda->setBuddy(edtBusqueda);

    LblValor = new QLabel(QStringLiteral("Busqueda por Valor"), this);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    LblValor->setBuddy(edtValor);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("..."));

    CdsTmp = new pramix::ClientDataSet(this);
    CdsTmp->setObjectName(QStringLiteral("CdsTmp"));
    CdsTmp->setProviderName(QStringLiteral("DtsPTemporal"));
    Datos1 = new pramix::DataSource(this);
    Datos1->setObjectName(QStringLiteral("Datos1"));
    Datos1->setDataSet(CdsTmp);

    DBGrid1 = new pramix::TPramixDBgrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Datos1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColorFilaA(pramix::clWhite);
    DBGrid1->setColorFilaB(pramix::clInfoBk);
    DBGrid1->setColorFoco(pramix::clHighlight);

    ZNavegador1 = new pramix::TZNavegador(this);
    ZNavegador1->setObjectName(QStringLiteral("ZNavegador1"));
    ZNavegador1->setDataSource(Datos1);
    ZNavegador1->setVisibleButtons({pramix::TZNavegador::nbFirst, pramix::TZNavegador::nbPrior,
                                    pramix::TZNavegador::nbNext, pramix::TZNavegador::nbLast});

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BitBtnAceptar = new QPushButton(QStringLiteral("Aceptar"), Panel2);
    BitBtnAceptar->setObjectName(QStringLiteral("BitBtnAceptar"));
    BitBtnAceptar->setDefault(true);
    // Stays disabled until Datos1DataChange finds a row to accept.
    BitBtnAceptar->setEnabled(false);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without this, Enter on the focused Cancel button would press it; now it goes to the default
    // button, Aceptar.
    BitBtn2->setAutoDefault(false);
    ZSDBQbe1 = new pramix::TZSDBQbe(Panel2);
    ZSDBQbe1->setObjectName(QStringLiteral("ZSDBQbe1"));
    ZSDBQbe1->setText(QStringLiteral("Query     "));
    ZSDBQbe1->setToolTip(QStringLiteral("Query By Example"));
    ZSDBQbe1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BitBtn3 = new QPushButton(QStringLiteral("Ayuda"), Panel2);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);

    PnlAcerca = new QWidget(this);
    PnlAcerca->setObjectName(QStringLiteral("PnlAcerca"));
    ImgPramix = new pramix::Image(PnlAcerca);
    ImgPramix->setObjectName(QStringLiteral("ImgPramix"));
    ImgPramix->setToolTip(QStringLiteral("Acerca de PramiX"));
    ImgPramix->setText(QStringLiteral("<b><i>PramiX</i></b>"));
    LblAviso = new QLabel(TfrmFormaReporte::TextoAviso(), PnlAcerca);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblVersion = new QLabel(PnlAcerca);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    LblAutor = new QLabel(QStringLiteral("by Dunmora"), PnlAcerca);
    LblAutor->setObjectName(QStringLiteral("LblAutor"));
}

void TCaptura::createLayout()
{
    auto *top = new QHBoxLayout;
    top->addWidget(LblCampo);
    top->addWidget(CmbCampos, 1);
    top->addWidget(LblBusqueda);
    top->addWidget(edtBusqueda, 1);
    top->addWidget(LblValor);
    top->addWidget(edtValor, 1);
    top->addWidget(SpeedButton1);

    auto *left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addWidget(ZNavegador1, 0, Qt::AlignLeft);

    auto *right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(BitBtnAceptar);
    right->addWidget(BitBtn2);
    right->addWidget(ZSDBQbe1);
    right->addWidget(BitBtn3);
    right->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(Panel2);

    auto *about = new QHBoxLayout(PnlAcerca);
    about->setContentsMargins(0, 0, 0, 0);
    about->addWidget(ImgPramix);
    about->addWidget(LblAviso, 1);
    about->addWidget(LblVersion);
    about->addWidget(LblAutor);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(PnlAcerca);

    // A dialog border: the client area does not change.
    setFixedSize(721, 409);
}

void TCaptura::bindEvents()
{
    using pramix::bindEvent;
    // The button's modal result holds even when collecting the values fails.
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] {
        pramix::runGuarded(BitBtnAceptar, [this] { BitBtnAceptarClick(BitBtnAceptar); });
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    CdsTmp->setAfterOpen([this](pramix::DataSet *ds) { CdsTmpAfterOpen(ds); });
    bindEvent(Datos1, &pramix::DataSource::dataChange, this, [this] { Datos1DataChange(Datos1); });
    bindEvent(CmbCampos, &QComboBox::activated, this, [this] { CmbCamposClick(CmbCampos); });
    bindEvent(edtBusqueda, &QLineEdit::textChanged, this, [this] { edtBusquedaChange(edtBusqueda); });
    bindEvent(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    // The filter sees a key before the box does, so edtBusquedaKeyPress still reads the text from
    // before the keystroke.
    edtBusqueda->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
}

void TCaptura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the desktop is no new lookup.
    if (event->spontaneous())
        return;
    // Centres the dialog: with an available area of 1920x1080 at the origin, the centres 959,539
    // and 360,204 put the fixed 721x409 window at 599,335.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    pramix::runGuarded(this, [this] { FormShow(this); });
}

// Key presses are only observed and go on to the box. A double-click is swallowed, so the grid
// does not act on it after the handler has closed the dialog.
bool TCaptura::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress) {
        pramix::runGuarded(edtBusqueda, [this] { edtBusquedaKeyPress(edtBusqueda); });
    } else if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        pramix::runGuarded(DBGrid1, [this] { DBGrid1DblClick(DBGrid1); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- handlers ---------------------------------------------------------------------------------

void TCaptura::FormShow(QObject *)
{
    ZSDBQbe1->setFlat(false);
    const QDate hoy = QDate::currentDate();
    LblVersion->setText(QStringLiteral("Versión ") + hoy.toString(QStringLiteral("yy")) + QStringLiteral(".0 ")
                        + hoy.toString(QStringLiteral("yyyy")));
    // The query has to run before the chooser is filled, because the columns are taken from the
    // open dataset. FBoAbrir picks between fetching everything at once and clicking the selection
    // button for the user.
    if (FBoAbrir)
        ZSDBQbe1->Zquery(QString());
    else
        ZSDBQbe1->click();

    CmbCampos->clear();
    CmbCampos->Codigos().clear();
    QStringList items;
    const bool conTitulos = gLsTitulos && !gLsTitulos->isEmpty();
    const QList<pramix::Field *> campos = CdsTmp->active() ? CdsTmp->fields() : QList<pramix::Field *>();
    for (int i = 0; i < campos.size(); ++i) {
        const QString nombre = campos[i]->fieldName();
        // Codigos and items grow together, so an index in the list leads back to the field name
        // that edtBusquedaChange needs. With the titles Código and Nombre over columns COD, NOM
        // and FEC, the list shows Código, Nombre, FEC.
        CmbCampos->Codigos().append(nombre);
        // A column without a title of its own shows its name.
        items.append(conTitulos && i < gLsTitulos->size() ? gLsTitulos->at(i) : nombre);
    }
    CmbCampos->setItems(items);
    CmbCampos->setCurrentIndex(items.isEmpty() ? -1 : 0);
    edtBusqueda->clear();
    edtValor->clear();
}

// Puts the caller's titles on the grid headers after the dataset opens. The titles match the
// columns by position, so a count that differs changes no label and shows a message instead.
void TCaptura::CdsTmpAfterOpen(pramix::DataSet *DataSet)
{
    if (!gLsTitulos || gLsTitulos->isEmpty())
        return;
    if (gLsTitulos->size() != DataSet->fieldCount()) {
        pramix::showMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
        return;
    }
    for (int i = 0; i < DataSet->fieldCount(); ++i)
        DataSet->field(i).setDisplayLabel(gLsTitulos->at(i));
}

void TCaptura::Datos1DataChange(QObject *)
{
    BitBtnAceptar->setEnabled(CdsTmp->active() && CdsTmp->recordCount() > 0);
}

void TCaptura::BitBtnAceptarClick(QObject *)
{
    // Each collection starts afresh, so a second one never adds the values of a row again.
    FValores.clear();
    for (int n = 1; n <= FVariables.size(); ++n) {
        QString &variable = FVariables[n - 1];
        variable = pramix::Trim(variable.toUpper());
        if (variable.isEmpty()) {
            pramix::showMessage(QStringLiteral("[Error en VARIABLES][Linea (") + QString::number(n)
                                + QStringLiteral(") vacia ]"));
            return;
        }
        FValores.append(CdsTmp->fieldByName(variable).asString());
    }
}

void TCaptura::DBGrid1DblClick(QObject *)
{
    if (!CdsTmp->active() || CdsTmp->isEmpty())
        return;
    BitBtnAceptarClick(DBGrid1);
    // Closing a QDialog counts as a rejection, so exec returns Rejected and the flag below is what
    // reports the acceptance. exec returns only after this handler has ended, so setting the flag
    // after close is still in time.
    close();
    gBoAceptadoDobleClic = true;
}

void TCaptura::CmbCamposClick(QObject *)
{
    // textChanged fires only on a real change, so emptying the box lets the same text be searched
    // again in the newly chosen column. The empty text itself starts no search.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaKeyPress(QObject *)
{
    gStBusqueda = edtBusqueda->text();
}

void TCaptura::SpeedButton1Click(QObject *)
{
    gStBusqueda = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}

pramix::Variant TCaptura::convertir(const QString &texto, pramix::VarType tipo)
{
    using namespace pramix;
    const Variant v(texto);
    // Ordinal kinds are widened to 64 bits, signed except for varUInt64, whose upper half would
    // not fit.
    if (VarTypeIsOrdinal(tipo))
        return tipo == varUInt64 ? Variant(v.toUInt64()) : Variant(v.toInt64());
    switch (tipo) {
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDecimal: return Variant(v.toDouble());
    case varDate: return Variant::fromDateTime(v.toDateTime());
    case varBoolean: return Variant(v.toBool());
    default: return v;
    }
}

// Moves the record to the first row, counted from the top, whose value in the chosen column
// matches. Text matches by prefix whatever the case, other kinds by equality: over 5, 12 and 120,
// typing 1 moves nothing and 12 selects the second row. Without a match the current record stays.
void TCaptura::edtBusquedaChange(QObject *)
{
    const QString texto = edtBusqueda->text();
    if (texto.isEmpty() || m_buscando || !CdsTmp->active())
        return;
    pramix::Field *campo = CdsTmp->findField(CmbCampos->CodigoSeleccionado());
    if (!campo)
        return;
    // On an empty grid, or a null in the current row, the column's own type decides.
    const pramix::Variant actual = campo->value();
    const pramix::VarType tipo = actual.isEmptyOrNull() ? tipoDeCampo(campo->dataType()) : actual.basicType();
    pramix::Variant buscado;
    try {
        buscado = convertir(texto, tipo);
    } catch (const pramix::Exception &) {
        // setText emits textChanged synchronously and would re-enter this handler; the flag makes
        // that inner call return at once. Without it, a restored text that does not convert either
        // would start the same recovery again.
        m_buscando = true;
        edtBusqueda->setText(gStBusqueda);
        edtValor->clear();
        m_buscando = false;
        return;
    }
    const bool esTexto = buscado.isText();
    const int filas = CdsTmp->recordCount();
    for (int fila = 1; fila <= filas; ++fila) {
        const pramix::Variant v = CdsTmp->valueAt(fila, campo->index());
        if (v.isEmptyOrNull())
            continue;
        bool coincide = false;
        if (esTexto)
            coincide = pramix::VarToStr(v).startsWith(texto, Qt::CaseInsensitive);
        else
            try {
                // A value that cannot be compared counts as no match for its row, and the scan
                // goes on.
                coincide = v == buscado;
            } catch (const pramix::Exception &) {
                coincide = false;
            }
        if (coincide) {
            CdsTmp->setRecNo(fila);
            return;
        }
    }
}

// ---- the lookup -------------------------------------------------------------------------------

bool MostrarCaptura(pramix::DCOMConnection *server, const QStringList &lines, const QStringList &variables,
                    QStringList &values, const QStringList &titles, const QString &caption)
{
    if (!Captura)
        throw pramix::Exception(QStringLiteral("The lookup dialog does not exist"));
    TCaptura &c = *Captura;

    bool result = false;
    // Cleared on each run; a double-click left over from an earlier lookup would turn a cancelled
    // one into a success.
    gBoAceptadoDobleClic = false;
    c.FVariables.clear();
    c.FValores.clear();
    c.FVariables.append(variables);

    c.setWindowTitle(caption);

    c.CdsTmp->close();
    c.CdsTmp->setRemoteServer(server);
    c.CdsTmp->setCommandText(QString());
    c.CdsTmp->setCommandText(lines.join(QLatin1Char('\n')));
    c.ZSDBQbe1->SetDataset(c.CdsTmp);
    // Set before the query runs so CdsTmpAfterOpen can use it. It points at the caller's list,
    // which must outlive the call; Olvidar clears it on each way out, an exception included.
    gLsTitulos = &titles;
    struct Olvidar {
        ~Olvidar() { gLsTitulos = nullptr; }
    } olvidar;

    // Whether the query already filters decides how a further condition is joined: SELECT COD FROM
    // T gets WHERE 1=0, while SELECT COD FROM T WHERE COD > 5 gets AND 1=0. The button's tag
    // carries the answer.
    bool conWhere = false;
    for (const QString &line : lines)
        if (line.toUpper().contains(QLatin1String("WHERE"))) {
            conWhere = true;
            break;
        }
    c.ZSDBQbe1->setTag(conWhere ? 1 : 0);

    pramix::FormatSettings &fs = pramix::formatSettings();
    if (pramix::Trim(fs.shortDateFormat).isEmpty())
        fs.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    c.ZSDBQbe1->setFormatoFecha(fs.shortDateFormat);

    c.ZSDBQbe1->setModoCaptura(true);
    c.ZSDBQbe1->Inicializar(false);
    // 1=0 holds for no row, so the dialog starts from an empty result; FormShow runs the real
    // query.
    c.ZSDBQbe1->Zquery(c.ZSDBQbe1->Tag() == 1 ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    c.DBGrid1->setEnabled(true);
    result = c.exec() == QDialog::Accepted || gBoAceptadoDobleClic;

    if (!c.FValores.isEmpty())
        values = c.FValores;
    c.CdsTmp->close();
    return result;
}

bool MostrarCapturaCampo(pramix::TZPField &field)
{
    if (!Captura)
        throw pramix::Exception(QStringLiteral("The lookup dialog does not exist"));
    // FormShow reads this during exec, so it has to be set before MostrarCaptura starts. The
    // field's Valores list is passed as the output and receives the accepted values.
    Captura->FBoAbrir = field.Tag() == 0;
    return MostrarCaptura(field.Servidor(), field.SQLConsulta(), field.Variables(), field.Valores(), field.Titulos(),
                          field.Titulo());
}
