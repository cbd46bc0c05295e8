#pragma once

#include "platform/core/Variant.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pramix {
class ClientDataSet;
class DataSet;
class DataSource;
class DCOMConnection;
class Image;
class TPramixDBgrid;
class TZNavegador;
class TZPField;
class TZSDBQbe;
class TZsCmbCodigo;
} // namespace pramix

// The lookup dialog: picks one row of a query that the application server runs and hands back
// the values of chosen columns of that row. One instance, Captura, lives from load to unload;
// MostrarCaptura and MostrarCapturaCampo run it.
class TCaptura : public QDialog {
    Q_OBJECT
public:
    explicit TCaptura(QWidget *parent = nullptr);
    ~TCaptura() override;

    // Top row: column chooser, incremental search, search by value.
    QLabel *LblCampo;
    pramix::TZsCmbCodigo *CmbCampos;
    QLabel *LblBusqueda;
    QLineEdit *edtBusqueda;
    QLabel *LblValor;
    QLineEdit *edtValor;
    QToolButton *SpeedButton1;

    pramix::ClientDataSet *CdsTmp;
    pramix::DataSource *Datos1;
    pramix::TPramixDBgrid *DBGrid1;
    pramix::TZNavegador *ZNavegador1;

    QWidget *Panel2;
    QPushButton *BitBtnAceptar;
    QPushButton *BitBtn2;
    pramix::TZSDBQbe *ZSDBQbe1;
    QPushButton *BitBtn3;

    QWidget *PnlAcerca;
    pramix::Image *ImgPramix;
    QLabel *LblAviso;
    QLabel *LblVersion;
    QLabel *LblAutor;

    // Handlers, bound to the dialog's and the controls' events.
    void FormShow(QObject *Sender);
    void CdsTmpAfterOpen(pramix::DataSet *DataSet);
    void Datos1DataChange(QObject *Sender);
    void BitBtnAceptarClick(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void CmbCamposClick(QObject *Sender);
    void edtBusquedaKeyPress(QObject *Sender);
    void edtBusquedaChange(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend bool MostrarCaptura(pramix::DCOMConnection *, const QStringList &, const QStringList &, QStringList &,
                               const QStringList &, const QString &);
    friend bool MostrarCapturaCampo(pramix::TZPField &);

    void createComponents();
    void createLayout();
    void bindEvents();
    // The typed text as a value of the given kind; raises when it does not read as one.
    static pramix::Variant convertir(const QString &texto, pramix::VarType tipo);

    bool FBoAbrir = true;
    QStringList FVariables;
    QStringList FValores;
    bool m_buscando = false;
};

extern TCaptura *Captura;

// The last lookup was accepted by a double-click (which closes the dialog with Cancel).
extern bool gBoAceptadoDobleClic;
// The search box's text before the last keystroke, put back when the new text does not convert.
extern QString gStBusqueda;
// The caller's titles for the running lookup.
extern const QStringList *gLsTitulos;

// Runs the lookup on Captura: the query (its lines) on the server, the columns named by
// `variables` returned in `values` (replaced only when values were collected), the grid's
// headers from `titles`. True when a row was accepted, by "Aceptar" or by a double-click.
bool MostrarCaptura(pramix::DCOMConnection *server, const QStringList &lines, const QStringList &variables,
                    QStringList &values, const QStringList &titles, const QString &caption);

// The lookup of a lookup field button: the whole query at once when its Tag is 0, a selection
// first otherwise.
bool MostrarCapturaCampo(pramix::TZPField &field);
