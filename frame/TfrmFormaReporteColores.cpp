/*
 * Changes the colours of the grid and offers to keep them when the form closes. The handlers apply
 * each choice to DBGFrm and set gBoColoresCambiados; nothing reaches textos.ini until FormClose
 * finds that flag set and the user agrees. FormClose then tells the application server that the
 * program ends.
 */
#include "frame/TfrmFormaReporte.h"

#include "frame/ModuleState.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuiteFolder.h"
#include "platform/data/DCOMConnection.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/TPramixDBgrid.h"

#include <QAction>

void TfrmFormaReporte::ColorFoco1Click(QObject *Sender)
{
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaA1Click(QObject *Sender)
{
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaB1Click(QObject *Sender)
{
    CustomColor(Sender);
}

void TfrmFormaReporte::CustomColor(QObject *Sender)
{
    const std::optional<QColor> elegido = pramix::dialogs().color(QString(), ColorGrilla.Color);
    // A cancelled dialog leaves the grid, the remembered colour and the changed flag as they were.
    if (!elegido)
        return;
    // One memory serves all three choices: after red is picked for the focus, the dialog for row A
    // also starts at red.
    ColorGrilla.Color = *elegido;
    QString clase;
    if (Sender == ColorFoco1)
        clase = QStringLiteral("F");
    else if (Sender == ColorFilaA1)
        clase = QStringLiteral("A");
    else if (Sender == ColorFilaB1)
        clase = QStringLiteral("B");
    DBGFrm->EstablecerColores(false, clase, pramix::fromQColor(*elegido));
    gBoColoresCambiados = true;
}

void TfrmFormaReporte::ColoresDefault1Click(QObject *)
{
    DBGFrm->EstablecerColores(false, QStringLiteral("G"), std::nullopt);
    gBoColoresCambiados = true;
}

void TfrmFormaReporte::DesactivarColores1Click(QObject *)
{
    // Differs from ColoresDefault1Click only in the first argument, true here and false there.
    DBGFrm->EstablecerColores(true, QStringLiteral("G"), std::nullopt);
    gBoColoresCambiados = true;
}

void TfrmFormaReporte::GuardarColoresGrilla()
{
    pramix::IniFile textos(pramix::SuiteFolder::versionFile(QStringLiteral("textos.ini")));
    const QString seccion = QStringLiteral("GRILLA");
    // The colours are read back from the grid because ColorGrilla holds only the last one picked.
    textos.writeString(seccion, QStringLiteral("ColorFilaA"), pramix::ColorToString(DBGFrm->ColorFilaA()));
    textos.writeString(seccion, QStringLiteral("ColorFilaB"), pramix::ColorToString(DBGFrm->ColorFilaB()));
    textos.writeString(seccion, QStringLiteral("ColorFoco"), pramix::ColorToString(DBGFrm->ColorFoco()));
}

void TfrmFormaReporte::FormClose(QObject *)
{
    using pramix::MessageButton;
    // The flag is tested first, so an unchanged grid closes without a question.
    if (gBoColoresCambiados
        && pramix::messageDlg(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"),
                              pramix::MessageIcon::Question, MessageButton::Yes | MessageButton::No)
               == MessageButton::Yes)
        // A settings file that cannot be written is reported; the server still hears that the
        // program ends.
        pramix::runGuarded(this, [this] { GuardarColoresGrilla(); });
    try {
        QString programa = gStPrograma;
        DCOMCnction->appServer().call(QStringLiteral("ActualizarSalidas"), programa);
    } catch (...) {
        // The program ends whatever the server answers, or whether it answers at all.
    }
}
