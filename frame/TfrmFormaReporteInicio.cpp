// The base form's set-up around the login: components, companies, date format, menus and the
// engine line.
#include "frame/TfrmFormaReporte.h"

#include "frame/Glifos.h"
#include "frame/ModuleState.h"
#include "frame/TextoComas.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Variant.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TZNavegador.h"
#include "platform/ui/TZNivel.h"
#include "platform/ui/TZNotas.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZPQuery.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "platform/ui/TZsDivPol.h"
#include "platform/ui/TZsFecha.h"
#include "platform/ui/TZsHora.h"

#include <QAction>
#include <QMenu>

// Uses the server's ProgramLogin answer once the login has been accepted and element 6 allows a
// company. The order matters: the company list must exist before one is selected, and the date
// format must be set before InicializarSeleccion runs the company change handler and opens the
// grid's data.
void TfrmFormaReporte::PrepararEmpresasIngreso(const pramix::Variant &Respuesta)
{
    // Elements 7 and 8 are parallel lists: the name at each position belongs to the code at the
    // same position.
    LlenarEmpresas(LeerTextoComas(pramix::VarToStr(Respuesta.at(7))), LeerTextoComas(pramix::VarToStr(Respuesta.at(8))));
    SeleccionarEmpresa();
    AsignarFormatoFecha(pramix::VarToStr(Respuesta.at(13)));
    InicializarSeleccion();
    ConfigurarMenus();
    ActualizarIconoNotas();

    gStSvrVersion = pramix::VarToStr(Respuesta.at(9));
    gStSvrDate = pramix::VarToStr(Respuesta.at(10));
    gInDatoLogin12 = Respuesta.at(12).toInt();
    // Older servers answer fewer elements.
    const int ultimo = Respuesta.highBound();
    // highBound is the last index, not a count, so an answer ending at 13 skips both optional
    // elements and one ending at 14 still leaves gBoTraza as it was.
    if (ultimo >= 14)
        gSmCantHilos = Respuesta.at(14).toSmallInt();
    // Covers a zero sent by the server as well as a variable still at zero because element 14 did
    // not come; later code can count on a nonzero value.
    if (gSmCantHilos == 0)
        gSmCantHilos = 1;
    if (ultimo >= 15)
        gBoTraza = Respuesta.at(15).toBool();

    // Comes after gBoTraza is read, because the trace flag decides the final colour of the engine
    // panel.
    MostrarInfoMotor(pramix::VarToStr(Respuesta.at(0)), pramix::VarToStr(Respuesta.at(1)),
                     pramix::VarToStr(Respuesta.at(2)));
}

// Gives the form's buttons their glyph, fixed size and hint link. It needs no server, so
// FormCreate runs it before the connection is opened; AsignarServidorComponentes makes a second
// pass over the same tree afterwards. The casts are tried in order and the first that matches
// wins, so a class deriving from another one in the chain would have to be tested before it.
void TfrmFormaReporte::PrepararComponentes()
{
    auto glifo = [](pramix::GlyphButton *boton, const QString &recurso) {
        boton->setGlyph(CargarBitmap(recurso), 2);
        boton->setFixedSize(28, 28);
    };
    // findChildren walks depth first, each parent's children in creation order.
    for (QObject *componente : findChildren<QObject *>()) {
        if (auto *campo = qobject_cast<pramix::TZPField *>(componente)) {
            glifo(campo, QStringLiteral("ZPFIELD"));
            EnlazarHint(campo);
        } else if (auto *notas = qobject_cast<pramix::TZNotas *>(componente)) {
            // The form's own notes button is left out because ActualizarIconoNotas picks its glyph
            // later, depending on whether notes exist.
            if (notas == NotasPramix)
                continue;
            glifo(notas, QStringLiteral("NOTAS"));
            EnlazarHint(notas);
        } else if (auto *fecha = qobject_cast<pramix::TZsFecha *>(componente)) {
            glifo(fecha, QStringLiteral("Fecha"));
        } else if (auto *consulta = qobject_cast<pramix::TZPQuery *>(componente)) {
            glifo(consulta, QStringLiteral("ZPQUERY"));
            EnlazarHint(consulta);
        } else if (auto *divpol = qobject_cast<pramix::TZsDivPol *>(componente)) {
            glifo(divpol, QStringLiteral("ZsDivPol"));
        } else if (auto *hora = qobject_cast<pramix::TZsHora *>(componente)) {
            glifo(hora, QStringLiteral("ZsHora"));
        } else if (auto *qbe = qobject_cast<pramix::TZSDBQbe *>(componente)) {
            // The form's own selection button keeps the glyph and size it already has.
            if (qbe == DBQbe1)
                continue;
            glifo(qbe, QStringLiteral("QBE"));
            EnlazarHint(qbe);
        } else if (auto *nivel = qobject_cast<pramix::TZNivel *>(componente)) {
            glifo(nivel, QStringLiteral("ZNivel"));
        } else if (auto *navegador = qobject_cast<pramix::TZNavegador *>(componente)) {
            navegador->setFixedHeight(28);
            // The standard hints are only a default: a navigator that brings its own keeps them.
            if (navegador->Hints().isEmpty())
                navegador->setHints(pramix::BtnHintOpcion());
            // The navigator's buttons are linked here, from its direct children, since no branch
            // of the outer chain handles TNavButton.
            for (QObject *hijo : navegador->children())
                if (auto *boton = qobject_cast<pramix::TNavButton *>(hijo))
                    EnlazarHint(boton);
        }
    }
}

// Hands the connection, user and program to the components that query the server. FormCreate calls
// it after access is granted and before PrepararEmpresasIngreso, so NotasPramix, which is not
// skipped here, already has its server, user and form name when ActualizarIconoNotas asks it for
// notes.
void TfrmFormaReporte::AsignarServidorComponentes()
{
    // Read once before the loop; FormCreate has already renewed the title after the login.
    const QString titulo = pramix::Application::instance().title();
    for (QObject *componente : findChildren<QObject *>()) {
        if (auto *campo = qobject_cast<pramix::TZPField *>(componente)) {
            campo->SetServidor(DCOMCnction);
        } else if (auto *consulta = qobject_cast<pramix::TZPQuery *>(componente)) {
            consulta->SetServidor(DCOMCnction);
            consulta->setPrograma(gStPrograma);
            consulta->setUsuario(gStUsuario);
        } else if (auto *notas = qobject_cast<pramix::TZNotas *>(componente)) {
            notas->SetServidor(DCOMCnction);
            notas->setUsuario(gStUsuario);
            notas->setForma(objectName());
            notas->setToolTip(QStringLiteral("Notas ") + titulo);
        }
    }
}

// Fills the combo's codes and visible names so that both share one index, which SeleccionarEmpresa
// relies on. Surplus names are ignored, but a missing name raises an error. With three codes and
// two names, i = 0 and 1 are added and i = 2 throws, leaving two codes and no visible items.
void TfrmFormaReporte::LlenarEmpresas(const QStringList &Codigos, const QStringList &Nombres)
{
    cmbEmpresa->Codigos().clear();
    cmbEmpresa->setItems({});
    QStringList nombres;
    for (qsizetype i = 0; i < Codigos.size(); ++i) {
        if (i >= Nombres.size())
            throw pramix::ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(i));
        cmbEmpresa->Codigos().append(Codigos[i]);
        nombres.append(Nombres[i]);
    }
    cmbEmpresa->setItems(nombres);
}

// Selects the company that ConfigurarConexion took from the host's permission text, and publishes
// its number as the application's tag. With codes 1, 2 and 5, a gStEmpresa of "5" gives index 2
// and tag 5, while "9" is not found and falls back to index 0 and tag 1. Codes are compared as
// text, so "05" does not match "5".
void TfrmFormaReporte::SeleccionarEmpresa()
{
    qsizetype i = cmbEmpresa->Codigos().indexOf(gStEmpresa);
    if (i < 0)
        i = 0;
    cmbEmpresa->setCurrentIndex(int(i));
    // Without companies there is no code to read: the conversion fails.
    pramix::Application::instance().setTag(pramix::StrToInt(cmbEmpresa->Codigos().value(i)));
}

// Switches the process to the server's date format and rewrites the client date to match. The old
// text must be parsed before the format changes: "05/03/2024" read as day/month is 5 March, and
// comes out as 03/05/2024 under a month/day format. Parsed after the change it would become 3 May.
void TfrmFormaReporte::AsignarFormatoFecha(const QString &Formato)
{
    pramix::DateTime fechaCliente = 0;
    if (!pramix::TryStrToDateTime(gStFechaCliente, fechaCliente))
        fechaCliente = 0;

    // The process keeps this format: nothing here re-reads the system's regional settings.
    pramix::formatSettings().shortDateFormat = Formato;
    DBQbe1->setFormatoFecha(Formato);
    // Zero marks a text that could not be parsed; gStFechaCliente then stays as it was.
    if (fechaCliente != 0)
        gStFechaCliente = pramix::DateTimeToStr(fechaCliente);

    // The application's own selection buttons and those of its forms and data modules; the
    // application is the host's too.
    for (QObject *componente : pramix::Application::instance().components()) {
        // findChildren returns descendants but not the object it is called on, so a selection
        // button owned directly by the application needs this separate test.
        if (auto *qbe = qobject_cast<pramix::TZSDBQbe *>(componente))
            qbe->setFormatoFecha(Formato);
        for (pramix::TZSDBQbe *qbe : componente->findChildren<pramix::TZSDBQbe *>())
            qbe->setFormatoFecha(Formato);
    }
}

// Needs gBoUsuarioTipoA from ValidarPermisosPrograma and a current company in the combo. The
// change handler is called directly, so it runs even when selecting the company did not alter the
// combo's index, and before the grid's data is opened.
void TfrmFormaReporte::InicializarSeleccion()
{
    DBQbe1->Inicializar(gBoUsuarioTipoA);
    cmbEmpresaChange(cmbEmpresa);
    AbrirDatosGrilla();
}

// Adds the task manager and QBE entries to the Exportar1 menu. Each call creates two new actions
// owned by the form, so calling it again would repeat the entries and their shortcuts.
void TfrmFormaReporte::ConfigurarMenus()
{
    pramix::Application::instance().setCursor(pramix::Cursor::Default);
    pnlPrograma->setCaption(gStPrograma);

    AdmonTareas1 = new QAction(QStringLiteral("Administrador de Tareas"), this);
    AdmonTareas1->setObjectName(QStringLiteral("AdmonTareas1"));
    AdmonTareas1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    pramix::bindEvent(AdmonTareas1, &QAction::triggered, this, [this] { MostrarAdmonTareas(AdmonTareas1); });
    Exportar1->addAction(AdmonTareas1);

    QBE2 = new QAction(QStringLiteral("QBE"), this);
    QBE2->setObjectName(QStringLiteral("QBE2"));
    QBE2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    pramix::bindEvent(QBE2, &QAction::triggered, this, [this] { ActivarQBE(QBE2); });
    Exportar1->addAction(QBE2);
}

void TfrmFormaReporte::ActualizarIconoNotas()
{
    NotasPramix->setGlyph(CargarBitmap(NotasPramix->ExistenNotas() ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS")),
                          2);
    NotasPramix->update();
}

// Builds the status line and colours the engine panel. Needs gStProtocolo and gBoTraza to be
// settled beforehand.
void TfrmFormaReporte::MostrarInfoMotor(const QString &Motor, const QString &BaseDatos, const QString &Servidor)
{
    QString linea = QStringLiteral("    Motor :") + Motor;
    // The Oracle line names the database where the server goes, as it always has.
    if (Motor == QLatin1String("ORA"))
        linea += QStringLiteral("  Base : ") + QStringLiteral("  Servidor : ") + BaseDatos;
    else
        linea += QStringLiteral("  Base : ") + BaseDatos + QStringLiteral("  Servidor : ") + Servidor;
    linea += QStringLiteral("     Protocolo: ") + gStProtocolo;

    // The globals keep the values as received, whatever order the visible line shows them in.
    gStServidorBD = Servidor;
    gStBaseDatos = BaseDatos;

    // An engine code outside these three leaves the panel's colour unchanged.
    if (Motor == QLatin1String("ORA"))
        pnlMotor->setColor(pramix::toQColor(pramix::RGB(255, 0, 0)));
    else if (Motor == QLatin1String("MSSQL"))
        pnlMotor->setColor(pramix::toQColor(pramix::RGB(0, 0, 255)));
    else if (Motor == QLatin1String("PG"))
        pnlMotor->setColor(pramix::toQColor(pramix::RGB(0, 128, 0)));
    // Tested last so that tracing overrides the engine's colour: with "PG" and trace on, the panel
    // is set to green and then to yellow.
    if (gBoTraza)
        pnlMotor->setColor(pramix::toQColor(pramix::RGB(255, 255, 6)));

    InfoBde->setText(linea);
}
