// Process log of TDtmGnLibre: the database log (direct and cache mode), the client-only log, the
// error text file and the deletions through the application server.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/StringUtils.h"
#include "platform/data/DCOMConnection.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace pramix;

namespace {

// Rows pending in the cache that make a write send them.
constexpr int kLoteLogCache = 50;
// What the first insert, a cached row and a client-only line keep of a line.
constexpr qsizetype kLargoTexto = 1024;

// Both the cached row and the direct insert write this state, so a row looks the same whichever
// mode stored it.
const QString kAbiertoA = QStringLiteral("A");

// The same kind of error again, its message behind the prefix, so that the error hook still
// tells a database failure from a conversion one.
[[noreturn]] void relanzarConPrefijo(const QString &prefijo)
{
    // The bare throw needs an exception in flight, so this may be called only from inside a catch
    // handler; anywhere else it terminates the program. Whatever none of the handlers matches
    // leaves with its message unchanged.
    try {
        throw;
    } catch (const OutOfResourcesError &e) {
        throw OutOfResourcesError(prefijo + e.message());
    } catch (const OutOfMemoryError &e) {
        throw OutOfMemoryError(prefijo + e.message());
    } catch (const AbortError &e) {
        throw AbortError(prefijo + e.message());
    } catch (const DatabaseError &e) {
        throw DatabaseError(prefijo + e.message());
    } catch (const InOutError &e) {
        // The error code is a separate value, not part of the message, so it has to be handed on
        // explicitly.
        throw InOutError(prefijo + e.message(), e.errorCode());
    } catch (const ListIndexError &e) {
        throw ListIndexError(prefijo + e.message());
    } catch (const VariantConversionError &e) {
        throw VariantConversionError(prefijo + e.message());
    } catch (const VariantError &e) {
        throw VariantError(prefijo + e.message());
    } catch (const FormatError &e) {
        throw FormatError(prefijo + e.message());
    } catch (const ConversionError &e) {
        throw ConversionError(prefijo + e.message());
    } catch (const Exception &e) {
        // Handlers are tried from top to bottom, so a derived type must stand before its base and
        // Exception must stay last. A derived type without a handler of its own ends up here and
        // comes out as a plain Exception; add one above if its type matters to whoever catches it.
        throw Exception(prefijo + e.message());
    }
}

// A null connection answers false, so in escribirLog a true result also proves that the tested
// connection can be used.
bool esMssql(const SqlConnection *c)
{
    return c && c->driverName().toUpper() == QLatin1String("MSSQL");
}

bool esOra(const SqlConnection *c)
{
    return c && c->driverName() == QLatin1String("ORA");
}

// Creates the data set only on the first start; later starts reuse it. Both paths end with no
// rows, so lines of an earlier run do not show up in the next.
void abrirVacio(ClientDataSet *ds)
{
    if (!ds->active())
        ds->createDataSet();
    ds->emptyDataSet();
}

// A server method's answer 1 is a failure; an empty answer is not.
bool fallo(const Variant &resultado)
{
    return !resultado.isEmptyOrNull() && resultado.toInt() == 1;
}

// Runs one statement on the application server. The first value is the SQL text and the rest are
// its parameters, in the order the placeholders appear in it, because no names travel with them.
// On failure, the text the call left in mensaje is raised behind the caller's prefix.
void ejecutarSql(DCOMConnection *conexion, const QList<Variant> &valores, const QString &prefijoError)
{
    Variant datos = Variant::arrayOf(valores);
    Variant resultado;
    QString mensaje;
    const Variant r = conexion->appServer().call(QStringLiteral("EjecutarSQL"), datos, resultado, mensaje);
    if (fallo(r))
        throw Exception(prefijoError + mensaje);
}

// Sets the five key parameters that the count, insert and update statements share. The caller
// chooses the form of user and program: the count and the update get them trimmed and in upper
// case, the insert gets them as stored in the fields.
void asignarClave(SQuery *q, qint16 empresa, qint32 logp, const QString &usuario, const QString &programa,
                  qint32 hilo)
{
    q->paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(empresa);
    q->paramByName(QStringLiteral("PIN_RMT_LOGP")).setAsInteger(logp);
    q->paramByName(QStringLiteral("PST_COD_USUA")).setAsString(usuario);
    q->paramByName(QStringLiteral("PST_COD_PROG")).setAsString(programa);
    q->paramByName(QStringLiteral("PIN_RMT_THRD")).setAsInteger(hilo);
}

} // namespace

// Appends a line to the text already stored: "a" followed by "b" becomes a, CR LF, b. The cast to
// NVARCHAR(MAX) keeps SQL Server from cutting the concatenation at the limit of the shorter type.
// The columns are right-trimmed but the parameters are not, so user and program must arrive
// without trailing blanks or no row matches. Any other driver name, even an empty one, gets the ||
// form.
QStringList SentenciaUpdGnDloge(const QString &pStDriverName)
{
    return {QStringLiteral(" UPDATE GN_DLOGE SET "),
            pStDriverName == QLatin1String("MSSQL")
                ? QStringLiteral(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO ")
                : QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "),
            QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "),
            QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP "),
            QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "),
            QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "),
            QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ")};
}

// RMT_ERRO is added twice for ORA, once as a column and once as a parameter, and the two
// conditions must stay in step. The writer must also set PIN_RMT_ERRO under the same condition, as
// escribirLog does through esOra, since with other drivers the parameter is absent.
QStringList SentenciaInsGnDloge(const QString &pStDriverName)
{
    const bool ora = pStDriverName == QLatin1String("ORA");
    QStringList lineas{QStringLiteral(" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "),
                       QStringLiteral("                       COD_EMPR, RMT_LOGP, COD_USUA, "),
                       QStringLiteral("                       COD_PROG, FEC_PROC, "),
                       QStringLiteral("                       RMT_THRD, TXT_ERRO  ")};
    if (ora)
        lineas << QStringLiteral(", RMT_ERRO ");
    lineas << QStringLiteral(") ") << QStringLiteral(" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ")
           << QStringLiteral("         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ")
           << QStringLiteral("         :PST_COD_PROG, :PDT_FEC_PROC, ")
           << QStringLiteral("         :PIN_RMT_THRD, :PST_TXT_ERRO  ");
    if (ora)
        lineas << QStringLiteral(", :PIN_RMT_ERRO ");
    lineas << QStringLiteral(") ");
    return lineas;
}

// Drops the extension whatever its case, so "Nomina.EXE" gives "Nomina"; a name without it stays
// as it is.
QString ProgramaDelEjecutable()
{
    QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    nombre.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
    return nombre;
}

// Starts the log in direct mode and fixes the key under which later lines are stored: company,
// session, user, program and thread. The order matters: connections first, then the program
// lookup, then the statements, whose text depends on the driver.
void TDtmGnLibre::InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                          SDatabase *pDataBase, const QString &pStCodUsua, DateTime pDtFecProc,
                          const QString &pStSqlQbe, qint32 pInThreadID)
{
    Q_UNUSED(pStSqlQbe)
    gBoCacheLogErrores = false;
    // A user code set earlier (by the caller or an earlier start) stays the log's user.
    if (Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    abrirVacio(CdsRptErrores);
    // Only direct children are reached; a query nested deeper keeps its connection.
    for (SqlQuery *q : findChildren<SqlQuery *>(QString(), Qt::FindDirectChildrenOnly))
        q->setConnection(pDataBase);

    try {
        if (Trim(gStCodProg).isEmpty())
            gStCodProg = ProgramaDelEjecutable();
        // Reached with an empty code only when both the caller's name and the executable's name
        // are blank.
        if (Trim(gStCodProg).isEmpty())
            throw Exception(QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido "
                                           "encontrado en el maestro de programas."));
        // The code takes the form the master stores; a program it lacks leaves the code empty.
        QryGnProgr->close();
        QryGnProgr->paramByName(QStringLiteral("PSTCODPROG")).setAsString(gStCodProg);
        QryGnProgr->open();
        gStCodProg = QryGnProgr->isEmpty() ? QString()
                                           : Trim(QryGnProgr->fieldByName(QStringLiteral("COD_PROG")).asString());

        // Set after the lookup, so if that fails, the date, session and thread of the previous
        // start remain, while user, company and program have already changed.
        gDtFecProc = pDtFecProc;
        gInRmtLogP = pInSessionID;
        gInRmtThrd = pInThreadID;

        // The statements are rebuilt at every start because the connection may now belong to
        // another driver. Without a connection the driver name is empty, which selects the ||
        // update and the insert without RMT_ERRO.
        QryUpdGnDloge->close();
        QryUpdGnDloge->sql().setLines(SentenciaUpdGnDloge(QryUpdGnDloge->connection()
                                                              ? QryUpdGnDloge->connection()->driverName()
                                                              : QString()));
        QryGnDlogeIns->close();
        QryGnDlogeIns->sql().setLines(SentenciaInsGnDloge(QryGnDlogeIns->connection()
                                                              ? QryGnDlogeIns->connection()->driverName()
                                                              : QString()));
    } catch (...) {
        // The lookup query is closed on the failing path too, and the same exception then
        // continues to the caller.
        QryGnProgr->close();
        throw;
    }
    QryGnProgr->close();
}

// The short start clears the flags and the client-only lines but leaves user, program, key and
// connections alone. That is enough for GrabarLogCli and GrabarLogQ2Cli; GrabarLog and GrabarLogQ2
// would write under the key of the last full start.
void TDtmGnLibre::InicLog()
{
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    abrirVacio(CdsRptErrores);
}

void TDtmGnLibre::InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                               SDatabase *pDataBase, const QString &pStCodUsua, DateTime pDtFecProc,
                               const QString &pStSqlQbe, qint32 pInThreadID)
{
    // Has to come first: it assigns the connection tested below, and it switches cache mode off.
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe,
            pInThreadID);
    if (esOra(QryInsGnDlogeCache->connection())) {
        // escribirLog puts 0 in this field for ORA, which an auto-increment or read-only field
        // would not be open to.
        Field &rmtErro = QryInsGnDlogeCache->fieldByName(QStringLiteral("RMT_ERRO"));
        rmtErro.setAutoIncrement(false);
        rmtErro.setReadOnly(false);
    }
    // Set last, so a start that throws leaves the log in direct mode.
    gBoCacheLogErrores = true;
}

// Strips driver tags and the schema prefix wherever they occur, in any case: "[Microsoft][SQL
// Server]Invalid object name 'dbo.X'" becomes "Invalid object name 'X'". Blanks around a removed
// tag stay.
QString TDtmGnLibre::DepurarMensaje(const QString &pStMensaje) const
{
    static const char16_t *const etiquetas[] = {u"[Phys]",
                                                u"[ODBC]",
                                                u"[Microsoft]",
                                                u"[SQL Server Native Client 10.0]",
                                                u"[SQL Server Native Client 11.0]",
                                                u"[SQL Server Native Client 12.0]",
                                                u"[SQL Server]",
                                                u"dbo.",
                                                u"[Firedac]"};
    QString mensaje = pStMensaje;
    for (const char16_t *etiqueta : etiquetas)
        mensaje.remove(QString::fromUtf16(etiqueta), Qt::CaseInsensitive);
    return mensaje;
}

namespace {

// A code that converts to a number is written without decimals, so 15.0 appears as 15; any other
// code keeps its own text.
QString textoCodigo(const TDtmGnLibre &dtm, const Variant &codigo)
{
    if (dtm.EsNumero(codigo))
        return FormatFloat(QStringLiteral("0"), codigo.toDouble());
    return codigo.toString();
}

QString lineaConCodigo(const QString &codigo, const QString &mensaje)
{
    return QStringLiteral("<b>") + codigo + QStringLiteral("</b>  ") + mensaje;
}

} // namespace

void TDtmGnLibre::GrabarLog(const Variant &pVaCodigo, const QString &pStMenErro)
{
    const QString mensaje = DepurarMensaje(pStMenErro);
    // Raised before the write, so the run counts as having errors even if storing the line fails.
    gBoIndErro = true;
    escribirLog(lineaConCodigo(textoCodigo(*this, pVaCodigo), mensaje), true);
}

// Stores a message without a code and, unlike GrabarLog, asks for no cut on the first insert or
// the cached row.
void TDtmGnLibre::GrabarLogQ2(const QString &pStMenErro)
{
    const QString mensaje = DepurarMensaje(pStMenErro);
    gBoIndErro = true;
    escribirLog(mensaje, false);
}

// Stores one line in either mode. Cache mode adds a row per line, whereas direct mode keeps one
// text per key: the first line inserts it and later lines are appended.
void TDtmGnLibre::escribirLog(const QString &pStLinea, bool pBoCortarInsercion)
{
    SqlConnection *conexion = QryGnDlogeIns->connection();
    const bool mssql = esMssql(conexion);
    try {
        if (gBoCacheLogErrores) {
            SqlQuery *q = QryInsGnDlogeCache;
            if (!q->active())
                q->open();
            q->append();
            q->fieldByName(QStringLiteral("ACT_USUA")).setAsString(gStCodUsua);
            q->fieldByName(QStringLiteral("ACT_HORA")).setAsDateTime(Now());
            q->fieldByName(QStringLiteral("ACT_ESTA")).setAsString(kAbiertoA);
            q->fieldByName(QStringLiteral("COD_EMPR")).setValue(Variant(gSmCodigoEmpresa));
            q->fieldByName(QStringLiteral("RMT_LOGP")).setAsInteger(gInRmtLogP);
            q->fieldByName(QStringLiteral("COD_USUA")).setAsString(gStCodUsua);
            q->fieldByName(QStringLiteral("COD_PROG")).setAsString(gStCodProg);
            q->fieldByName(QStringLiteral("FEC_PROC")).setAsDateTime(gDtFecProc);
            if (esOra(q->connection()))
                q->fieldByName(QStringLiteral("RMT_ERRO")).setAsInteger(0);
            q->fieldByName(QStringLiteral("RMT_THRD")).setAsInteger(gInRmtThrd);
            q->fieldByName(QStringLiteral("TXT_ERRO")).setAsString(pBoCortarInsercion ? pStLinea.left(kLargoTexto)
                                                                                       : pStLinea);
            q->post();
            // With 49 rows pending nothing is sent; the fiftieth triggers the send. Rows that fail
            // stay pending, so if all 50 fail the next write, at 51, tries again. A remainder
            // below the limit waits until AplicarLogCache is called.
            if (q->changeCount() >= kLoteLogCache)
                AplicarLogCache();
        } else {
            // SQL Server reports the number of affected rows only while NOCOUNT is off; both exits
            // of this method turn it on again.
            if (mssql)
                conexion->execDirect(QStringLiteral("SET NOCOUNT OFF"));
            try {
                // Trimmed and in upper case to match the comparison in the update statement.
                const QString usuario = Trim(gStCodUsua).toUpper();
                const QString programa = Trim(gStCodProg).toUpper();
                QryGnDlogeCount->close();
                asignarClave(QryGnDlogeCount, gSmCodigoEmpresa, gInRmtLogP, usuario, programa, gInRmtThrd);
                QryGnDlogeCount->open();
                const qint32 conteo = QryGnDlogeCount->fieldByName(QStringLiteral("CONTEO")).asInteger();
                if (conteo <= 0) {
                    SQuery *q = QryGnDlogeIns;
                    q->close();
                    q->paramByName(QStringLiteral("PST_ACT_USUA")).setAsString(gStCodUsua);
                    q->paramByName(QStringLiteral("PDT_ACT_HORA")).setAsDateTime(Now());
                    q->paramByName(QStringLiteral("PST_ACT_ESTA")).setAsString(kAbiertoA);
                    asignarClave(q, gSmCodigoEmpresa, gInRmtLogP, gStCodUsua, gStCodProg, gInRmtThrd);
                    q->paramByName(QStringLiteral("PDT_FEC_PROC")).setAsDateTime(gDtFecProc);
                    if (esOra(q->connection()))
                        q->paramByName(QStringLiteral("PIN_RMT_ERRO")).setAsInteger(0);
                    // A line of 1500 characters keeps 1024 here when the cut is asked for, but the
                    // same line arriving second is appended in full by the branch below.
                    q->paramByName(QStringLiteral("PST_TXT_ERRO"))
                        .setAsString(pBoCortarInsercion ? pStLinea.left(kLargoTexto) : pStLinea);
                    q->execSQL();
                } else {
                    // Every row of the key gets the line, whole.
                    SQuery *q = QryUpdGnDloge;
                    q->close();
                    q->paramByName(QStringLiteral("PST_TXT_ERRO")).setAsString(pStLinea);
                    asignarClave(q, gSmCodigoEmpresa, gInRmtLogP, usuario, programa, gInRmtThrd);
                    q->execSQL();
                }
            } catch (...) {
                // Only direct writes get this prefix; errors of the cached path go up as they are.
                relanzarConPrefijo(QStringLiteral("Error GrabarLog: "));
            }
        }
    } catch (...) {
        if (mssql) {
            // The write's own error is the one the caller needs to see.
            try {
                QryInsGnDloge->connection()->execDirect(QStringLiteral("SET NOCOUNT ON"));
            } catch (const Exception &) {
            }
        }
        // The inner handler has finished by now, so this rethrows the write's error, not one from
        // the SET command.
        throw;
    }
    // Outside the try block, so on the successful path a failure of this command does reach the
    // caller.
    if (mssql)
        QryInsGnDloge->connection()->execDirect(QStringLiteral("SET NOCOUNT ON"));
}

void TDtmGnLibre::GrabarLogCli(const Variant &pVaCodigo, const QString &pStMenErro)
{
    // The client-only variants also trim the message, which GrabarLog does not.
    const QString mensaje = Trim(DepurarMensaje(pStMenErro));
    gBoIndErro = true;
    escribirLogCli(lineaConCodigo(textoCodigo(*this, pVaCodigo), mensaje));
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString &pStMenErro)
{
    const QString mensaje = Trim(DepurarMensaje(pStMenErro));
    gBoIndErro = true;
    escribirLogCli(mensaje);
}

// Needs CdsRptErrores open, which both forms of InicLog ensure. Each call adds a row; nothing is
// merged by key.
void TDtmGnLibre::escribirLogCli(const QString &pStLinea)
{
    CdsRptErrores->append();
    CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).setAsString(pStLinea.left(kLargoTexto));
    CdsRptErrores->post();
}

// A failed send raises nothing by itself here: a nonzero error count only skips commitUpdates, and
// the count is not returned to the caller.
void TDtmGnLibre::AplicarLogCache()
{
    SqlQuery *q = QryInsGnDlogeCache;
    if (q->changeCount() == 0)
        return;
    // Rows that fail stay in the change log for the next send; the others leave it.
    if (q->applyUpdates(-1) == 0)
        q->commitUpdates();
}

// Only hands back the finishing time. It does not send cached rows, so AplicarLogCache must be
// called separately.
void TDtmGnLibre::CerrarLog(DateTime pDtHorInic, DateTime &pDtHorFina)
{
    Q_UNUSED(pDtHorInic)
    pDtHorFina = Now();
}

// A title goes to the text file alone and leaves gBoIndErro untouched, so it does not count as an
// error.
void TDtmGnLibre::GrabarTitulo(const QString &pStMenErro)
{
    gTxArcErro.writeLine(pStMenErro + QLatin1Char(' '));
}

// The thread is not part of the condition, so the lines of every thread of the session are deleted
// together.
void TDtmGnLibre::LimpiarLogErrores(DCOMConnection *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                    const QString &pStCodUsua, const QString &pStCodProg)
{
    const QString usuario = Trim(pStCodUsua).toUpper();
    const QString programa = Trim(pStCodProg).toUpper();
    // The header goes only once its detail has gone.
    ejecutarSql(pDcomCnction,
                {Variant(QStringLiteral(" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
                                        ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))  "
                                        "  AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ")),
                 Variant(pSmCodEmpr), Variant(pInSessionID), Variant(usuario), Variant(programa)},
                QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    // A separate server call with the same four key values; if the detail delete raised, this one
    // is not reached.
    ejecutarSql(pDcomCnction,
                {Variant(QStringLiteral(" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
                                        ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))  "
                                        "  AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ")),
                 Variant(pSmCodEmpr), Variant(pInSessionID), Variant(usuario), Variant(programa)},
                QStringLiteral("Error al Borrar el Log de Errores: "));
}

// Here the session number is matched against RMT_IPRO. User and program are compared without
// regard to case but are not trimmed on either side, so the caller must pass them with the same
// blanks as stored.
void TDtmGnLibre::LimpiarRegistroProc(DCOMConnection *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                                      const QString &pStCodUsua, const QString &pStCodProg)
{
    ejecutarSql(pDcomCnction,
                {Variant(QStringLiteral(" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO "
                                        "= :PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND    "
                                        "    (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ")),
                 Variant(pSmCodEmpr), Variant(pInSessionID), Variant(pStCodUsua), Variant(pStCodProg)},
                QStringLiteral("Error al Borrar el Registro del Proceso: "));
}
