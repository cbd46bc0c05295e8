#pragma once

#include "payslip/ListaCodigos.h"
#include "payslip/TablaNomina.h"
#include "platform/core/DateTime.h"
#include "platform/data/SClientDataSet.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CentrosScript;
class RddnpScript;

namespace pramix {
class DCOMConnection;
class DataSet;
} // namespace pramix

// The payslip data module: the report's server datasets, the parameters that the parameter form
// validates into it, the employee and concept-row SQL, the per-employee re-queries and the three
// reports. One instance, DtmNmRddnp, per load of the module; its datasets are its children,
// named as below, created with their design-time texts, parameters and fields, all closed.
//
// Every dataset reaches the application server through the payslip form's connection
// (FrmNmTalqo.DCOMCnction), found by name when a dataset opens and nothing else was handed to
// it; setRemoteServer hands a connection to all of them at once.
class TDtmNmRddnp : public QObject
{
    Q_OBJECT
public:
    explicit TDtmNmRddnp(QObject *owner = nullptr);
    ~TDtmNmRddnp() override;

    // Server datasets, in declaration order.
    pramix::SClientDataSet *QryNmContr;
    pramix::SClientDataSet *QryNmEntid;
    pramix::SClientDataSet *QryGnCcost;
    pramix::SClientDataSet *QryNmNoved;
    pramix::SClientDataSet *QryNiveles;
    pramix::SClientDataSet *QryBiCargo;
    pramix::SClientDataSet *QryGnEmpre;
    pramix::SClientDataSet *QryNmAcumu;
    pramix::SClientDataSet *QryNmCuent;
    pramix::SClientDataSet *QryNmCuent2;
    pramix::SClientDataSet *QryNmEncar;
    pramix::SClientDataSet *QryNmTProt;
    pramix::SClientDataSet *QryNmProto;
    pramix::SClientDataSet *QryNmParco;
    pramix::SClientDataSet *QryGnNivel;
    pramix::SClientDataSet *QryTemporal;

    // The payslip, employee-list and consolidation reports. Their layouts, report datasets and
    // handlers belong to the layouts.
    std::unique_ptr<pramix::report::Report> frxRptRddnp;
    std::unique_ptr<pramix::report::Report> frxRptRdemp;
    std::unique_ptr<pramix::report::Report> frxRptRdcon;

    // The report datasets: QryGnEmpre (as "QryGnEmpre2"), QryNmContr, QryNmAcumu and QryNmParco
    // as the layouts name them. They never open or close their datasets.
    pramix::report::DataSetSource frxDBGnEmpre;
    pramix::report::DataSetSource frxDBNmContr;
    pramix::report::DataSetSource frxDBNmAcumu;
    pramix::report::DataSetSource frxDBNmParco;
    // What the preview's PDF export writes, for the three reports.
    pramix::report::PdfExportSettings frxPDFExport1;

    // The validated parameters; zero, empty or false until the form writes them.
    qint16 gByOrden = 0;
    ListaCodigos gStForPago{ListaCodigos::FormasPago};
    ListaCodigos gStTipNomi{ListaCodigos::TiposNomina};
    pramix::DateTime gDtFecInic = 0;
    pramix::DateTime gDtFecFina = 0;
    pramix::DateTime gDtFecImpr = 0;
    bool gBoIncFijo = false;
    bool gBoAgrupar = false;
    bool gBoActivos = false;
    TablaNomina gStNomTabl;
    long double gExSecuenc = 0;
    QString gStTipEnti;
    qint16 gSmCodEnti = 0;
    qint16 gSmNoOrden = 0;

    // The employee SQL from the payment forms, the activity filter and the current company;
    // leaves QryNmContr closed.
    void EstructurarSQL();
    // The concept-row SQL from the data source, the payroll types and the grouping; leaves
    // QryNmAcumu closed with the new text.
    void GenerarSQLAcumu();
    // The outstanding balance of a concept before this payroll's deduction (0 without novelties).
    long double CalculaSaldo(long double pExCodEmpl, const QString &pStNroCont, qint16 pSmCodConc);
    // The quantity of the withholding concept in the period (0 when there is none).
    long double PorcentajeRetencion(long double pExCodEmpl, const QString &pStNroCont);
    // The value of a concept over pre-payroll and posted payroll, all dates.
    long double SumarAcumulados(long double pExCodEmpl, const QString &pStNroCont, qint16 pSmCodConc);
    // The name of an organisation level, or "NO EXISTE EN BASE DE DATOS".
    QString NombreNivel(qint16 pSmNumNive, qint16 pSmCodArbo, const QString &pStIdeArbo, qint32 pInCodNive);

    // Handlers.
    void DataModuleCreate(QObject *Sender);
    void QryNmContrAfterOpen(pramix::DataSet *DataSet);
    void QryNmContrAfterScroll(pramix::DataSet *DataSet);
    // The payslip layout's variables, answered from the current rows at each request; any other
    // name leaves Value as it is.
    void frxRptRddnpGetValue(const QString &VarName, pramix::Variant &Value);
    // CalculaSaldo and MontoEscrito, names in any letter case; an empty result for any other.
    pramix::Variant frxRptRddnpUserFunction(const QString &MethodName, const std::vector<pramix::Variant> &Params);
    // The employee list's and the consolidation's variables (TDtmNmRddnpCentros.cpp), answered
    // in the same way.
    void frxRptRdempGetValue(const QString &VarName, pramix::Variant &Value);
    void frxRptRdconGetValue(const QString &VarName, pramix::Variant &Value);

    // Hands a connection to every dataset (null: back to the payslip form's connection).
    void setRemoteServer(pramix::DCOMConnection *connection);
    // The connection the datasets use now: the one handed over, else the form's, else null.
    pramix::DCOMConnection *remoteServer() const;

private:
    void createComponents();
    void createPayslipLayout();
    void createSummaryLayouts();
    void bindEvents();

    QPointer<pramix::DCOMConnection> m_remoteServer;
    std::unique_ptr<RddnpScript> m_scriptRddnp;
    std::unique_ptr<CentrosScript> m_scriptRdemp;
    std::unique_ptr<CentrosScript> m_scriptRdcon;
};

extern TDtmNmRddnp *DtmNmRddnp;
