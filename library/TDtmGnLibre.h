#pragma once

#include "library/TextFile.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SProvider.h"
#include "platform/data/SQuery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The two ends of a numeric range.
using TArrayVar = std::array<pramix::Variant, 2>;
// Rounding modes.
enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };
// A list of words.
using TArrayPalabras = QStringList;

// The general library data module that the suite's report modules share: a direct database
// connection, the queries and in-memory datasets of the process log and the error report, the
// lookup lists of countries and political divisions, and the library's services. One instance,
// DtmGnLibre, per load of the module; its components are its children, named as below, created
// with their design-time settings, all closed.
class TDtmGnLibre : public QObject
{
    Q_OBJECT
public:
    explicit TDtmGnLibre(QObject *owner = nullptr);
    ~TDtmGnLibre() override;

    // Components, in declaration order.
    pramix::SClientDataSet *QryPais;
    pramix::SClientDataSet *QryDpto;
    pramix::SClientDataSet *QryMpio;
    pramix::SClientDataSet *QryLoca;
    pramix::ClientDataSet *CdsRptErrores;
    // RptErrores, frxDtsErrorres and frxDtsGnEmpre: the error report and its report datasets,
    // objects of the report engine, added with the error report.
    pramix::ClientDataSet *CdsRptErrorAux;
    pramix::SQuery *QryTemporal;
    pramix::SQuery *QryInsGnDloge;
    pramix::SDatabase *DBGnLibre;
    pramix::SQuery *QryUpdGnDloge;
    pramix::SQuery *QryGnProgr;
    pramix::SClientDataSet *QryGnDloge;
    // frxDtsGnDloge: the report dataset over QryGnDloge, added with the error report.
    pramix::SqlQuery *QryInsGnDlogeCache;
    pramix::SQuery *QryGnDlogeCount;
    pramix::SQuery *QryGnDlogeIns;

    // Re-queries a parameterised dataset: the values go to its parameters by position, and it is
    // re-opened only when forced, when it is closed, or when a value is empty, null or differs
    // from its parameter; an open, non-empty dataset is left on its first record in every case.
    void ReConsultar(pramix::ClientDataSet *pDtsConsulta, const QList<pramix::Variant> &pVaParametros);
    void ReConsultar(pramix::SqlQuery *pDtsConsulta, const QList<pramix::Variant> &pVaParametros);
    void ReConsultar(pramix::ClientDataSet *pDtsConsulta, const QList<pramix::Variant> &pVaParametros,
                     bool pBoForzar);
    void ReConsultar(pramix::SqlQuery *pDtsConsulta, const QList<pramix::Variant> &pVaParametros, bool pBoForzar);

    // The AfterConnect handler of DBGnLibre; it always acts on DBGnLibre.
    void DBGnLibreAfterConnect(QObject *Sender);

    // Operations of the process log, the error report, the flags and the library's services
    // are declared below, each group in its own block.

private:
    bool gBoCacheLogErrores = false;

public:
    qint16 gSmCodigoEmpresa = 0;
    TextFile gTxArcErro;
    TextFile gTxArcBand;
    bool gBoBanderasAbierto = false;
    bool gBoIndErro = false;
    bool gBoArchivoAbierto = false;
    pramix::SQuery *gQrTemporalB = nullptr;
    pramix::SProvider *gDtsProvider = nullptr;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStRptDefinicion;
    QString gStTituloRpt;
    pramix::DateTime gDtFecProc = 0;
    qint32 gInRmtLogP = 0;
    qint32 gInRmtThrd = 0;
    pramix::Variant gDataIB;

private:
    void createComponents();
    void loadConnectionSettings();
};

// The statements DBGnLibreAfterConnect runs for a driver name (letter case ignored).
QStringList SentenciasAfterConnect(const QString &pStDriverName);

// The load's instance; whoever creates the data module sets it.
extern TDtmGnLibre *DtmGnLibre;
