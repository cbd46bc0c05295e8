/*
 * Answers an application server's late-bound calls and dataset requests inside the process, from
 * one database. Loading the library registers a factory; the first connection makes it call
 * shared(), which finds the configured database, or makes a demo, and opens it. From then on
 * invoke() finds a method by name and lets it write its results into the caller's arguments, while
 * fetch() returns a table. The methods share the login's state: ProgramLogin sets the user and
 * session that AsignaEmpresa and ActualizarSalidas rely on, so it goes first, and
 * recordMenuSession() must have written the session row that a login takes.
 */
#include "appserver/StandInServer.h"

#include "appserver/ServerDatabase.h"

#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuiteFolder.h"
#include "platform/data/RemoteServerRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace pramix::appserver {

namespace {

// A demo small enough to be made at the first start without a noticeable wait.
constexpr int kDemoContracts = 300;

ProviderParam text(const QString &name, const QString &value)
{
    return ProviderParam{name, ftString, ptInput, Variant(value)};
}

ProviderParam integer(const QString &name, int value)
{
    return ProviderParam{name, ftInteger, ptInput, Variant(value)};
}

ProviderParam now(const QString &name)
{
    return ProviderParam{name, ftDateTime, ptInput, Variant::fromDateTime(Now())};
}

// Doubles the quotes inside and encloses the whole, so that names holding commas can be joined
// with commas: Casa "B" becomes "Casa ""B""".
QString quoted(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The items of an argument that is an array, from its first element on.
QList<Variant> items(const Variant &array)
{
    if (!array.isArray())
        return {};
    return array.toList();
}

void createDemo(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString partial = file + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    const QString connection = QStringLiteral("pramix-appserver-demo");
    try {
        {
            // The handle lives only in this block, because removeDatabase() needs it gone; when
            // something throws, unwinding destroys it before the handler below runs.
            QSqlDatabase db = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + partial).open(connection);
            db::Schema::create(db);
            db::DemoGenerator::generate(db, {kDemoContracts, 1});
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    } catch (...) {
        QSqlDatabase::removeDatabase(connection);
        QFile::remove(partial);
        throw;
    }
    // Made under another name and then renamed, so that a start that is cut short never
    // leaves a half-made demo behind; another process may have been quicker.
    if (!QFile::rename(partial, file)) {
        // QFile::rename() does not overwrite, so it fails when another process has already put its
        // demo there; that file is then used and this one dropped. It is an error only when no
        // file is there at all.
        QFile::remove(partial);
        if (!QFile::exists(file))
            throw DatabaseError(QStringLiteral("No se pudo crear la base de demostración %1").arg(file));
    }
}

std::shared_ptr<StandInServer> &sharedSlot()
{
    static std::shared_ptr<StandInServer> server;
    return server;
}

// The constructor runs while the library loads. It only adds factories to the registry; the
// database is opened when a connection first asks for the server.
struct LoadRegistration
{
    LoadRegistration() { StandInServer::registerInProcess(); }
} g_loadRegistration;

} // namespace

StandInServer::StandInServer(const db::DatabaseUrl &url) : m_db(std::make_unique<ServerDatabase>(url)) {}

StandInServer::~StandInServer() = default;

db::Engine StandInServer::engine() const
{
    return m_db->engine();
}

const db::DatabaseUrl &StandInServer::url() const
{
    return m_db->url();
}

QStringList StandInServer::serverNames()
{
    return {QStringLiteral("ZNmTalqo.ZNmTalqoDmr"), QStringLiteral("ZNmTalqoBD.ZNmTalqo")};
}

db::DatabaseUrl StandInServer::configuredUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("PRAMIX_DB").trimmed();
    if (!fromEnvironment.isEmpty())
        return db::DatabaseUrl::parse(fromEnvironment);
    const IniFile ini(SuiteFolder::versionFile(QStringLiteral("appserver.ini")));
    const QString fromIni = ini.readString(QStringLiteral("Database"), QStringLiteral("Url"), QString()).trimmed();
    if (!fromIni.isEmpty())
        return db::DatabaseUrl::parse(fromIni);
    const QString demo = SuiteFolder::versionFile(QStringLiteral("demo.sqlite"));
    if (!QFile::exists(demo))
        createDemo(demo);
    return db::DatabaseUrl::parse(QStringLiteral("sqlite:") + demo);
}

std::shared_ptr<StandInServer> StandInServer::shared()
{
    // A reference, so that the assignment below fills the slot itself. When the settings or the
    // database fail, an exception leaves the slot empty and the next call tries again.
    std::shared_ptr<StandInServer> &server = sharedSlot();
    if (!server) {
        server = std::make_shared<StandInServer>(configuredUrl());
        // Close the database while Qt's SQL drivers are still there, not at exit.
        static bool hooked = false;
        // The flag outlives resetShared(), so a server made again does not add the routine a
        // second time.
        if (!hooked && QCoreApplication::instance()) {
            qAddPostRoutine(&StandInServer::resetShared);
            hooked = true;
        }
    }
    return server;
}

void StandInServer::resetShared()
{
    // Callers that still hold the pointer keep the old server and its connection until they let go
    // of it.
    sharedSlot().reset();
}

void StandInServer::registerInProcess()
{
    // Both names lead to the same object, so connections made under either share one login,
    // session and company.
    for (const QString &name : serverNames())
        RemoteServerRegistry::instance().add(name, [](const ServerIdentity &) {
            return std::static_pointer_cast<RemoteServer>(StandInServer::shared());
        });
}

// Passes the caller's own arguments on, so what a method writes into them is what the caller reads
// afterwards. An unknown name throws and leaves them as they were.
Variant StandInServer::invoke(const QString &method, std::span<Variant> args)
{
    struct Entry
    {
        const char16_t *name;
        Variant (StandInServer::*call)(std::span<Variant>);
    };
    static const Entry methods[] = {
        {u"Set_Appserver", &StandInServer::setAppserver},   {u"ProgramLogin", &StandInServer::programLogin},
        {u"AsignaEmpresa", &StandInServer::asignaEmpresa}, {u"ActualizarSalidas", &StandInServer::actualizarSalidas},
        {u"EjecutarSQL", &StandInServer::ejecutarSql},     {u"DiviPol", &StandInServer::diviPol},
    };
    // Late-bound names are matched without regard to case, as a dispatch interface does.
    for (const Entry &e : methods) {
        if (method.compare(QString::fromUtf16(e.name), Qt::CaseInsensitive) == 0)
            return (this->*e.call)(args);
    }
    throw DatabaseError(QStringLiteral("El servidor de aplicaciones no tiene el método %1").arg(method));
}

DataTable StandInServer::fetch(const QString &provider, const QString &commandText, const QList<ProviderParam> &params)
{
    // Provider names are tested from the special to the general: DtsPGnDloge also begins with
    // DtsP, so the general test would run the client's text in place of the log query if it came
    // first.
    if (provider.compare(QStringLiteral("DtsGnEmpre"), Qt::CaseInsensitive) == 0)
        return m_db->query(QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR\n"
                                          "FROM GN_EMPRE\n"
                                          "WHERE COD_EMPR = :PSM_COD_EMPR"),
                           params);
    if (provider.compare(QStringLiteral("DtsPGnDloge"), Qt::CaseInsensitive) == 0) {
        // The log of one run: every program's rows unless the caller names one.
        bool byProgram = false;
        // A blank program counts as none named. The parameter then stays in the list without
        // effect, because only markers found in the SQL are bound.
        for (const ProviderParam &p : params)
            if (p.name.compare(QStringLiteral("PST_COD_PROG"), Qt::CaseInsensitive) == 0)
                byProgram = !VarToStr(p.value).trimmed().isEmpty();
        QString sql = QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO\n"
                                     "FROM GN_DLOGE\n"
                                     "WHERE COD_EMPR = :PSM_COD_EMPR\n"
                                     "  AND RMT_LOGP = :PIN_RMT_LOGP\n");
        if (byProgram)
            sql += QStringLiteral("  AND UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))\n");
        sql += QStringLiteral("ORDER BY RMT_ERRO");
        return m_db->query(sql, params);
    }
    if (provider.startsWith(QStringLiteral("DtsP"), Qt::CaseInsensitive)) {
        if (commandText.trimmed().isEmpty())
            throw DatabaseError(QStringLiteral("El proveedor %1 no recibió ninguna consulta").arg(provider));
        return m_db->query(commandText, params);
    }
    throw DatabaseError(QStringLiteral("El servidor de aplicaciones no tiene el proveedor %1").arg(provider));
}

Variant StandInServer::setAppserver(std::span<Variant> args)
{
    m_protocol = args.size() > 0 ? VarToStr(args[0]) : QString();
    m_computer = args.size() > 1 ? VarToStr(args[1]) : QString();
    return Variant();
}

// Returns 0 when a session was taken, 2 when there was none to take, and 1 when the login is
// refused, with the reason in the third argument. Each refusal comes before a session is taken, so
// a refused login uses up no hand-off and leaves the answer, m_user and m_session as they were.
Variant StandInServer::programLogin(std::span<Variant> args)
{
    if (args.size() < 3)
        throw DatabaseError(QStringLiteral("ProgramLogin espera tres argumentos: datos de ingreso, respuesta y "
                                           "texto de error"));
    Variant &answer = args[1];
    Variant &error = args[2];
    auto refuse = [&](const QString &why) {
        error = Variant(why);
        return Variant(1);
    };
    const QList<Variant> in = items(args[0]);
    if (in.size() < 8)
        return refuse(QStringLiteral("Los datos de ingreso están incompletos"));
    const QString user = VarToStr(in[1]).trimmed();
    const QString program = VarToStr(in[5]).trimmed();
    int company = 0;
    try {
        company = in[4].toInt();
    } catch (const Exception &) {
        return refuse(QStringLiteral("La empresa de ingreso no es un número: %1").arg(VarToStr(in[4])));
    }

    // The answer below reads this row by column number, so a change of the column order here needs
    // the same change there.
    const DataTable settings = m_db->query(
        QStringLiteral("SELECT FOR_FECH, VER_SERV, FEC_SERV, IND_TRAZ, CAN_HILO FROM SV_PARAM WHERE COD_PARA = 1"), {});
    if (settings.rowCount() == 0)
        return refuse(QStringLiteral("El servidor de aplicaciones no tiene su configuración"));

    // An empty user gets an answer without companies: the module itself refuses it.
    QString userCode, type, flags, blockMessage;
    bool blocked = false;
    QStringList codes, names;
    int session = 0;
    if (!user.isEmpty()) {
        const DataTable u = m_db->query(
            QStringLiteral("SELECT COD_USUA, TIP_USUA, PER_USUA, IND_ACTI, IND_BLOQ, MEN_BLOQ FROM SV_USUAR\n"
                           "WHERE UPPER(COD_USUA) = UPPER(:USUARIO)"),
            {text(QStringLiteral("USUARIO"), user)});
        if (u.rowCount() == 0)
            return refuse(QStringLiteral("El usuario %1 no existe").arg(user));
        if (u.text(0, 3) != u"A")
            return refuse(QStringLiteral("El usuario %1 está inactivo").arg(user));
        // The stored spelling replaces the typed one: "ana" finds ANA without regard to case, but
        // the later queries compare COD_USUA exactly.
        userCode = u.text(0, 0);
        type = u.text(0, 1);
        flags = u.text(0, 2);
        // A block is not a refusal here; elements 3 and 4 of the answer report its message and
        // flag.
        blocked = u.text(0, 4) == u"S";
        blockMessage = u.text(0, 5);

        const DataTable p = m_db->query(
            QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(RTRIM(COD_PROG)) = UPPER(:PROGRAMA)"),
            {text(QStringLiteral("PROGRAMA"), program)});
        if (p.rowCount() == 0)
            return refuse(QStringLiteral("El programa %1 no está registrado").arg(program));
        const DataTable grant = m_db->query(
            QStringLiteral("SELECT COD_PROG FROM SV_USPRG\n"
                           "WHERE COD_USUA = :USUARIO AND UPPER(COD_PROG) = UPPER(:PROGRAMA)"),
            {text(QStringLiteral("USUARIO"), userCode), text(QStringLiteral("PROGRAMA"), program)});
        if (grant.rowCount() == 0)
            return refuse(QStringLiteral("El usuario %1 no tiene acceso al programa %2").arg(userCode, program));

        // The join leaves out a company without a row in GN_EMPRE. One loop gathers codes and
        // names, so they stay in step: companies 1 and 2 give 1,2 and "Uno","Dos".
        const DataTable companies = m_db->query(
            QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM SV_USEMP U, GN_EMPRE E\n"
                           "WHERE E.COD_EMPR = U.COD_EMPR AND U.COD_USUA = :USUARIO\n"
                           "ORDER BY E.COD_EMPR"),
            {text(QStringLiteral("USUARIO"), userCode)});
        for (int r = 0; r < companies.rowCount(); ++r) {
            codes << companies.text(r, 0);
            names << quoted(companies.text(r, 1));
        }

        // A hand-off serves one login: the login that confirms a session takes it (its program is
        // set), so a start that never closed lets no later start in without a hand-off of its own.
        const DataTable open = m_db->query(
            QStringLiteral("SELECT RMT_SESI FROM SV_SESIO\n"
                           "WHERE COD_USUA = :USUARIO AND FEC_SALI IS NULL AND COD_PROG IS NULL AND FEC_VENC >= :AHORA\n"
                           "ORDER BY RMT_SESI DESC"),
            {text(QStringLiteral("USUARIO"), userCode), now(QStringLiteral("AHORA"))});
        // With sessions 9 and 7 open, 9 is tried first. If another login has just set its program,
        // the update changes 0 rows and 7 is tried; the first update that changes 1 row ends the
        // loop.
        for (int r = 0; r < open.rowCount() && !session; ++r) {
            // Taken only if no other login took it meanwhile.
            const int candidate = open.value(r, 0).toInt();
            if (m_db->execute(QStringLiteral("UPDATE SV_SESIO SET COD_PROG = :PROGRAMA "
                                             "WHERE RMT_SESI = :SESION AND COD_PROG IS NULL"),
                              {Variant(program), Variant(candidate)}) == 1)
                session = candidate;
        }
    }

    const bool pg = engine() == db::Engine::PostgreSQL;
    const db::DatabaseUrl &where = url();
    // Both bounds count, so the array has 16 elements. They carry no names and are told apart only
    // by position, so each must keep its index.
    Variant out = Variant::createArray(0, 15);
    out.setAt(0, Variant(pg ? QStringLiteral("PG") : QStringLiteral("SQLITE")));
    out.setAt(1, Variant(pg ? where.database() : QFileInfo(where.path()).fileName()));
    out.setAt(2, Variant(pg ? QStringLiteral("%1:%2").arg(where.host()).arg(where.port()) : QStringLiteral("localhost")));
    out.setAt(3, Variant(blockMessage));
    out.setAt(4, Variant(blocked));
    out.setAt(5, Variant(false));
    out.setAt(6, Variant(!codes.isEmpty()));
    out.setAt(7, Variant(codes.join(u',')));
    out.setAt(8, Variant(names.join(u',')));
    out.setAt(9, Variant(settings.text(0, 1)));
    out.setAt(10, Variant(settings.text(0, 2)));
    // Company 12, type A and flags SN give "12ASN"; without a user the text stays empty.
    out.setAt(11, Variant(userCode.isEmpty() ? QString() : QString::number(company) + type + flags));
    out.setAt(12, Variant(session));
    out.setAt(13, Variant(settings.text(0, 0)));
    out.setAt(14, Variant(short(settings.value(0, 4).toInt())));
    out.setAt(15, Variant(settings.text(0, 3) == u"S"));
    answer = out;
    error = Variant(QString());
    // Kept for later calls: AsignaEmpresa checks against m_user and ActualizarSalidas closes
    // m_session. A login with an empty user resets both.
    m_user = userCode;
    m_session = session;
    return Variant(session ? 0 : 2);
}

Variant StandInServer::asignaEmpresa(std::span<Variant> args)
{
    const QList<Variant> in = args.empty() ? QList<Variant>() : items(args[0]);
    if (in.isEmpty())
        throw DatabaseError(QStringLiteral("AsignaEmpresa espera un arreglo con el número de la empresa"));
    const int company = in[0].toInt();
    if (!m_user.isEmpty()) {
        const DataTable allowed = m_db->query(
            QStringLiteral("SELECT COD_EMPR FROM SV_USEMP WHERE COD_USUA = :USUARIO AND COD_EMPR = :EMPRESA"),
            {text(QStringLiteral("USUARIO"), m_user), integer(QStringLiteral("EMPRESA"), company)});
        if (allowed.rowCount() == 0)
            throw DatabaseError(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(m_user).arg(company));
    }
    // Set only after the check, so a refused company leaves the earlier one in force.
    m_company = company;
    return Variant();
}

Variant StandInServer::actualizarSalidas(std::span<Variant>)
{
    if (m_session) {
        m_db->execute(QStringLiteral("UPDATE SV_SESIO SET FEC_SALI = :AHORA WHERE RMT_SESI = :SESION"),
                      {Variant::fromDateTime(Now()), Variant(m_session)});
        // Cleared only after the update has succeeded: if it throws, the number is kept for
        // another try, and once cleared a second call does nothing.
        m_session = 0;
    }
    return Variant();
}

// The first array element is the SQL and the rest are its values: "UPDATE T SET A = :X WHERE B =
// :Y", 5, 9 gives X 5 and Y 9. Success returns 0 with the row count in args[1], failure 1 with the
// text in args[2]; too few arguments throw, since there is then no place for that text.
Variant StandInServer::ejecutarSql(std::span<Variant> args)
{
    if (args.size() < 3)
        throw DatabaseError(QStringLiteral("EjecutarSQL espera tres argumentos: sentencia y valores, resultado y "
                                           "texto de error"));
    QList<Variant> in = items(args[0]);
    const QString sql = in.isEmpty() ? QString() : VarToStr(in.takeFirst());
    if (sql.trimmed().isEmpty()) {
        args[2] = Variant(QStringLiteral("EjecutarSQL no recibió ninguna sentencia"));
        return Variant(1);
    }
    try {
        const int changed = m_db->execute(sql, in);
        args[1] = Variant(changed);
        args[2] = Variant(QString());
        return Variant(0);
    } catch (const Exception &e) {
        args[2] = Variant(e.message());
        return Variant(1);
    }
}

// Looks each code up together with the ones before it: codes 1, 2, 3 ask for country 1, department
// 2 in it and municipality 3 in that, and give an array of three names. An error at one level
// returns 1 and leaves args[1] untouched, because the array is handed over only when complete.
Variant StandInServer::diviPol(std::span<Variant> args)
{
    if (args.size() < 3)
        throw DatabaseError(QStringLiteral("DiviPol espera tres argumentos: códigos, resultado y texto de error"));
    const QList<Variant> codes = items(args[0]);
    if (codes.isEmpty() || codes.size() > 4) {
        args[2] = Variant(QStringLiteral("DiviPol espera de uno a cuatro códigos: país, departamento, municipio y "
                                         "localidad"));
        return Variant(1);
    }
    int code[4] = {0, 0, 0, 0};
    try {
        for (qsizetype i = 0; i < codes.size(); ++i)
            code[i] = codes[i].isEmptyOrNull() ? 0 : codes[i].toInt();
    } catch (const Exception &e) {
        args[2] = Variant(QStringLiteral("Código de división política no válido: %1").arg(e.message()));
        return Variant(1);
    }
    try {
        // The name of each level, as the library's lookups name them; a locality 0 has none.
        static const char16_t *const sql[] = {
            u"SELECT NOM_PAIS FROM GN_PAISE WHERE COD_PAIS = :P AND COD_PAIS > 0",
            u"SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P AND COD_DPTO = :D AND COD_DPTO > 0 "
            u"AND COD_MPIO = 0 AND COD_LOCA = 0",
            u"SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P AND COD_DPTO = :D AND COD_MPIO = :M "
            u"AND COD_MPIO > 0 AND COD_LOCA = 0",
            u"SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = :P AND COD_DPTO = :D AND COD_MPIO = :M "
            u"AND COD_LOCA = :L AND COD_LOCA > 0",
        };
        // The same four parameters serve each query; bindAll() uses only those whose markers
        // occur, so the first query takes P alone.
        const QList<ProviderParam> params = {integer(QStringLiteral("P"), code[0]), integer(QStringLiteral("D"), code[1]),
                                             integer(QStringLiteral("M"), code[2]), integer(QStringLiteral("L"), code[3])};
        Variant out = Variant::createArray(0, int(codes.size()) - 1);
        for (int i = 0; i < int(codes.size()); ++i) {
            // At the upper levels a code 0 finds no row, because the queries ask for a code above
            // 0: codes 1, 0 give the country's name and NO EXISTE. Locality 0 gets an empty text
            // instead.
            if (i == 3 && code[3] == 0) {
                out.setAt(i, Variant(QString()));
                continue;
            }
            const DataTable name = m_db->query(QString::fromUtf16(sql[i]), params);
            out.setAt(i, Variant(name.rowCount() ? name.text(0, 0) : QStringLiteral("NO EXISTE")));
        }
        args[1] = out;
        args[2] = Variant(QString());
        return Variant(0);
    } catch (const Exception &e) {
        args[2] = Variant(e.message());
        return Variant(1);
    }
}

int StandInServer::recordMenuSession(const QString &user, int minutes)
{
    const DataTable u = m_db->query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR WHERE UPPER(COD_USUA) = UPPER(:USUARIO)"),
                                    {text(QStringLiteral("USUARIO"), user.trimmed())});
    if (u.rowCount() == 0)
        throw DatabaseError(QStringLiteral("El usuario %1 no existe").arg(user));
    const QString code = u.text(0, 0);
    const DateTime start = Now();
    // COD_PROG and FEC_SALI are left out because programLogin() takes only sessions where both are
    // null. DateTime counts in days, so 480 minutes add 480 / 1440.0, a third of a day or 8 hours;
    // a division of whole numbers would give 0.
    m_db->execute(QStringLiteral("INSERT INTO SV_SESIO (COD_USUA, FEC_INIC, FEC_VENC) VALUES (:USUARIO, :INICIO, :VENCE)"),
                  {Variant(code), Variant::fromDateTime(start), Variant::fromDateTime(start + minutes / 1440.0)});
    // The insert gives back only a row count, so the number is read as the user's highest. The
    // alias keeps the column's name, by which describe() looks up its type.
    const DataTable id = m_db->query(QStringLiteral("SELECT MAX(RMT_SESI) AS RMT_SESI FROM SV_SESIO WHERE COD_USUA = :USUARIO"),
                                     {text(QStringLiteral("USUARIO"), code)});
    return id.rowCount() ? id.value(0, 0).toInt() : 0;
}

} // namespace pramix::appserver
