/*
 * Builds a report window that fills whatever parent it is given and carries its common behaviour.
 * The constructor creates the controls, lays them out, binds their events, installs a filter on
 * the application and sets up the shared component list; the first show then runs the login. From
 * there the filter follows the parent's size and previews keys, the modal events freeze and thaw
 * the form, and PnlHint shows the help texts. Once AsignarEventosAplicacion has run, the
 * application's exceptions reach AppException, which passes them to a separate error library. The
 * destructor removes the filter and frees the list.
 */
#include "frame/TfrmFormaReporte.h"

#include "frame/ModuleState.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuiteFolder.h"
#include "platform/ui/Application.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/ApplicationEvents.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/HoverEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TFrmGnAcerc.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZListComponents.h"
#include "platform/ui/TZLngDefi.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "platform/ui/WrappingMenuBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <memory>

TfrmFormaReporte *gFormaReporte = nullptr;

namespace {

using MostrarErrorFn = void (*)(quintptr, const char16_t *, const char16_t *, int, const std::exception *);

// Puts the default cursor back when a handler ends, also on failure.
struct CursorDefault {
    ~CursorDefault() { pramix::Application::instance().setCursor(pramix::Cursor::Default); }
};

} // namespace

// A form without a parent is a frameless window of its own until it is embedded. The steps follow
// their dependencies: layout and bindings use the created controls. GnParaRepFormCreate runs
// inside the constructor, so a derived class's override would not be reached here.
TfrmFormaReporte::TfrmFormaReporte(QWidget *parent)
    : pramix::TFrmCliAncestro(parent)
{
    setObjectName(QStringLiteral("frmFormaReporte"));
    if (!parent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    createComponents();
    createLayout();
    bindEvents();
    // Installed on the application, so eventFilter sees events of other windows too and has to
    // sort them out itself.
    qApp->installEventFilter(this);
    pramix::runGuarded(this, [this] { GnParaRepFormCreate(this); });
}

TfrmFormaReporte::~TfrmFormaReporte()
{
    // Taken off first, so that no event reaches the filter while the form is being torn down.
    // FormDestroy runs while the members still exist, but an override in a derived class is no
    // longer reached.
    qApp->removeEventFilter(this);
    pramix::runGuarded(this, [this] { FormDestroy(this); });
    if (gFormaReporte == this)
        gFormaReporte = nullptr;
}

// Creates the controls and data components, each after those it refers to: the connection before
// CdsGnEmpre, that before DtsGnEmpre, and DtsGnEmpre before dbtEmpresa, which shows its INI_EMPR
// column. The objects hang from the form or its panels, so Qt frees them with it.
void TfrmFormaReporte::createComponents()
{
    MnPrincipal = new pramix::WrappingMenuBar(this);
    MnPrincipal->setObjectName(QStringLiteral("MnPrincipal"));

    Archivo1 = MnPrincipal->addMenu(QStringLiteral("&Archivo"));
    Archivo1->setObjectName(QStringLiteral("Archivo1"));
    PresentacinPreliminar1 = Archivo1->addAction(QStringLiteral("Presentación Preliminar"));
    PresentacinPreliminar1->setObjectName(QStringLiteral("PresentacinPreliminar1"));
    Imprimir1 = Archivo1->addAction(QStringLiteral("Imprimir ..."));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));

    Exportar1 = MnPrincipal->addMenu(QStringLiteral("E&xportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    Texto1 = Exportar1->addAction(QStringLiteral("Texto"));
    Texto1->setObjectName(QStringLiteral("Texto1"));
    Dbase1 = Exportar1->addAction(QStringLiteral("Dbase"));
    Dbase1->setObjectName(QStringLiteral("Dbase1"));
    Paradox1 = Exportar1->addAction(QStringLiteral("Paradox"));
    Paradox1->setObjectName(QStringLiteral("Paradox1"));

    // Sixty-four blanks push the engine line to the right.
    Vacio01 = MnPrincipal->addAction(QString(64, QLatin1Char(' ')));
    Vacio01->setObjectName(QStringLiteral("Vacio01"));
    InfoBde = MnPrincipal->addAction(QString());
    InfoBde->setObjectName(QStringLiteral("InfoBde"));

    PpMGrilla = new QMenu(this);
    PpMGrilla->setObjectName(QStringLiteral("PpMGrilla"));
    ColorFoco1 = PpMGrilla->addAction(QStringLiteral("Color Foco"));
    ColorFoco1->setObjectName(QStringLiteral("ColorFoco1"));
    DesactivarColores1 = PpMGrilla->addAction(QStringLiteral("Desactivar Colores"));
    DesactivarColores1->setObjectName(QStringLiteral("DesactivarColores1"));
    ColoresDefault1 = PpMGrilla->addAction(QStringLiteral("Colores Default"));
    ColoresDefault1->setObjectName(QStringLiteral("ColoresDefault1"));
    ColorFilaA1 = PpMGrilla->addAction(QStringLiteral("Color Fila A"));
    ColorFilaA1->setObjectName(QStringLiteral("ColorFilaA1"));
    ColorFilaB1 = PpMGrilla->addAction(QStringLiteral("Color Fila B"));
    ColorFilaB1->setObjectName(QStringLiteral("ColorFilaB1"));

    ImgPramix = new pramix::Image(this);
    ImgPramix->setObjectName(QStringLiteral("ImgPramix"));
    ImgPramix->setToolTip(QStringLiteral("Acerca de PramiX"));
    ImgPramix->setText(QStringLiteral("<b><i>PramiX</i></b>"));
    ImgPramix->setCursor(Qt::PointingHandCursor);

    cmbEmpresa = new pramix::TZsCmbCodigo(this);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(220);

    LblTitulo = new QLabel(QStringLiteral("Subtítulo"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    EdtTitulo = new QLineEdit(this);
    EdtTitulo->setObjectName(QStringLiteral("EdtTitulo"));
    LblTitulo->setBuddy(EdtTitulo);

    NotasPramix = new pramix::TZNotas(this);
    NotasPramix->setObjectName(QStringLiteral("NotasPramix"));
    NotasPramix->setText(QStringLiteral("Notas"));
    NotasPramix->setFocusPolicy(Qt::NoFocus);

    PnlCuerpo = new QWidget(this);
    PnlCuerpo->setObjectName(QStringLiteral("PnlCuerpo"));

    DCOMCnction = new pramix::SDCOMConnection(this);
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));

    CdsGnEmpre = new pramix::SClientDataSet(this);
    CdsGnEmpre->setObjectName(QStringLiteral("CdsGnEmpre"));
    CdsGnEmpre->setProviderName(QStringLiteral("DtsGnEmpre"));
    CdsGnEmpre->setRemoteServer(DCOMCnction);
    CdsGnEmpre->params().createParam(pramix::ftSmallint, QStringLiteral("PSM_COD_EMPR"), pramix::ptInput);
    // The last two arguments are the fixed-length and required flags: NOM_EMPR is a required fixed
    // string of 80 characters, BMP_REPO an optional blob of no declared size.
    auto campo = [](const char *name, pramix::FieldType type, int size, bool fixed, bool required) {
        pramix::FieldDef d(QLatin1String(name), type, size);
        d.fixed = fixed;
        d.required = required;
        return d;
    };
    CdsGnEmpre->setFieldDefs({campo("COD_EMPR", pramix::ftSmallint, 0, false, true),
                              campo("INI_EMPR", pramix::ftString, 10, true, true),
                              campo("NOM_EMPR", pramix::ftString, 80, true, true),
                              campo("BMP_REPO", pramix::ftBlob, 0, false, false),
                              campo("NIT_EMPR", pramix::ftFloat, 0, false, true),
                              campo("PAI_EMPR", pramix::ftSmallint, 0, false, false)});
    DtsGnEmpre = new pramix::DataSource(this);
    DtsGnEmpre->setObjectName(QStringLiteral("DtsGnEmpre"));
    DtsGnEmpre->setDataSet(CdsGnEmpre);

    // Has no dataset yet, so DBGFrm stays empty until one is assigned.
    DtsFrm = new pramix::DataSource(this);
    DtsFrm->setObjectName(QStringLiteral("DtsFrm"));

    DBGFrm = new pramix::TPramixDBgrid(this);
    DBGFrm->setObjectName(QStringLiteral("DBGFrm"));
    DBGFrm->setDataSource(DtsFrm);
    DBGFrm->setColorFilaA(pramix::clWhite);
    DBGFrm->setColorFilaB(pramix::clWhite);
    DBGFrm->setColorFoco(pramix::clBlue);

    DBQbe1 = new pramix::TZSDBQbe(this);
    DBQbe1->setObjectName(QStringLiteral("DBQbe1"));
    DBQbe1->setText(QStringLiteral("&Selección"));
    DBQbe1->setToolTip(QStringLiteral("Selección y ordenamientos"));

    BitBtnPrelimin = new QPushButton(QStringLiteral("&Preliminar"), this);
    BitBtnPrelimin->setObjectName(QStringLiteral("BitBtnPrelimin"));
    BitBtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    BitBtnAyuda = new QPushButton(QStringLiteral("Ay&uda"), this);
    BitBtnAyuda->setObjectName(QStringLiteral("BitBtnAyuda"));
    BitBtnAyuda->setToolTip(QStringLiteral("Ayuda"));
    BitBtnAyuda->hide();
    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    BitBtnCancelar->setToolTip(QStringLiteral("Cancelar Proceso"));
    BitBtnCancelar->hide();

    PnlStatus = new QWidget(this);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    // A width of 0 leaves the panel free to stretch, as PnlHint does in createLayout; the others
    // get a fixed width.
    auto panel = [this](const char *name, int width) {
        auto *p = new pramix::Panel(PnlStatus);
        p->setObjectName(QLatin1String(name));
        if (width > 0)
            p->setFixedWidth(width);
        return p;
    };
    PnlHint = panel("PnlHint", 0);
    QFont italic = PnlHint->font();
    italic.setItalic(true);
    PnlHint->setFont(italic);
    PnlHint->setCaption(TextoAviso());
    pnlEmpresa = panel("pnlEmpresa", 90);
    dbtEmpresa = new pramix::DBText(pnlEmpresa);
    dbtEmpresa->setObjectName(QStringLiteral("dbtEmpresa"));
    dbtEmpresa->setAlignment(Qt::AlignCenter);
    dbtEmpresa->setDataSource(DtsGnEmpre);
    dbtEmpresa->setDataField(QStringLiteral("INI_EMPR"));
    auto *empresaLayout = new QHBoxLayout(pnlEmpresa);
    empresaLayout->setContentsMargins(1, 1, 1, 1);
    empresaLayout->addWidget(dbtEmpresa);
    pnlUsuario = panel("pnlUsuario", 160);
    pnlPrograma = panel("pnlPrograma", 80);
    pnlMotor = panel("pnlMotor", 16);

    ApplicationEvents = new pramix::ApplicationEvents(this);
    ApplicationEvents->setObjectName(QStringLiteral("ApplicationEvents"));
}

void TfrmFormaReporte::createLayout()
{
    auto *top = new QHBoxLayout;
    top->addWidget(ImgPramix);
    top->addWidget(cmbEmpresa);
    top->addSpacing(12);
    top->addWidget(LblTitulo);
    top->addWidget(EdtTitulo, 1);
    top->addStretch();
    top->addWidget(NotasPramix);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBQbe1);
    buttons->addWidget(BitBtnPrelimin);
    buttons->addWidget(BitBtnImprimir);
    buttons->addWidget(BitBtnAyuda);
    buttons->addWidget(BitBtnCancelar);
    buttons->addStretch();

    auto *status = new QHBoxLayout(PnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(1);
    status->addWidget(PnlHint, 1);
    status->addWidget(pnlEmpresa);
    status->addWidget(pnlUsuario);
    status->addWidget(pnlPrograma);
    status->addWidget(pnlMotor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setMenuBar(MnPrincipal);
    layout->addLayout(top);
    layout->addWidget(PnlCuerpo);
    layout->addWidget(DBGFrm, 1);
    layout->addLayout(buttons);
    layout->addWidget(PnlStatus);
}

void TfrmFormaReporte::bindEvents()
{
    using pramix::bindEvent;
    bindEvent(cmbEmpresa, &QComboBox::activated, this, [this] { cmbEmpresaChange(cmbEmpresa); });
    bindEvent(ApplicationEvents, &pramix::ApplicationEvents::modalBegin, this,
              [this] { ApplicationEventsModalBegin(ApplicationEvents); });
    bindEvent(ApplicationEvents, &pramix::ApplicationEvents::modalEnd, this,
              [this] { ApplicationEventsModalEnd(ApplicationEvents); });
    bindEvent(ImgPramix, &pramix::Image::clicked, this, [this] { ImgPramiXClick(ImgPramix); });
    bindEvent(BitBtnAyuda, &QPushButton::clicked, this, [this] { BitBtnAyudaClick(BitBtnAyuda); });
    bindEvent(BitBtnCancelar, &QPushButton::clicked, this, [this] { BitBtnCancelarClick(BitBtnCancelar); });
    bindEvent(NotasPramix, &QToolButton::clicked, this, [this] { NotasPramixClick(NotasPramix); });
    // The casts give the list one element type. Controls in it show their tool tip in PnlHint
    // while the mouse is over them.
    for (QWidget *w : {static_cast<QWidget *>(DBQbe1), static_cast<QWidget *>(BitBtnImprimir), static_cast<QWidget *>(BitBtnPrelimin),
                       static_cast<QWidget *>(NotasPramix), static_cast<QWidget *>(ImgPramix)})
        EnlazarHint(w);
}

void TfrmFormaReporte::EnlazarHint(QWidget *Control)
{
    pramix::onMouseEnterLeave(
        Control, [this, Control] { ObjectMouseEnter(Control); }, [this, Control] { ObjectMouseLeave(Control); });
}

// The one source of the notice: PnlHint starts with it and returns to it in RestaurarPanelHint,
// and the lookup dialog shows it as well.
QString TfrmFormaReporte::TextoAviso()
{
    return QStringLiteral("PramiX - Software de Gestión Humana");
}

// ---- window behaviour -------------------------------------------------------------------------

bool TfrmFormaReporte::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        llenarPadre();
    return pramix::TFrmCliAncestro::event(event);
}

// Moves the resize watch from the old parent to the new one, then covers the parent's area. The
// size limits set by CambiarAltura and CambiarTamano still hold: in an 800x600 parent with a limit
// of 798x582, the form ends up 798x582 at the top left corner.
void TfrmFormaReporte::llenarPadre()
{
    QWidget *p = parentWidget();
    if (p != m_watchedParent) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = p;
        if (p)
            p->installEventFilter(this);
    }
    if (p)
        setGeometry(p->rect());
}

void TfrmFormaReporte::CambiarAltura(int Alto)
{
    // A height of 600 limits the form to 582. With 18 or less nothing would be left, so the limit
    // is lifted instead.
    const int cap = Alto - 18;
    setMaximumHeight(cap > 0 ? cap : QWIDGETSIZE_MAX);
    // A raised limit does not enlarge a widget by itself, so the geometry is applied again.
    llenarPadre();
}

// The height comes first here, unlike setMaximumSize, which takes the width first. Each side falls
// back to no limit on its own: 600 and 2 give a maximum height of 582 and a free width.
void TfrmFormaReporte::CambiarTamano(int Alto, int Ancho)
{
    const int alto = Alto - 18;
    const int ancho = Ancho - 2;
    setMaximumSize(ancho > 0 ? ancho : QWIDGETSIZE_MAX, alto > 0 ? alto : QWIDGETSIZE_MAX);
    llenarPadre();
}

void TfrmFormaReporte::showEvent(QShowEvent *event)
{
    pramix::TFrmCliAncestro::showEvent(event);
    // The host shows the window again when it embeds it: the show handler is the login and runs
    // on the first show only.
    if (m_shown)
        return;
    // Set before the handler runs, so a show that arrives during the login does not start a second
    // one.
    m_shown = true;
    pramix::runGuarded(this, [this] { FormCreate(this); });
}

void TfrmFormaReporte::closeEvent(QCloseEvent *event)
{
    // The close is accepted even when FormClose fails, as runGuarded keeps the failure from
    // leaving this method.
    pramix::runGuarded(this, [this] { FormClose(this); });
    event->accept();
}

bool TfrmFormaReporte::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        llenarPadre();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Key preview: the form sees the key once, on its way to the focused control.
    auto *target = static_cast<QWidget *>(watched);
    // A key that a control ignores travels up through its parents and passes the filter at each;
    // only the stop at the focus widget counts, or at the form when nothing has the focus. Keys
    // for widgets outside this form are let through.
    QWidget *focus = QApplication::focusWidget();
    if (!(target == focus || (target == this && !focus)) || !(target == this || isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QChar ch;
    // Shift+Tab may arrive as Backtab, so both become a tab character and m_shiftTab carries the
    // direction to FormKeyPress.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        ch = QLatin1Char('\t');
    else if (!key->text().isEmpty())
        ch = key->text().at(0);
    else
        return false;
    m_shiftTab = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    bool consumed = false;
    pramix::runGuarded(this, [&] {
        // FormKeyPress takes the key by reference and blanks it to say that it was used. If the
        // handler fails, consumed stays false and the key goes on to its control.
        FormKeyPress(this, ch);
        consumed = ch.isNull();
    });
    return consumed;
}

// Climbs the parents because the focus may sit on an editor or viewport inside the grid. The climb
// ends at the window, and a null widget gives false.
bool TfrmFormaReporte::esGrilla(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void TfrmFormaReporte::SelectNext(bool forward)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || !(start == this || isAncestorOf(start)))
        start = this;
    QWidget *w = start;
    // The focus chain is a ring over the whole window; stay inside this form.
    for (int guard = 0; guard < 10000; ++guard) {
        // Coming back to the start means that no other control qualifies, and the focus stays. The
        // count bounds the walk should the chain never lead back.
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// ---- handlers ---------------------------------------------------------------------------------

void TfrmFormaReporte::GnParaRepFormCreate(QObject *)
{
    // A second form replaces the shared list; it owns no component, so the old one just goes.
    delete pramix::gRntmComps;
    pramix::gRntmComps = new pramix::TZListComponents;
    // CrearLngDefi fills the last slot, at Count() - 1, so one has to be added first.
    pramix::gRntmComps->Add();
    CrearLngDefi();
}

void TfrmFormaReporte::CrearLngDefi()
{
    auto *lng = new pramix::TZLngDefi(this);
    lng->setObjectName(QStringLiteral("ZLngDefiPramix"));
    pramix::gRntmComps->SetItems(pramix::gRntmComps->Count() - 1, lng);
}

void TfrmFormaReporte::FormDestroy(QObject *)
{
    delete pramix::gRntmComps;
    // Nulled so that the delete in the next form's GnParaRepFormCreate does nothing.
    pramix::gRntmComps = nullptr;
}

// Turns Tab into a move between controls, except in a grid, which keeps the key for its cells.
// Clearing Key tells eventFilter to swallow the event; without that, Qt would move the focus a
// second time. Other keys pass unchanged.
void TfrmFormaReporte::FormKeyPress(QObject *, QChar &Key)
{
    if (esGrilla(QApplication::focusWidget()))
        return;
    if (Key == QLatin1Char('\t')) {
        SelectNext(!m_shiftTab);
        Key = QChar();
    }
}

void TfrmFormaReporte::ApplicationEventsModalBegin(QObject *)
{
    // Nested modal windows: the outermost one decides, and the states before it come back at
    // its end.
    if (m_modalDepth++ == 0) {
        m_enabledBeforeModal.clear();
        // The states are all read before the first widget is disabled, because a grid inside a
        // disabled form reports itself disabled and would then be restored that way.
        m_enabledBeforeModal.append({this, isEnabled()});
        for (QAbstractItemView *grid : findChildren<QAbstractItemView *>())
            if (qobject_cast<pramix::TPramixDBgrid *>(grid) || grid->inherits("QTableView"))
                m_enabledBeforeModal.append({grid, grid->isEnabled()});
        for (auto &[w, enabled] : m_enabledBeforeModal)
            if (w)
                w->setEnabled(false);
    }
    repintar();
}

// Undoes the freeze when the last modal window ends. For the about box with a message over it, the
// depth goes 1, 2, 1, 0, and only the steps from 0 to 1 and back to 0 change an enabled state. An
// end without a begin restores nothing.
void TfrmFormaReporte::ApplicationEventsModalEnd(QObject *)
{
    if (m_modalDepth > 0 && --m_modalDepth == 0) {
        // Grids first, the form last, each back to what it was.
        for (auto it = m_enabledBeforeModal.crbegin(); it != m_enabledBeforeModal.crend(); ++it)
            if (it->first)
                it->first->setEnabled(it->second);
        m_enabledBeforeModal.clear();
    }
    repintar();
}

void TfrmFormaReporte::repintar()
{
    // Only the pending paints: running every pending event while a modal window is being shown
    // could close it before its loop starts, and its loop would then never end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

// Routes the application's hints to PnlHint and its exceptions to AppException. The constructor
// does not do this, so it needs a call of its own.
void TfrmFormaReporte::AsignarEventosAplicacion()
{
    pramix::Application &app = pramix::Application::instance();
    app.setOnHint([this](QObject *sender) { MostrarAyuda(sender); }, this);
    app.setOnException([this](QObject *sender, std::exception_ptr e) { AppException(sender, e); }, this);
}

void TfrmFormaReporte::MostrarAyuda(QObject *)
{
    PnlHint->setCaption(pramix::Application::instance().hint());
}

void TfrmFormaReporte::ObjectMouseEnter(QObject *Sender)
{
    if (auto *w = qobject_cast<QWidget *>(Sender))
        MostrarHintControl(w);
}

void TfrmFormaReporte::ObjectMouseLeave(QObject *)
{
    RestaurarPanelHint();
}

void TfrmFormaReporte::MostrarHintControl(QWidget *Control)
{
    if (Control && !Control->toolTip().isEmpty())
        PnlHint->setCaption(Control->toolTip());
}

void TfrmFormaReporte::RestaurarPanelHint()
{
    PnlHint->setCaption(TextoAviso());
}

void TfrmFormaReporte::BitBtnAyudaClick(QObject *)
{
    CursorDefault cursor;
    // The module code is the second and third character of the program's name: XNmTalqo gives NM.
    const QString modulo = gStPrograma.mid(1, 2).toUpper();
    // The messages quote the file where it really is.
    const QString archivo = pramix::SuiteFolder::versionFile(QStringLiteral("help.ini"));
    if (!QFileInfo::exists(archivo)) {
        pramix::messageDlg(QStringLiteral("Archivo ") + archivo + QStringLiteral("\rNo Existe en el Disco Duro!!"),
                           pramix::MessageIcon::Information, pramix::MessageButton::Ok);
        return;
    }
    // A missing key reads as empty, which the check below reports. Otherwise the entry is the help
    // file's path, mapped before the application opens it.
    const QString ayuda = pramix::IniFile(archivo).readString(QStringLiteral("AYUDAS"), modulo, QString());
    if (ayuda.isEmpty()) {
        pramix::messageDlg(QStringLiteral("No Existe Seccion en Archivo ") + archivo + QStringLiteral("\rPara Modulo ")
                               + modulo,
                           pramix::MessageIcon::Information, pramix::MessageButton::Ok);
        return;
    }
    pramix::Application &app = pramix::Application::instance();
    app.setHelpFile(pramix::SuiteFolder::mapPath(ayuda));
    app.helpContext(0);
}

void TfrmFormaReporte::ImgPramiXClick(QObject *)
{
    CursorDefault cursor;
    // No parent: the form is disabled while a modal window is up, and a child window would be too.
    std::unique_ptr<pramix::TFrmGnAcerc> about(new pramix::TFrmGnAcerc);
    // The global points at the window only while it exists. Release is declared after the window's
    // owner and so runs first, clearing the global before the window is deleted, on an exception
    // too.
    pramix::FrmGnAcerc = about.get();
    struct Release {
        ~Release() { pramix::FrmGnAcerc = nullptr; }
    } release;
    about->PGn_Acercade(NotasPramix->TituloForma(), gStPrograma, gStFechaCliente, gStVersionCliente, gStSvrDate,
                        gStSvrVersion);
    about->exec();
}

void TfrmFormaReporte::MostrarAdmonTareas(QObject *)
{
    if (!gHAdmonTareas)
        return;
    // find knows only widgets of this process, so a handle from elsewhere or of a destroyed window
    // gives null and nothing happens.
    if (QWidget *w = QWidget::find(gHAdmonTareas)) {
        w->showNormal();
        w->activateWindow();
        w->setFocus();
    }
}

void TfrmFormaReporte::BitBtnCancelarClick(QObject *)
{
    close();
}

void TfrmFormaReporte::NotasPramixClick(QObject *)
{
    ActualizarIconoNotas();
}

// The handler keeps a pointer to this form, so the form has to outlive any preview of these
// reports. Null entries are skipped, and a handler set earlier is replaced.
void TfrmFormaReporte::BmAsignarRptPreview(std::initializer_list<pramix::report::Report *> reports)
{
    for (pramix::report::Report *report : reports)
        if (report)
            report->OnPreview = [this](pramix::report::Report &r) { BmRptPreview(r); };
}

void TfrmFormaReporte::BmRptPreview(pramix::report::Report &Sender)
{
    if (pramix::report::PreviewWindow *window = Sender.previewWindow()) {
        window->setBorderIcons(false, false);
        window->setWindowTitle(pramix::Application::instance().title());
    }
}

int TfrmFormaReporte::ExecRemoteFunction(const QString &FunctionName, const pramix::Variant &pDataIn,
                                         pramix::Variant &pDataOut, QString &pStError)
{
    // Both outputs are emptied first, so a failing call leaves no result or message of an earlier
    // one. The qualified call reaches the ancestor's version, which takes the connection as well.
    pDataOut = pramix::Variant();
    pStError.clear();
    return pramix::TFrmCliAncestro::ExecRemoteFunction(DCOMCnction, FunctionName, pDataIn, pDataOut, pStError);
}

void TfrmFormaReporte::AppException(QObject *, std::exception_ptr E)
{
    CursorDefault cursor;
    // The handle is kept in gHZOpError, so the library is loaded at the first exception and reused
    // afterwards.
    if (!gHZOpError) {
        const QByteArray path = QFile::encodeName(pramix::SuiteFolder::libraryPath(QStringLiteral("ZOpError")));
        gHZOpError = path.isEmpty() ? nullptr : dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!gHZOpError) {
            // Tried again at the next exception.
            pramix::messageDlg(QStringLiteral("No se ha sido posible cargar la librería de Errores: ZOpError.dll."),
                               pramix::MessageIcon::Error, pramix::MessageButton::Ok);
            return;
        }
    }
    auto mostrar = reinterpret_cast<MostrarErrorFn>(dlsym(gHZOpError, "PGnMostrarError"));
    if (!mostrar) {
        qWarning("pramix: the error library has no PGnMostrarError; error dropped: %s",
                 qUtf8Printable(pramix::exceptionMessage(E)));
        return;
    }
    // Held in a local because utf16() points into the string, which must live until mostrar has
    // returned.
    const QString titulo = NotasPramix->TituloForma();
    auto show = [&](const char16_t *kind, const std::exception &error) {
        mostrar(quintptr(winId()), reinterpret_cast<const char16_t *>(titulo.utf16()), kind, 0, &error);
    };
    // First match wins: out of resources is a kind of out of memory.
    try {
        // Rethrowing is the way to recover the type behind an exception_ptr. The type picks the
        // kind: a ConversionError is shown as C, a DatabaseError as D, and what no earlier clause
        // takes as X.
        std::rethrow_exception(E);
    } catch (const pramix::OutOfResourcesError &e) {
        show(u"R", e);
    } catch (const pramix::OutOfMemoryError &) {
        // Rethrown to the caller instead of shown; only the narrower OutOfResourcesError above
        // gets a message.
        throw;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const pramix::DatabaseError &e) {
        show(u"D", e);
    } catch (const pramix::ConversionError &e) {
        show(u"C", e);
    } catch (const std::exception &e) {
        show(u"X", e);
    } catch (...) {
        // The library takes a std::exception, so a thrown value of another type is reported
        // through one made here; the temporary lives until show has returned.
        show(u"X", std::runtime_error("Unknown exception"));
    }
}
