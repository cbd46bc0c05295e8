#pragma once

#include "frame/TfrmFormaReporte.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pramix {
class RadioGroup;
class TZPField;
class TZsFecha;
} // namespace pramix

// The payslip parameter window that the host embeds. It adds the payslip parameters to the base
// report form, validates them into the payslip data module (DtmNmRddnp) when the user presses
// "Datos", and moves between two states:
//   parameters: the parameter controls enabled and white; grid, report buttons and selection
//               button disabled; the employee dataset closed (after the show and "Párametros");
//   data:       the parameter controls disabled and grey; grid, report buttons and selection
//               button enabled; the employee query rebuilt and waiting for a selection (after a
//               successful "Datos"). A failed "Datos" leaves the state as it was.
// The grouping, the active-contract filter, the layout choice and the two state buttons stay
// enabled in both states.
class TFrmNmTalqo : public TfrmFormaReporte {
    Q_OBJECT
public:
    explicit TFrmNmTalqo(QWidget *parent = nullptr);

    QLabel *LblEncabezado;

    QLabel *LblFecInic;
    QLineEdit *EdtFecInic;
    pramix::TZsFecha *ZsFecInic;
    QLabel *LblFecTerm;
    QLineEdit *EdtFecTerm;
    pramix::TZsFecha *ZsFecTerm;
    QLabel *LblFecImpr;
    QLineEdit *EdtFecImpr;
    pramix::TZsFecha *ZsFecha1;

    pramix::RadioGroup *RdGrpTablas;

    QGroupBox *GrpBoxtip_nomi;
    QCheckBox *ChkBoxnom_norm;
    QCheckBox *ChkBoxnom_extr;
    QCheckBox *ChkBoxnom_adic;
    QCheckBox *ChkBoxnom_cesa;
    QCheckBox *ChkBoxnom_prim;
    QCheckBox *ChkBoxnom_prix;
    QCheckBox *ChkBoxnom_vaca;
    QCheckBox *ChkBoxnom_defi;

    pramix::RadioGroup *RdGrpOrden;

    QGroupBox *GrpBoxFormaPagoNomina;
    QCheckBox *ChcBoxConsignacion;
    QCheckBox *ChcBoxEfectivo;
    QCheckBox *ChcBoxDesprendible;
    QCheckBox *ChcBoxCheque;

    QLabel *LblSecuencial;
    QLineEdit *EdtSecuencial;
    QCheckBox *ChckBxAgrupa;
    QCheckBox *ChckBxFiltrar;

    QLabel *LblEntidad;
    QLineEdit *EdtTipEnti;
    QLineEdit *EdtCodEnti;
    QLineEdit *EdtNomEnti;
    pramix::TZPField *ZPField1;

    QCheckBox *CBIncluirFijos;
    QPushButton *BtnParametros;
    QPushButton *BtnDatos;
    pramix::RadioGroup *RdGrpReporte;

    // The application user of the host strings.
    QString CodiUsua() const;

    // Handlers.
    // Binds the grid and the selection button to the employee dataset, sets the program code and
    // the print date, enters the parameter state, then runs the inherited show handler (the login).
    void FormCreate(QObject *Sender) override;
    void ZsFecInicClick(QObject *Sender);
    void ZsFecTermClick(QObject *Sender);
    void ZsFecha1Click(QObject *Sender);
    void EdtTipEntiChange(QObject *Sender);
    void EdtCodEntiChange(QObject *Sender);
    void ZPField1Click(QObject *Sender);
    void BtnParametrosClick(QObject *Sender);
    void BtnDatosClick(QObject *Sender);
    // The inherited company change, then the payslip's company row.
    void cmbEmpresaChange(QObject *Sender) override;
    // "&Preliminar", "&Imprimir" and their two menu items (TFrmNmTalqoReporte.cpp): the selected
    // employees in the chosen order, the concept rows' query and the company datasets, then the
    // preview of the layout chosen in RdGrpReporte.
    void BitBtnReporte(QObject *Sender);

private:
    void createComponents();
    void createLayout();
    void bindEvents();
    void bindReporte();

    // Raises "No Seleccionado Empleados para Procesar" without a selection; orders the
    // employees and rebuilds the concept rows' query.
    void PrepararReporte();
    // The order of RdGrpOrden, or by cost centre for the two summary layouts; each replaces the
    // query's order clause and opens the employees again.
    void AplicarOrdenamiento();
    void OrdenarPorCentroCosto();
    void ConsultarDatosEmpresa();

    void HabilitarParametros(bool Enabled);
    void HabilitarDatos(bool Enabled);
    // Validates the parameters in order into DtmNmRddnp; the first failure raises its message,
    // and the fields written before it keep their new values.
    void ValidarParametros();
    QString FormasPago() const;
    QString TiposNomina() const;
    static void AgregarCodigo(const QString &Code, QString &List);
};

extern TFrmNmTalqo *FrmNmTalqo;
