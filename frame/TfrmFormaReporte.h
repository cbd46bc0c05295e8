#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TFrmCliAncestro.h"

#include <QChar>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <initializer_list>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace pramix {
namespace report {
class Report;
}
class ApplicationEvents;
class DataSource;
class DBText;
class Field;
class SClientDataSet;
class SDCOMConnection;
class TZSDBQbe;
class Image;
class Panel;
class TPramixDBgrid;
class TZNotas;
class TZsCmbCodigo;
class WrappingMenuBar;
} // namespace pramix

// The base report-parameter form: the window that the host embeds, with the company box, the
// grid, the report buttons, the menus and the status bar, and the services every report form of
// the suite shares. Borderless, it fills its parent and sees every key before its controls.
class TfrmFormaReporte : public pramix::TFrmCliAncestro {
    Q_OBJECT
public:
    explicit TfrmFormaReporte(QWidget *parent = nullptr);
    ~TfrmFormaReporte() override;

    // Main menu; its items wrap onto a second row when the window is narrow.
    pramix::WrappingMenuBar *MnPrincipal;
    QMenu *Archivo1;
    QAction *PresentacinPreliminar1;
    QAction *Imprimir1;
    QMenu *Exportar1;
    QAction *Texto1;
    QAction *Dbase1;
    QAction *Paradox1;
    QAction *Vacio01;
    QAction *InfoBde;
    // Added under "E&xportar" by the login.
    QAction *AdmonTareas1 = nullptr;
    QAction *QBE2 = nullptr;

    // Grid popup (attached to no control).
    QMenu *PpMGrilla;
    QAction *ColorFoco1;
    QAction *DesactivarColores1;
    QAction *ColoresDefault1;
    QAction *ColorFilaA1;
    QAction *ColorFilaB1;

    // Heading.
    pramix::Image *ImgPramix;
    pramix::TZsCmbCodigo *cmbEmpresa;
    QLabel *LblTitulo;
    QLineEdit *EdtTitulo;
    pramix::TZNotas *NotasPramix;

    // Where derived forms put their own controls.
    QWidget *PnlCuerpo;

    pramix::TPramixDBgrid *DBGFrm;
    pramix::DataSource *DtsFrm;
    pramix::TZSDBQbe *DBQbe1;
    QPushButton *BitBtnPrelimin;
    QPushButton *BitBtnImprimir;
    QPushButton *BitBtnAyuda;
    QPushButton *BitBtnCancelar;

    // Status bar, left to right.
    QWidget *PnlStatus;
    pramix::Panel *PnlHint;
    pramix::Panel *pnlEmpresa;
    pramix::Panel *pnlUsuario;
    pramix::Panel *pnlPrograma;
    pramix::Panel *pnlMotor;

    pramix::ApplicationEvents *ApplicationEvents;

    // The colour dialog of the grid; it starts from the colour last chosen.
    struct {
        QColor Color = Qt::black;
    } ColorGrilla;
    // The save dialog of the text export.
    pramix::SaveFileRequest Exportar{QStringLiteral("PramiX - Exportar "), {}, {}, {}};

    // The application server and the company row shown in the status bar.
    pramix::SDCOMConnection *DCOMCnction;
    pramix::SClientDataSet *CdsGnEmpre;
    pramix::DataSource *DtsGnEmpre;
    pramix::DBText *dbtEmpresa;

    // Filled by the login.
    QString gStSvrVersion;
    QString gStSvrDate;
    qint16 gSmCantHilos = 0;
    QString gStMaquina;
    quint32 gWrTamano = 0;
    QString gStMachine;
    bool TrazaActiva() const { return gBoTraza; }

    // Size caps from the host frame; zero or less means no cap.
    void CambiarAltura(int Alto);
    void CambiarTamano(int Alto, int Ancho);

    // The idle text of the hint panel.
    static QString TextoAviso();

    // Handlers, bound to the window's and the controls' events.
    void GnParaRepFormCreate(QObject *Sender);
    virtual void FormCreate(QObject *Sender);
    virtual void FormClose(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void cmbEmpresaChange(QObject *Sender);
    void ApplicationEventsModalBegin(QObject *Sender);
    void ApplicationEventsModalEnd(QObject *Sender);
    void MostrarAyuda(QObject *Sender);
    void ObjectMouseEnter(QObject *Sender);
    void ObjectMouseLeave(QObject *Sender);
    void BitBtnAyudaClick(QObject *Sender);
    void ImgPramiXClick(QObject *Sender);
    void MostrarAdmonTareas(QObject *Sender);
    void BitBtnCancelarClick(QObject *Sender);
    void NotasPramixClick(QObject *Sender);

    // Grid colours (TfrmFormaReporteColores.cpp); nothing in the layout binds them.
    void ColorFoco1Click(QObject *Sender);
    void ColorFilaA1Click(QObject *Sender);
    void ColorFilaB1Click(QObject *Sender);
    // Colour dialog, then the focus or row colour that the sender names.
    void CustomColor(QObject *Sender);
    void ColoresDefault1Click(QObject *Sender);
    void DesactivarColores1Click(QObject *Sender);
    // Writes the grid's three colours to section GRILLA of textos.ini.
    void GuardarColoresGrilla();

    // Text export (TfrmFormaReporteExport.cpp); nothing in the layout binds it.
    void Texto1Click(QObject *Sender);
    // Type 1: the records of DtsFrm's dataset as tab-separated lines; type 2: the dataset as an
    // XML data packet; other types: nothing.
    void ExportarDatos(int Tipo, const QString &Archivo);
    bool CampoExportable(const pramix::Field &Campo) const;

    // Every given report gets BmRptPreview as its preview event.
    void BmAsignarRptPreview(std::initializer_list<pramix::report::Report *> reports);
    // A report's preview window keeps only the system menu and takes the application's title.
    void BmRptPreview(pramix::report::Report &Sender);

    // A named function of the application server, through DCOMCnction; the out arguments are
    // emptied first.
    int ExecRemoteFunction(const QString &FunctionName, const pramix::Variant &pDataIn, pramix::Variant &pDataOut,
                           QString &pStError);

    void AppException(QObject *Sender, std::exception_ptr E);
    void AsignarEventosAplicacion();
    void MostrarHintControl(QWidget *Control);
    void RestaurarPanelHint();
    void CrearLngDefi();

    // Hooks a control's mouse enter and leave to the status bar's hint.
    void EnlazarHint(QWidget *Control);

    // The login that the show handler runs.
    QStringList ObtenerDireccionesIP();
    void ConfigurarConexion();
    void ObtenerNombreMaquina();
    // False when the user is missing or blocked, after saying so; Convertido is not used.
    bool ValidarAcceso(const QString &Mensaje, bool Bloqueado, bool Convertido);
    void ValidarPermisosPrograma();

    // The set-up around the login.
    void PrepararComponentes();
    void AsignarServidorComponentes();
    void LlenarEmpresas(const QStringList &Codigos, const QStringList &Nombres);
    void SeleccionarEmpresa();
    void AsignarFormatoFecha(const QString &Formato);
    void InicializarSeleccion();
    void ConfigurarMenus();
    void ActualizarIconoNotas();
    void MostrarInfoMotor(const QString &Motor, const QString &BaseDatos, const QString &Servidor);

    // The current company and the grid's data.
    void ColorearPanelesEstado(pramix::TColor Color);
    void AbrirDatosGrilla();
    void ActivarQBE(QObject *Sender);
    void QBE1Click(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

    bool gBoTraza = false;

private:
    // What the login does once the server has named the user's companies.
    void PrepararEmpresasIngreso(const pramix::Variant &Respuesta);

    void createComponents();
    void createLayout();
    void bindEvents();
    void llenarPadre();
    void SelectNext(bool forward);
    void repintar();
    static bool esGrilla(const QWidget *w);

    void *gHZOpError = nullptr;
    bool m_shown = false;
    bool m_shiftTab = false;
    int m_modalDepth = 0;
    QList<std::pair<QPointer<QWidget>, bool>> m_enabledBeforeModal;
    QWidget *m_watchedParent = nullptr;
};

// The window as the exports see it.
extern TfrmFormaReporte *gFormaReporte;
