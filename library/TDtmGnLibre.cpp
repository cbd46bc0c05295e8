/*
 * Builds the data module's datasets, queries and database connection in code, and re-runs queries
 * only when their parameters change. The constructor creates the components, reads the connection
 * settings from an ini file and installs a handler that prepares the session after connecting. The
 * ReConsultar overloads share one routine that compares the given values with the current
 * parameters, reopens the dataset when needed and leaves it on its first row. Values are matched
 * to parameters by position, so their order must follow the query's.
 */
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuiteFolder.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"

#include <QDir>

using namespace pramix;

TDtmGnLibre *DtmGnLibre = nullptr;

namespace {

// The owner deletes the component, so callers keep plain pointers. The object name also identifies
// the dataset in reConsultar's error message.
template <typename T>
T *component(QObject *owner, const char *name)
{
    auto *c = new T(owner);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Without a label the definition's displayLabel is left as constructed.
FieldDef field(const char *name, FieldType type, int size = 0, const char16_t *label = nullptr)
{
    FieldDef f(QString::fromLatin1(name), type, size);
    if (label)
        f.displayLabel = QString::fromUtf16(label);
    return f;
}

FieldDef fixedField(const char *name, int size)
{
    FieldDef f(QString::fromLatin1(name), ftFixedChar, size);
    f.fixed = true;
    return f;
}

FieldDef requiredField(FieldDef f)
{
    f.required = true;
    return f;
}

void addParam(Params &params, const char *name, FieldType type)
{
    params.createParam(type, QString::fromLatin1(name), ptInput);
}

// The fields of GN_DLOGE as the log's queries declare them.
FieldDefs dlogeFields()
{
    // Marked auto-increment and read-only because the database assigns this number; inserts must
    // not supply it.
    FieldDef rmtErro = field("RMT_ERRO", ftInteger);
    rmtErro.autoIncrement = true;
    rmtErro.readOnly = true;
    // Same columns and order as the select lists of QryInsGnDloge and QryInsGnDlogeCache; a change
    // to one has to be made in all three.
    return {field("ACT_USUA", ftString, 8), field("ACT_HORA", ftDateTime), fixedField("ACT_ESTA", 1),
            field("COD_EMPR", ftSmallint),  field("RMT_LOGP", ftInteger),   fixedField("COD_USUA", 8),
            fixedField("COD_PROG", 8),      field("FEC_PROC", ftDateTime), rmtErro,
            field("RMT_THRD", ftInteger),   field("TXT_ERRO", ftMemo)};
}

void setLines(SqlLines &lines, std::initializer_list<const char *> texts)
{
    // Replaces the former text; without this, a second call would append to the old statement.
    lines.clear();
    for (const char *t : texts)
        lines.append(QString::fromUtf8(t));
}

// Assigns a value as the parameter's declared type says or, for the other types, as the
// value's kind says; setting the value also sets the type, as the platform's parameters do.
void asignarParametro(Param &p, const Variant &v)
{
    switch (p.dataType()) {
    case ftString: p.setAsString(v.toString()); return;
    case ftSmallint: p.setAsSmallInt(qint16(v.toInt())); return;
    case ftInteger:
    case ftWord:
    case ftLongWord:
    case ftShortint:
    case ftByte: p.setAsInteger(v.toInt()); return;
    case ftFloat:
    case ftCurrency:
    case ftSingle: p.setAsFloat(v.toDouble()); return;
    case ftDate: p.setAsDate(v.toDouble()); return;
    case ftDateTime: p.setAsDateTime(v.toDouble()); return;
    default: break;
    }
    // Reached when the declared type is none of those above, such as a memo or a type not yet set:
    // a text value then goes in as a string and a date value as a date and time.
    switch (v.basicType()) {
    case varSmallint: p.setAsSmallInt(v.toSmallInt()); return;
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64: p.setAsInteger(v.toInt()); return;
    case varSingle:
    case varDouble:
    case varCurrency: p.setAsFloat(v.toDouble()); return;
    case varDate: p.setAsDateTime(v.toDateTime()); return;
    case varOleStr:
    case varStrArg:
    case varUStrArg:
    case varString:
    case varUString: p.setAsString(v.toString()); return;
    default: p.setValue(v); return;
    }
}

// True only when every value is neither empty nor null and equals its parameter; stops at the
// first value that does not.
bool ParametrosIguales(Params &params, const QList<Variant> &values)
{
    // With no values there is nothing to compare, so the answer is false and a query without
    // parameters is reopened on each call.
    if (values.isEmpty())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Variant &v = values[i];
        // A null or empty value never counts as equal, so a call containing one always runs the
        // query again.
        if (v.isEmptyOrNull())
            return false;
        if (v != params[int(i)].value())
            return false;
    }
    return true;
}

// Reopens the dataset when forced, closed or given different values; otherwise it keeps the loaded
// rows and only moves to the first. The params function lets one routine serve both dataset
// classes, and it must match the dataset's real class.
void reConsultar(DataSet &ds, Params &(*params)(DataSet &), const QList<Variant> &values, bool forzar)
{
    if (forzar || !ds.active() || !ParametrosIguales(params(ds), values)) {
        // Closed before the parameters change, so if the check below throws, the dataset stays
        // closed and does not show rows of the earlier query.
        ds.close();
        Params &list = params(ds);
        for (qsizetype i = 0; i < values.size(); ++i) {
            // A null or empty value leaves its parameter alone. With {5, null} and a second
            // parameter holding 3 from an earlier call, the query runs with 5 and 3.
            const Variant &v = values[i];
            if (v.isEmptyOrNull())
                continue;
            asignarParametro(list[int(i)], v);
        }
        // Checks the whole parameter list, not just the positions supplied, so a call with too few
        // values fails here by number and query name if an input parameter never had a value.
        for (int i = 0; i < list.count(); ++i) {
            const Param &p = list[i];
            if (p.paramType() == ptInput && p.isNull())
                throw Exception(QStringLiteral("No se ha asignado el parámetro %1 de la consulta %2")
                                    .arg(i + 1)
                                    .arg(ds.objectName()));
        }
        ds.open();
    }
    // Also runs when the query was not reopened, so callers can loop from the first row in both
    // cases.
    if (ds.active() && !ds.isEmpty())
        ds.first();
}

Params &clientParams(DataSet &ds)
{
    // The cast is unchecked; only the ClientDataSet overloads of ReConsultar may pass this
    // function, as queryParams belongs to the SqlQuery ones.
    return static_cast<ClientDataSet &>(ds).params();
}

Params &queryParams(DataSet &ds)
{
    return static_cast<SqlQuery &>(ds).params();
}

} // namespace

// createComponents must come first, since loading the settings and installing the handler both use
// the DBGnLibre it creates.
TDtmGnLibre::TDtmGnLibre(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmGnLibre"));
    createComponents();
    createRptErrores();
    loadConnectionSettings();
    DBGnLibre->setAfterConnect([this](SqlConnection *sender) { DBGnLibreAfterConnect(sender); });
}

TDtmGnLibre::~TDtmGnLibre()
{
    // A flags start without its end leaves the insert query behind.
    delete gQrTemporalB;
    gQrTemporalB = nullptr;
    // The global is cleared only if it points to this instance, so destroying another module does
    // not disconnect the current one.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}

// Creates the components as children of the module, so they are destroyed with it. Creation order
// matters where one refers to another: the queries take their connection from DBGnLibre, which
// must exist by then.
void TDtmGnLibre::createComponents()
{
    QryPais = component<SClientDataSet>(this, "QryPais");
    QryPais->setCommandText(QStringLiteral("select * from gn_paise"));
    QryPais->setFilter(QStringLiteral("cod_pais > 0"));
    QryPais->setFiltered(true);
    QryPais->setFieldDefs({field("cod_pais", ftSmallint, 0, u"Pais"), field("nom_pais", ftString, 40, u"Nombre Pais"),
                           field("abr_pais", ftString, 8), field("ind_pais", ftInteger),
                           field("cod_mone", ftSmallint), field("act_usua", ftString, 8),
                           field("act_hora", ftDateTime), field("act_esta", ftString, 1)});

    // One table, gn_divip, holds three levels, told apart by zero codes. A row with cod_mpio 0 is
    // a department, so nom_mpio carries the department's name here; cod_mpio above 0 with cod_loca
    // 0 is a municipality; cod_loca above 0 is a locality. The three queries must keep these
    // conditions to avoid mixing levels.
    QryDpto = component<SClientDataSet>(this, "QryDpto");
    QryDpto->setCommandText(QStringLiteral("select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0"));
    QryDpto->setFilter(QStringLiteral("cod_dpto > 0"));
    QryDpto->setFiltered(true);
    QryDpto->setFieldDefs({field("cod_dpto", ftSmallint), field("nom_mpio", ftString, 30, u"Nombre Departamento"),
                           field("cod_pais", ftSmallint)});

    QryMpio = component<SClientDataSet>(this, "QryMpio");
    QryMpio->setCommandText(QStringLiteral(
        "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0"));
    QryMpio->setFilter(QStringLiteral("cod_mpio > 0"));
    QryMpio->setFiltered(true);
    QryMpio->setFieldDefs({field("cod_pais", ftSmallint), field("cod_dpto", ftSmallint),
                           field("cod_mpio", ftSmallint), field("nom_mpio", ftString, 30)});

    QryLoca = component<SClientDataSet>(this, "QryLoca");
    QryLoca->setCommandText(
        QStringLiteral("select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0"));
    QryLoca->setFilter(QStringLiteral("cod_loca > 0"));
    QryLoca->setFiltered(true);

    CdsRptErrores = component<ClientDataSet>(this, "CdsRptErrores");
    CdsRptErrores->setFieldDefs({field("TXT_ERRO", ftString, 1024)});

    CdsRptErrorAux = component<ClientDataSet>(this, "CdsRptErrorAux");
    CdsRptErrorAux->setFieldDefs({field("TEX_EROR", ftMemo)});

    QryTemporal = component<SQuery>(this, "QryTemporal");

    // Declared before the connection, bound to it below, as the stored design binds them.
    QryInsGnDloge = component<SQuery>(this, "QryInsGnDloge");
    setLines(QryInsGnDloge->sql(), {"SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA,",
                                    "       COD_PROG, FEC_PROC, RMT_ERRO, RMT_THRD, TXT_ERRO",
                                    "FROM GN_DLOGE",
                                    "WHERE COD_EMPR = :PSM_COD_EMPR",
                                    "  AND RMT_LOGP = :PIN_RMT_LOGP",
                                    "  AND COD_USUA = :PST_COD_USUA",
                                    "  AND COD_PROG = :PST_COD_PROG",
                                    "  AND RMT_THRD = :PIN_RMT_THRD"});
    {
        // The parameters are looked up by name, so the SQL text that names them has to be set
        // first; only their types are filled in here.
        Params &p = QryInsGnDloge->params();
        p.paramByName(QStringLiteral("PSM_COD_EMPR")).setDataType(ftSmallint);
        p.paramByName(QStringLiteral("PIN_RMT_LOGP")).setDataType(ftInteger);
        p.paramByName(QStringLiteral("PST_COD_USUA")).setDataType(ftString);
        p.paramByName(QStringLiteral("PST_COD_PROG")).setDataType(ftString);
        p.paramByName(QStringLiteral("PIN_RMT_THRD")).setDataType(ftInteger);
    }
    QryInsGnDloge->setFieldDefs(dlogeFields());

    DBGnLibre = component<SDatabase>(this, "DBGnLibre");
    QryInsGnDloge->setConnection(DBGnLibre);

    // Its text is written when the log starts; the parameters keep their types through that.
    QryUpdGnDloge = component<SQuery>(this, "QryUpdGnDloge");
    QryUpdGnDloge->setConnection(DBGnLibre);
    {
        // With no SQL text yet, the parameters are created by hand. Their names and types are what
        // the text written later has to use.
        Params &p = QryUpdGnDloge->params();
        addParam(p, "PST_TXT_ERRO", ftString);
        addParam(p, "PSM_COD_EMPR", ftSmallint);
        addParam(p, "PIN_RMT_LOGP", ftInteger);
        addParam(p, "PST_COD_USUA", ftString);
        addParam(p, "PST_COD_PROG", ftString);
        addParam(p, "PDT_FEC_PROC", ftDateTime);
        addParam(p, "PIN_RMT_THRD", ftInteger);
    }

    QryGnProgr = component<SQuery>(this, "QryGnProgr");
    QryGnProgr->setConnection(DBGnLibre);
    // UPPER on both sides makes the program code match whatever its case.
    setLines(QryGnProgr->sql(), {"SELECT COD_PROG", "FROM GN_PROGR", "WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"});
    QryGnProgr->paramByName(QStringLiteral("PSTCODPROG")).setDataType(ftString);
    QryGnProgr->setFieldDefs({fixedField("COD_PROG", 8)});

    QryGnDloge = component<SClientDataSet>(this, "QryGnDloge");
    QryGnDloge->setProviderName(QStringLiteral("DtsPGnDloge"));
    QryGnDloge->setFieldDefs({requiredField(field("COD_EMPR", ftSmallint)),
                              requiredField(field("RMT_LOGP", ftInteger)), requiredField(fixedField("COD_USUA", 8)),
                              requiredField(fixedField("COD_PROG", 8)), requiredField(field("FEC_PROC", ftDateTime)),
                              requiredField(field("RMT_ERRO", ftInteger)), field("TXT_ERRO", ftMemo)});
    {
        // The statement belongs to the provider and not to this dataset, so its parameters are
        // declared here, in the order ReConsultar will fill them.
        Params &p = QryGnDloge->params();
        addParam(p, "PSM_COD_EMPR", ftSmallint);
        addParam(p, "PIN_RMT_LOGP", ftInteger);
        addParam(p, "PST_COD_PROG", ftString);
    }

    QryInsGnDlogeCache = component<SqlQuery>(this, "QryInsGnDlogeCache");
    QryInsGnDlogeCache->setConnection(DBGnLibre);
    // The condition is false for each row, so opening the query brings the columns without reading
    // any log entries: an empty set to add new rows to.
    setLines(QryInsGnDlogeCache->sql(), {"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,", "COD_EMPR, RMT_LOGP, COD_USUA,",
                                         "COD_PROG, FEC_PROC, RMT_ERRO,", "RMT_THRD, TXT_ERRO", "FROM GN_DLOGE",
                                         "WHERE 1 = 0"});
    QryInsGnDlogeCache->setFieldDefs(dlogeFields());
    // New rows stay in memory until the updates are applied, so adding one does not send an insert
    // by itself.
    QryInsGnDlogeCache->setCachedUpdates(true);

    QryGnDlogeCount = component<SQuery>(this, "QryGnDlogeCount");
    QryGnDlogeCount->setConnection(DBGnLibre);
    // COD_USUA and COD_PROG are declared as fixed 8-character fields, so a short code may come
    // padded with blanks; RTRIM removes them and UPPER ignores case, so "abc" matches "ABC     ".
    // The count comes back as one row, with 0 when nothing matches.
    setLines(QryGnDlogeCount->sql(), {"SELECT COUNT(COD_EMPR) AS CONTEO", "FROM GN_DLOGE",
                                      "WHERE COD_EMPR = :PSM_COD_EMPR", "  AND RMT_LOGP = :PIN_RMT_LOGP",
                                      "  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)",
                                      "  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)",
                                      "  AND RMT_THRD = :PIN_RMT_THRD"});
    {
        Params &p = QryGnDlogeCount->params();
        p.paramByName(QStringLiteral("PSM_COD_EMPR")).setDataType(ftSmallint);
        p.paramByName(QStringLiteral("PIN_RMT_LOGP")).setDataType(ftInteger);
        p.paramByName(QStringLiteral("PST_COD_USUA")).setDataType(ftString);
        p.paramByName(QStringLiteral("PST_COD_PROG")).setDataType(ftString);
        p.paramByName(QStringLiteral("PIN_RMT_THRD")).setDataType(ftInteger);
    }

    // Only the connection is set; whoever uses this query must supply its text and parameters.
    QryGnDlogeIns = component<SQuery>(this, "QryGnDlogeIns");
    QryGnDlogeIns->setConnection(DBGnLibre);
}

// Settings of the direct connection: section "DBGnLibre" of the suite's textos.ini, keys SERVER,
// PORT, DATABASE, USER_NAME and DriverID. A password is never read from a file: PostgreSQL takes
// it from libpq's password file, or the caller sets it at run time. A relative SQLite database
// lies in the suite's Version folder.
void TDtmGnLibre::loadConnectionSettings()
{
    const IniFile ini(SuiteFolder::versionFile(QStringLiteral("textos.ini")));
    const QString section = QStringLiteral("DBGnLibre");
    // Without a DriverID the connection falls back to SQLite.
    const QString driver = ini.readString(section, QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    DBGnLibre->setDriverName(driver);
    for (const char *key : {"SERVER", "PORT"}) {
        const QString value = ini.readString(section, QString::fromLatin1(key), QString());
        // Passed on only when present, so a missing key does not overwrite the connection's own
        // value with an empty one.
        if (!value.isEmpty())
            DBGnLibre->setParam(QString::fromLatin1(key), value);
    }
    QString database = ini.readString(section, QStringLiteral("DATABASE"), QStringLiteral("PRAMIX"));
    // Only a relative SQLite path is moved: "datos.db" becomes datos.db inside the Version folder,
    // while an absolute path, the in-memory name and another engine's database name pass
    // unchanged. The default "PRAMIX" is relative too, so under SQLite it also lands in that
    // folder.
    if (driver.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0 && database != QLatin1String(":memory:") &&
        QDir::isRelativePath(database))
        database = QDir(SuiteFolder::versionFolder()).filePath(database);
    DBGnLibre->setParam(QStringLiteral("DATABASE"), database);
    DBGnLibre->setParam(QStringLiteral("USER_NAME"),
                        ini.readString(section, QStringLiteral("USER_NAME"), QStringLiteral("PRAMIX")));
}

// Values go by position, the first to the first parameter. The dataset pointer is dereferenced at
// once and must not be null.
void TDtmGnLibre::ReConsultar(ClientDataSet *pDtsConsulta, const QList<Variant> &pVaParametros)
{
    reConsultar(*pDtsConsulta, clientParams, pVaParametros, false);
}

void TDtmGnLibre::ReConsultar(SqlQuery *pDtsConsulta, const QList<Variant> &pVaParametros)
{
    reConsultar(*pDtsConsulta, queryParams, pVaParametros, false);
}

// With pBoForzar true the query runs even if open with equal values, which is how a caller picks
// up rows changed in the database since.
void TDtmGnLibre::ReConsultar(ClientDataSet *pDtsConsulta, const QList<Variant> &pVaParametros, bool pBoForzar)
{
    reConsultar(*pDtsConsulta, clientParams, pVaParametros, pBoForzar);
}

void TDtmGnLibre::ReConsultar(SqlQuery *pDtsConsulta, const QList<Variant> &pVaParametros, bool pBoForzar)
{
    reConsultar(*pDtsConsulta, queryParams, pVaParametros, pBoForzar);
}

// Gives the statements a new session needs for its engine, or an empty list for the others. The
// name is compared in upper case, so "mssql" also matches. Both date statements put the day first,
// so 03/04/2024 is read as 3 April.
QStringList SentenciasAfterConnect(const QString &pStDriverName)
{
    const QString driver = pStDriverName.toUpper();
    if (driver == QLatin1String("MSSQL"))
        return {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")};
    if (driver == QLatin1String("ORA"))
        return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
    return {};
}

// These settings belong to the session and are lost with it, so they are sent again after each
// connection, in list order.
void TDtmGnLibre::DBGnLibreAfterConnect(QObject *)
{
    for (const QString &statement : SentenciasAfterConnect(DBGnLibre->driverName()))
        DBGnLibre->execSQL(statement);
}
