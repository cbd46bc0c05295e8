/*
 * Starts and ends the module. A start copies the host's texts into the shared globals, splits the
 * conditions, and only then creates the data modules and windows, so code run by their
 * construction finds the globals filled. The end destroys them in reverse order of creation.
 */
#include "frame/ModuleLifecycle.h"

#include "frame/ModuleState.h"
#include "frame/TCaptura.h"
#include "frame/TfrmFormaReporte.h"
#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/StringUtils.h"
#include "platform/ui/Application.h"

namespace {

// Does nothing on null, so a second end, or one without a start, is harmless here. The global is
// cleared once the destructor has returned.
template <typename T>
void liberar(T *&object)
{
    if (!object)
        return;
    T *gone = object;
    delete gone;
    object = nullptr;
}

} // namespace

// Splits S into gLsCondiciones at blanks, keeping quoted text whole, and leaves in S only the
// entry that starts with AND. For "N 1" 25 "and x = 2" the list ends as N 1 and 25, and S as and x
// = 2. Without such an entry S ends empty.
void SepararCondiciones(QString &S)
{
    gLsCondiciones = QStringList();
    while (!pramix::Trim(S).isEmpty()) {
        QString entry;
        if (S.startsWith(QLatin1Char('"'))) {
            // An unclosed quote gives an empty entry and leaves the words after it.
            const qsizetype close = S.indexOf(QLatin1Char('"'), 1);
            if (close < 0) {
                S = pramix::Trim(S.mid(1));
            } else {
                entry = pramix::Trim(S.mid(1, close - 1));
                S = pramix::Trim(S.mid(close + 1));
            }
        } else {
            const qsizetype blank = S.indexOf(QLatin1Char(' '));
            entry = pramix::Trim(blank < 0 ? S : S.left(blank));
            S = blank < 0 ? QString() : pramix::Trim(S.mid(blank + 1));
        }
        gLsCondiciones.append(entry);
    }
    // Runs backwards so that takeAt does not shift entries still to be visited. With several
    // matches all leave the list, and the earliest one stays in S.
    for (qsizetype i = gLsCondiciones.size() - 1; i >= 0; --i) {
        if (gLsCondiciones[i].toUpper().startsWith(QLatin1String("AND"))) {
            S = gLsCondiciones.takeAt(i);
        }
    }
}

void CrearFormas()
{
    pramix::Application &app = pramix::Application::instance();

    DtmGnLibre = new TDtmGnLibre;
    app.adopt(DtmGnLibre);

    DtmNmRddnp = new TDtmNmRddnp;
    app.adopt(DtmNmRddnp);

    // The reference exists before the window first shows, as the login reads it.
    FrmNmTalqo = new TFrmNmTalqo;
    app.adopt(FrmNmTalqo);
    FrmNmTalqo->show();

    Captura = new TCaptura;
    app.adopt(Captura);

    gFormaReporte = FrmNmTalqo;
}

WId IniciarModulo(const HostStrings &host)
{
    gStComputador = host.computador;
    gStUsuarioHost = host.usuario;
    gStDatoHost6 = host.datoHost6;
    gStPermisos = host.permisos;
    gStCondiciones = host.condiciones;
    gStDatoHost3 = host.datoHost3;
    if (!pramix::Trim(gStCondiciones).isEmpty())
        SepararCondiciones(gStCondiciones);
    gStProtocolo = host.protocolo;

    gStServerGUID = QString::fromUtf16(ServerIdentity::guid());
    gStServerName = QString::fromUtf16(ServerIdentity::name());
    gStServerGUIDNet = QString::fromUtf16(ServerIdentity::guidNet());
    gStServerNameNet = QString::fromUtf16(ServerIdentity::nameNet());
    gStPublicToken = QString::fromUtf16(ServerIdentity::publicToken());

    // value() gives an empty text for a missing part, so a text without a semicolon sets only the
    // first global.
    const QStringList parts = host.versionFecha.split(QLatin1Char(';'));
    gStVersionCliente = parts.value(0);
    gStFechaCliente = parts.value(1);

    CrearFormas();
    return FrmNmTalqo->winId();
}

void TerminarModulo()
{
    liberar(Captura);
    if (FrmNmTalqo) {
        FrmNmTalqo->close();
        liberar(FrmNmTalqo);
        // This was a second pointer to the window just deleted; clearing it makes later size calls
        // do nothing.
        gFormaReporte = nullptr;
    }
    liberar(DtmNmRddnp);
    liberar(DtmGnLibre);
}
