// Flags and consecutive numbers of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/data/SqlRows.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace pramix;

namespace {

// Stores the flags of a running process and hands out consecutive numbers per company and table.
// InicBanderas prepares the insert query, the process identity and the key under which flags are
// numbered. GenerarBandera then writes a message to the open text file and to GN_DLOGF, taking its
// number from GenerarRMT, and CerrarBanderas ends the session. GenerarRMT does not need that
// session: it draws on DBGnLibre while a BloqueoConsecutivo holds the lock.
const QString kInsertBandera = QStringLiteral(
    " INSERT INTO GN_DLOGF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, "
    "RMT_FLAG, TXT_FLAG) VALUES (:PSTACT_USUA, :PDTACT_HORA, :PSTACT_ESTA, :PSMCOD_EMPR, :PINRMT_LOGP, "
    ":PSTCOD_USUA, :PSTCOD_PROG, :PDTFEC_PROC, :PINRMT_FLAG, :PSTTXT_FLAG) ");

// The names are written into the statements' text, so only plain identifiers may pass.
bool esIdentificador(const QString &nombre, bool conEsquema)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return (conEsquema ? esquema : simple).match(nombre).hasMatch();
}

// Holds, from the first read to the last write, the lock that keeps other connections from
// drawing a number for the same company and table: SQLite's write lock taken at the start, or on
// PostgreSQL a lock of the transaction keyed by company and table (it also covers the first
// draw, when there is no row to lock yet). Inside a transaction of the caller's the lock lasts
// until the caller ends it.
class BloqueoConsecutivo
{
public:
    BloqueoConsecutivo(SqlConnection &c, qint16 empresa, const QString &tabla) : m_c(c)
    {
        const SqlRows::Dialect dialecto = c.dialect();
        if (!c.inTransaction()) {
            // BEGIN IMMEDIATE makes SQLite take the write lock now; a plain BEGIN would wait until
            // the first write, by which time another connection could have read the same maximum.
            c.execDirect(dialecto == SqlRows::Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN"));
            m_propia = true;
        }
        try {
            // The two-key form takes 32-bit integers, hence the cast and the hash. UPPER gives
            // "gn_dlogf" and "GN_DLOGF" one lock, as the search in GN_CORMT also ignores letter
            // case.
            if (dialecto == SqlRows::Dialect::PostgreSQL)
                c.execSQL(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:P_COD_EMPR AS integer), "
                                         "hashtext(UPPER(CAST(:P_NOM_TABL AS text))))"),
                          QList<Variant>{Variant(qint32(empresa)), Variant(tabla)});
        } catch (...) {
            // A destructor does not run for an object whose constructor throws, so the transaction
            // opened above has to be ended here.
            terminar(false);
            throw;
        }
    }
    ~BloqueoConsecutivo()
    {
        if (m_propia)
            terminar(false);
    }
    void confirmar() { terminar(true); }

private:
    void terminar(bool confirmar)
    {
        if (!m_propia)
            return;
        // Cleared first, so that the destructor finds nothing left to end after confirmar.
        m_propia = false;
        if (confirmar) {
            m_c.execDirect(QStringLiteral("COMMIT"));
            return;
        }
        try {
            m_c.execDirect(QStringLiteral("ROLLBACK"));
        } catch (const Exception &) {
            // The statement's own error is the one that matters; a lost connection ends the
            // transaction anyway.
        }
    }

    SqlConnection &m_c;
    // True only from this object's own BEGIN until terminar starts to end it; a transaction of the
    // caller's is left alone.
    bool m_propia = false;
};

} // namespace

// Set gSmCodigoEmpresa before calling: gDataIB copies it here for the numbering, while
// GenerarBandera reads the field again for the row's COD_EMPR.
void TDtmGnLibre::InicBanderas(const QString &pStArchivoBanderas, SDatabase *pDataBase, const QString &pStCodUsua,
                               DateTime pDtFecProc)
{
    // A bare file name lies in the current folder: nothing to create.
    const QString carpeta = QFileInfo(pStArchivoBanderas).path();
    if (!pStArchivoBanderas.isEmpty() && carpeta != QLatin1String("."))
        QDir().mkpath(carpeta);
    // Moves the module's directly owned queries to the caller's connection. gQrTemporalB has no
    // owner, so it is not among them and stays on DBGnLibre, which GenerarRMT also uses.
    for (SQuery *q : findChildren<SQuery *>(QString(), Qt::FindDirectChildrenOnly))
        q->setConnection(pDataBase);
    delete gQrTemporalB;
    gQrTemporalB = new SQuery;
    gQrTemporalB->setObjectName(QStringLiteral("gQrTemporalB"));
    gQrTemporalB->setConnection(DBGnLibre);
    if (gStCodProg.isEmpty())
        gStCodProg = ProgramaDelEjecutable();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    gDataIB = Variant::arrayOf({Variant(gSmCodigoEmpresa), Variant(QStringLiteral("GN_DLOGF")),
                                Variant(QStringLiteral("RMT_FLAG"))});
}

void TDtmGnLibre::GenerarBandera(const QString &pStMenBand)
{
    if (!gQrTemporalB)
        throw Exception(QStringLiteral("GenerarBandera: las banderas no han sido iniciadas (InicBanderas)."));
    // The text line goes out before the insert, so a database error leaves the message in the file
    // without a row in GN_DLOGF.
    gTxArcBand.writeLine(pStMenBand);
    SQuery *q = gQrTemporalB;
    q->close();
    q->sql().clear();
    q->sql().append(kInsertBandera);
    q->paramByName(QStringLiteral("PSTACT_USUA")).setAsString(gStCodUsua);
    q->paramByName(QStringLiteral("PDTACT_HORA")).setAsDateTime(Now());
    q->paramByName(QStringLiteral("PSTACT_ESTA")).setAsString(QStringLiteral("A"));
    q->paramByName(QStringLiteral("PSMCOD_EMPR")).setAsSmallInt(gSmCodigoEmpresa);
    q->paramByName(QStringLiteral("PINRMT_LOGP")).setAsInteger(gInRmtLogP);
    q->paramByName(QStringLiteral("PSTCOD_USUA")).setAsString(gStCodUsua);
    q->paramByName(QStringLiteral("PSTCOD_PROG")).setAsString(gStCodProg);
    q->paramByName(QStringLiteral("PDTFEC_PROC")).setAsDateTime(gDtFecProc);
    // GenerarRMT runs on a query of its own, so the parameters filled in above survive. Outside a
    // caller's transaction the number is committed before the insert, and a failed insert leaves a
    // gap.
    q->paramByName(QStringLiteral("PINRMT_FLAG")).setAsInteger(GenerarRMT(gDataIB));
    q->paramByName(QStringLiteral("PSTTXT_FLAG")).setAsString(pStMenBand);
    q->execSQL();
}

void TDtmGnLibre::CerrarBanderas(DateTime pDtHorInic, DateTime pDtHorFina)
{
    Q_UNUSED(pDtHorInic)
    Q_UNUSED(pDtHorFina)
    if (gBoBanderasAbierto)
        gTxArcBand.close();
    gBoBanderasAbierto = false;
    delete gQrTemporalB;
    gQrTemporalB = nullptr;
}

qint32 TDtmGnLibre::GenerarRMT(const Variant &pDataIn)
{
    const qint16 empresa = qint16(pDataIn.at(0).toInt());
    const QString tabla = pDataIn.at(1).toString();
    const QString columna = pDataIn.at(2).toString();
    if (!esIdentificador(tabla, true))
        throw Exception(QStringLiteral("GenerarRMT: el nombre de tabla \"%1\" no es un identificador válido.").arg(tabla));
    if (!esIdentificador(columna, false))
        throw Exception(
            QStringLiteral("GenerarRMT: el nombre de columna \"%1\" no es un identificador válido.").arg(columna));

    const QString maximo = QStringLiteral(" SELECT MAX (") + columna + QStringLiteral(") AS SECUENCIAL ") +
                           QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE (COD_EMPR = :P_COD_EMPR) ");
    SQuery q;
    q.setConnection(DBGnLibre);
    auto asignar = [&](const QString &texto) {
        q.close();
        q.sql().setText(texto);
        q.paramByName(QStringLiteral("P_COD_EMPR")).setAsInteger(empresa);
        if (Param *p = q.params().findParam(QStringLiteral("P_NOM_TABL")))
            p->setAsString(tabla);
    };
    auto leerMaximo = [&]() {
        asignar(maximo);
        q.open();
        const Field &f = q.fieldByName(QStringLiteral("SECUENCIAL"));
        // MAX over no rows is null; it counts as 0, so the first number is 1.
        return f.isNull() ? qint32(0) : f.asInteger();
    };

    BloqueoConsecutivo bloqueo(*DBGnLibre, empresa, tabla);
    asignar(QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) "
                           "= UPPER (:P_NOM_TABL)) "));
    q.open();
    const QString actualizar = QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = "
                                              ":P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ");
    qint32 numero = 0;
    if (q.isEmpty()) {
        numero = leerMaximo() + 1;
        // There is no column list: the values rely on GN_CORMT having company, table and number in
        // that order.
        asignar(QStringLiteral(" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "));
    } else if (q.fieldByName(QStringLiteral("RMT_MAXI")).isNull()) {
        // A row without a value counts as missing, but it is there: inserting would repeat its key.
        numero = leerMaximo() + 1;
        asignar(actualizar);
    } else {
        // Read before leerMaximo, which reuses q and closes this result.
        const qint32 guardado = q.fieldByName(QStringLiteral("RMT_MAXI")).asInteger();
        const qint32 secuencial = leerMaximo();
        // With 7 stored and 9 in the table the result is 10; with 9 stored and 7 in the table it
        // is also 10, so deleting the top rows does not bring their numbers back.
        numero = secuencial > guardado ? secuencial + 1 : guardado + 1;
        asignar(actualizar);
    }
    q.paramByName(QStringLiteral("P_RMT_MAXI")).setAsInteger(numero);
    q.execSQL();
    q.close();
    // Inside a caller's transaction this does nothing: the new value becomes permanent, and the
    // lock is freed, when the caller commits.
    bloqueo.confirmar();
    return numero;
}
