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
#include <memory>

namespace pramix::report {
class DataSetSource;
class Report;
}

namespace pramix {
class TPramixDBgrid;
}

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

    // ---- Library services: dates, time, numbers, text, files and SQL helpers ----
    // Dates and the commercial calendar (30-day months, 360-day years).
    quint16 Year(pramix::DateTime pTDFecha) const;
    quint16 Month(pramix::DateTime pTDFecha) const;
    quint16 Day(pramix::DateTime pTDFecha) const;
    pramix::DateTime EneroPrimero(pramix::DateTime pDTFecha) const;
    pramix::DateTime DiciembreUltimo(pramix::DateTime pDTFecha) const;
    pramix::DateTime PrimerDiaDelMes(pramix::DateTime pDTFecha) const;
    pramix::DateTime UltimoDiaDelMes(pramix::DateTime pDTFecha) const;
    // Every fourth year, centuries included.
    bool EsBisiesto(quint16 pWoYear) const;
    pramix::DateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const;
    pramix::DateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, pramix::DateTime pTDFecha,
                                bool pBoAjusteUnDia) const;
    pramix::DateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, pramix::DateTime pTDFecha,
                                      bool pBoAjusteUnDia, QChar pChTipoCalen) const;
    void ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    void ValidarLimFecCalComInic(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    qint16 DiasEntre(pramix::DateTime pDTFechaIni, pramix::DateTime pDTFechaFin,
                     const QString &pStTipoDeCalentario) const;
    qint16 DiasEntreConsol(pramix::DateTime pDTFechaIni, pramix::DateTime pDTFechaFin,
                           const QString &pStTipoDeCalentario) const;
    QString NombreMes(qint16 pSmMes, QChar pChTipo) const;
    QString FormatearFecha(pramix::DateTime pTDFecha, const QString &pStFormato) const;
    QString FechaServidor(pramix::DateTime pDTFecha) const;

    // Stopwatches 1 to 5 and times of day.
    pramix::DateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    pramix::DateTime GetTiempoCronometro(quint8 pByCronometro);
    pramix::DateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, pramix::DateTime pTDTiempo) const;
    QString TimeEllapsed(pramix::DateTime pDtHorInic, pramix::DateTime pDtHorFina) const;

    // Numbers and text.
    long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const;
    long double RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo,
                               TTipoRedondeo pTipoRedondeo) const;
    long double RedondearVenez(long double pExNumero) const;
    long double FormatearFloat(const QString &pStFormato, long double pExNumero) const;
    QString FormatFloatDef(const QString &Format, const pramix::Variant &Value, long double Default) const;
    QString FStFormatearFlotante(long double PExValFlot) const;
    QString FormatearNumero(long double pExNumero, const QString &pStSeparador, qint16 pSmDecimales) const;
    bool EsNumero(const pramix::Variant &pVrNumero) const;
    bool EsFecha(const pramix::Variant &pVrFecha) const;
    QString CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                             QChar pChRelleno, QChar pChJustificacion) const;
    TArrayPalabras SepararPalabras(const QString &pStFrase) const;
    TArrayVar IntersecRangNum(const pramix::Variant &pVrRango1Izq, const pramix::Variant &pVrRango1Der,
                              const pramix::Variant &pVrRango2Izq, const pramix::Variant &pVrRango2Der) const;

    // Files.
    QString GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist) const;
    void GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                 QString &pStArchivoError) const;
    bool ArchivoenUso(const QString &pStFileName) const;
    qint16 VersionMSSQL() const;

    // Components, the server and SQL text.
    // The dataset of the same name on the application's component named as pDataset's owner,
    // when that name has a "_"; else pDataset itself.
    pramix::DataSet *BuscarDataset(pramix::DataSet *pDataset) const;
    // Names of a country and its political divisions from the four lookup lists, loaded through
    // the connection on first use; "NO EXISTE" for a code not found.
    void LocalQuerys(pramix::DCOMConnection *DComConnection, const pramix::Variant &Pais,
                     const pramix::Variant &Dpto, const pramix::Variant &Mpio, const pramix::Variant &Loca,
                     QString &NomPais, QString &NomDpto, QString &NomMpio, QString &NomLoca);
    // The server's DiviPol answer written, as text, into the named fields of pDataSet.
    void DiviPol(pramix::DCOMConnection *DComConnection, pramix::DataSet *pDataSet,
                 const QList<pramix::Variant> &pVaValores, const QStringList &pStCampos) const;
    QString SentenciaWhere(pramix::SClientDataSet *pQry) const;
    void VerOrden(pramix::SQuery *pQuery, const QString &pStFiltro) const;
    // The index of the first column of the grid that shows the field (exact name); a field no
    // column shows raises ListIndexError.
    qint32 NumeroColumna(pramix::TPramixDBgrid *Grilla, const QString &NomCampo) const;
    // ---- end of library services ----

    // ---- Process log, error report, flags and consecutive numbers ----
    // Process log. The database log writes through the module's queries on the connection that
    // the start hands over; in direct mode one row per key grows line by line, in cache mode
    // each message is a row sent in batches of 50 and by AplicarLogCache. The client-only log
    // lists the messages in CdsRptErrores for the error report.
    void InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                 pramix::SDatabase *pDataBase, const QString &pStCodUsua, pramix::DateTime pDtFecProc,
                 const QString &pStSqlQbe, qint32 pInThreadID);
    void InicLog();
    void InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                      pramix::SDatabase *pDataBase, const QString &pStCodUsua, pramix::DateTime pDtFecProc,
                      const QString &pStSqlQbe, qint32 pInThreadID);
    void GrabarLog(const pramix::Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2(const QString &pStMenErro);
    void GrabarLogCli(const pramix::Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2Cli(const QString &pStMenErro);
    void AplicarLogCache();
    void CerrarLog(pramix::DateTime pDtHorInic, pramix::DateTime &pDtHorFina);
    // A line of the error text file gTxArcErro, which the caller assigns, opens and closes.
    void GrabarTitulo(const QString &pStMenErro);
    // Deletions through the application server's EjecutarSQL: the log (detail, then header)
    // and the process registration.
    void LimpiarLogErrores(pramix::DCOMConnection *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                           const QString &pStCodUsua, const QString &pStCodProg);
    void LimpiarRegistroProc(pramix::DCOMConnection *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             const QString &pStCodUsua, const QString &pStCodProg);

    // Error report: the client-only messages, then the database log of pInSessionID read through
    // the server of pQryGnEmpre, shown in the preview under the company's header.
    void GenerarRptError(qint32 pInSessionID, pramix::SClientDataSet *pQryGnEmpre, bool pBoCliente);
    // Appends the TEX_EROR texts of an XML data packet to CdsRptErrores.
    void CopiarErrores(const QString &pStErrores);
    void RptErroresGetValue(const QString &VarName, pramix::Variant &Value);
    // The error report and its report datasets ("CdsRptErrores", "QryGnEmpre", "QryGnDloge").
    std::unique_ptr<pramix::report::Report> RptErrores;
    std::unique_ptr<pramix::report::DataSetSource> frxDtsErrorres;
    std::unique_ptr<pramix::report::DataSetSource> frxDtsGnEmpre;
    std::unique_ptr<pramix::report::DataSetSource> frxDtsGnDloge;

    // Flags, tied to the process log's identity, and consecutive numbers per company and table.
    void InicBanderas(const QString &pStArchivoBanderas, pramix::SDatabase *pDataBase, const QString &pStCodUsua,
                      pramix::DateTime pDtFecProc);
    // Needs InicBanderas and gTxArcBand open for writing.
    void GenerarBandera(const QString &pStMenBand);
    void CerrarBanderas(pramix::DateTime pDtHorInic, pramix::DateTime pDtHorFina);
    // pDataIn: (company, table, column). The next number of the column for the company, one
    // more than the larger of the last one handed out and the column's maximum; GN_CORMT keeps
    // it. Table and column must be plain identifiers (the table with one optional schema prefix).
    // Concurrent callers never draw the same number: the read and the write run in a
    // transaction that holds the company's and table's lock.
    qint32 GenerarRMT(const pramix::Variant &pDataIn);
    // ---- end of process log, error report, flags and consecutive numbers ----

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

    // Process log and error report.
    void createRptErrores();
    QString DepurarMensaje(const QString &pStMensaje) const;
    void escribirLog(const QString &pStLinea, bool pBoCortarInsercion);
    void escribirLogCli(const QString &pStLinea);
};

// The process log's statements for a driver name, one list line each: the append of a line to
// TXT_ERRO ("MSSQL" concatenates with +, every other driver with ||) and the first-line insert
// ("ORA" writes RMT_ERRO itself). Names compared with letter case.
QStringList SentenciaUpdGnDloge(const QString &pStDriverName);
QStringList SentenciaInsGnDloge(const QString &pStDriverName);

// The running executable's file name without folder and with every ".exe" removed, letter case
// ignored: the program code when the caller gives none.
QString ProgramaDelEjecutable();

// The statements DBGnLibreAfterConnect runs for a driver name (letter case ignored).
QStringList SentenciasAfterConnect(const QString &pStDriverName);

// The load's instance; whoever creates the data module sets it.
extern TDtmGnLibre *DtmGnLibre;
