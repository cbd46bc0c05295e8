/*
 * Builds a payroll database with known rows and puts a fake application server in front of it.
 * Either factory sets up a connection, creates the schema for its engine and then inserts the same
 * rows, so one set of expected results serves both engines. PayslipServer sends each provider's
 * query text to that database and counts the requests. CompanyGuard switches the application's
 * current company for a scope.
 */
#include "support/PayslipFixture.h"

#include "db/DatabaseUrl.h"
#include "db/Schema.h"
#include "platform/ui/Application.h"
#include "support/PgCluster.h"

#include <QFile>

namespace pramix::test {

namespace {

// Both engines run these statements as they stand, so they must keep to SQL that both accept. The
// amounts make a wrong filter visible: for C1, concept 10 in July gives 1000000 + 1000000 =
// 2000000, while letting in the rows of 30 June and 1 August would give 2000333. Concepts 20 and
// 21 share cod_acum 25, so together they come to 4 + 2 = 6 hours and 40000 + 30000 = 70000. Tests
// rely on these figures, so a changed row can alter their expected results.
const char *const kRows[] = {
    "insert into gn_empre (cod_empr, ini_empr, nom_empr, nit_empr) values (7, 'E7', 'EMPRESA SIETE', 900100200)",
    "insert into gn_empre (cod_empr, ini_empr, nom_empr, nit_empr) values (3, 'E3', 'EMPRESA TRES', 900300400)",

    "insert into bi_emple (cod_empr, cod_empl, nom_empl, ape_empl, cod_inte, tel_trab, dir_part) values "
    "(7, 1001, 'ANA', 'GOMEZ', 'I1001', '601 111', 'CALLE 1'), (7, 1002, 'LUIS', 'PEREZ', 'I1002', null, null), "
    "(7, 1003, 'EVA', 'RUIZ', null, null, null), (7, 1004, 'JOSE', 'DIAZ', null, null, null), "
    "(3, 1001, 'OTRA', 'PERSONA', null, null, null)",

    "insert into nm_contr (cod_empr, cod_empl, nro_cont, ind_acti, cod_tnom, cod_ccos, cod_cenp, sue_basi, "
    "cod_carg, fec_ingr, tip_rete, cod_arbo, ide_arbo, for_pago) values "
    "(7, 1001, 'C1', 'A', 1, 10, 1, 2000000, 'GER', '2020-02-01 00:00:00', '1', 1, 'BI', 'G'), "
    "(7, 1001, 'C2', 'A', 1, 10, 1, 500000, 'AUX', '2023-05-01 00:00:00', '1', 1, 'BI', 'D'), "
    "(7, 1002, 'C3', 'I', 1, 20, 1, 900000, 'AUX', '2019-01-10 00:00:00', '1', 1, 'BI', 'E'), "
    "(7, 1003, 'C4', 'A', 1, 20, 2, 1500000, 'AUX', '2021-03-15 00:00:00', '1', 1, 'BI', 'C'), "
    "(7, 1004, 'C5', 'A', 1, 20, 2, 1200000, 'AUX', '2022-07-01 00:00:00', '1', 1, 'BI', 'D'), "
    "(3, 1001, 'C9', 'A', 1, 10, 1, 800000, 'AUX', '2022-07-01 00:00:00', '1', 1, 'BI', 'D')",

    "insert into nm_conce (cod_empr, cod_conc, nom_conc, tip_conc, res_sald, uni_conc) values "
    "(7, 10, 'SUELDO', 'I', 'N', 'DIAS'), (7, 20, 'HORAS EXTRA DIURNAS', 'I', 'N', 'HORAS'), "
    "(7, 21, 'HORAS EXTRA NOCTURNAS', 'I', 'N', 'HORAS'), (7, 25, 'HORAS EXTRA', 'I', 'N', 'HORAS'), "
    "(7, 40, 'BONIFICACION', 'I', 'N', null), (7, 50, 'PRESTAMO', 'D', 'S', null), "
    "(7, 60, 'AUXILIO', 'I', 'N', null), (7, 70, 'PRIMA', 'I', 'N', null), (7, 90, 'RETENCION', 'D', 'N', '%')",

    "insert into nm_parco (cod_empr, cod_salu, cod_pens, cod_fons, cod_cesa, cod_rete) values (7, 80, 81, 82, 83, 90)",

    "insert into nm_preno (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
    "can_acum, val_acum) values "
    "(7, 1001, 'C1', '2024-07-01 00:00:00', 'N', 10, 10, 15, 15, 1000000), "
    "(7, 1001, 'C1', '2024-07-31 00:00:00', 'N', 10, 10, 15, 15, 1000000), "
    "(7, 1001, 'C1', '2024-06-30 00:00:00', 'N', 10, 10, 1, 1, 111), "
    "(7, 1001, 'C1', '2024-08-01 00:00:00', 'N', 10, 10, 1, 1, 222), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'N', 20, 25, 0, 4, 40000), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'N', 21, 25, 0, 2, 30000), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'V', 40, 40, 0, 1, 77777), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'N', 50, 50, 0, 1, 50000), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'E', 60, 60, 0, 1, 60000), "
    "(7, 1001, 'C1', '2024-07-15 00:00:00', 'N', 90, 90, 0, 4.5, 45000), "
    "(7, 1001, 'C2', '2024-07-15 00:00:00', 'N', 10, 10, 30, 30, 500000)",

    "insert into nm_acumu (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
    "can_acum, val_acum) values "
    "(7, 1001, 'C1', '2024-06-15 00:00:00', 'N', 10, 10, 30, 30, 2000000), "
    "(7, 1001, 'C1', '2024-06-15 00:00:00', 'N', 90, 90, 0, 3, 30000), "
    "(7, 1001, 'C1', '2024-06-15 00:00:00', 'N', 70, 70, 0, 1, 70000)",

    "insert into nm_noved (cod_empr, cod_empl, nro_cont, cod_conc, rmt_nove, sal_nove) values "
    "(7, 1001, 'C1', 50, 1, 300000), (7, 1001, 'C1', 50, 2, 200000)",

    "insert into nm_cuent (cod_empr, cod_empl, nro_cont, tip_enti, cod_enti, nro_cuen, fec_inic, ant_enti) values "
    "(7, 1001, 'C1', 'BAN', 7, '123-456', '2020-02-01 00:00:00', null), "
    "(7, 1001, 'C1', 'AFP', 2, null, '2020-02-01 00:00:00', 'A1'), "
    "(7, 1001, 'C2', 'COR', 3, '999-1', '2023-05-01 00:00:00', null)",

    "insert into nm_entid (cod_empr, tip_enti, cod_enti, cod_sucu, nom_enti) values "
    "(7, 'BAN', 7, 0, 'BANCO SIETE'), (7, 'AFP', 2, 0, 'FONDO DOS'), (7, 'COR', 3, 0, 'CORPORACION TRES')",

    "insert into gn_ccost (cod_empr, cod_ccos, nom_ccos) values (7, 10, 'ADMINISTRACION'), (7, 20, 'VENTAS')",
    "insert into bi_cargo (cod_empr, cod_carg, nom_carg) values (7, 'GER', 'GERENTE'), (7, 'AUX', 'AUXILIAR')",
    "insert into gn_anive (cod_empr, rmt_aniv, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive, rmt_ante) values "
    "(7, 1, 1, 'BI', 2, 300, 'N', null)",
    "insert into gn_nivel (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive, nom_nive) values "
    "(7, 1, 'BI', 2, 300, 'N', 'GERENCIA')",
};

// Every provider of the payslip data module.
const char *const kProviders[] = {
    "DtsPNmContr", "DtsPNmEntid", "DtsPGnCcost", "DtsPNmNoved", "DtsPNiveles", "DtsPBiCargo",
    "DtsPGnEmpre", "DtsPNmAcumu", "DtsPNmCuent", "DtsPNmCuent2", "DtsPNmEncar", "DtsPNmTProt",
    "DtsPNmProto", "DtsPNmParco", "DtsPGnNivel", "DtsPTemporal",
};

} // namespace

std::unique_ptr<PayslipDb> PayslipDb::sqlite()
{
    // The constructor is private, so std::make_unique cannot call it and the object is created
    // with new.
    std::unique_ptr<PayslipDb> db(new PayslipDb);
    // The file lives in the object's own temporary directory. m_dir is declared before
    // m_connection, so the connection is destroyed first and the directory is removed after it.
    const QString file = db->m_dir.filePath(QStringLiteral("payslip.sqlite"));
    // Creates an empty file, which SQLite accepts as a new database. The temporary QFile closes at
    // the end of the statement, before the connection uses the file.
    QFile(file).open(QIODevice::WriteOnly);
    // No explicit open follows, so the driver and the database must be set before the first
    // statement runs.
    db->m_connection.setDriverName(QStringLiteral("SQLite"));
    db->m_connection.setParam(QStringLiteral("DATABASE"), file);
    db->m_url = QStringLiteral("sqlite:") + file;
    for (const QString &statement : db::Schema::statements(db::Engine::SQLite))
        db->m_connection.execDirect(statement);
    // The rows need the tables, so this comes after the schema.
    db->fill();
    return db;
}

std::unique_ptr<PayslipDb> PayslipDb::postgres()
{
    // The cluster is shared by the process, but each call asks it for a database for this fixture.
    // Null means that there is no cluster, and the caller has to handle it.
    PgCluster *cluster = PgCluster::shared();
    if (!cluster)
        return nullptr;
    std::unique_ptr<PayslipDb> db(new PayslipDb);
    SqlConnection &c = db->m_connection;
    c.setDriverName(QStringLiteral("PG"));
    c.setParam(QStringLiteral("SERVER"), cluster->host());
    c.setParam(QStringLiteral("PORT"), QString::number(cluster->port()));
    // The name that createDatabase returns, not the text passed in, goes into both the connection
    // and the URL, so that both reach the same database.
    const QString name = cluster->createDatabase(QStringLiteral("payslip"));
    c.setParam(QStringLiteral("DATABASE"), name);
    db->m_url = cluster->url(name);
    c.setParam(QStringLiteral("USER_NAME"), cluster->user());
    // Timestamps are bound as UTC values, so the session must run in UTC.
    c.execDirect(QStringLiteral("set time zone 'UTC'"));
    for (const QString &statement : db::Schema::statements(db::Engine::PostgreSQL))
        c.execDirect(statement);
    db->fill();
    return db;
}

// Runs once for each database, after the schema: a second call would insert the same rows again.
// The statements go one by one, in the order of the array.
void PayslipDb::fill()
{
    for (const char *sql : kRows)
        m_connection.execDirect(QString::fromUtf8(sql));
}

// The providers keep a pointer to the connection inside db, so db must outlive this server.
PayslipServer::PayslipServer(PayslipDb &db)
    : m_fake(QStringLiteral("Test.PayslipServer"))
{
    // Every provider gets the same behaviour: the dataset's own query text decides the result, and
    // the provider's name only serves to find the function and count the request.
    for (const char *provider : kProviders)
        m_fake.server().setSqlProvider(QString::fromLatin1(provider), &db.connection());
    // Must equal the name given to m_fake above, since that is how the connection finds this
    // server.
    m_connection.SetServerName(QStringLiteral("Test.PayslipServer"));
}

// Counts the requests since the last clearRequests, repeated ones included. After DtsPNmContr,
// DtsPNmAcumu and DtsPNmContr, the count for DtsPNmContr is 2. An unused provider gives 0.
int PayslipServer::requests(const QString &provider) const
{
    int n = 0;
    // server() is not const, hence the cast; the loop only reads the list.
    for (const FakeServer::Request &r : const_cast<FakeServerRegistration &>(m_fake).server().requests())
        n += r.provider == provider;
    return n;
}

// The old tag is read in the initializer list, before the body overwrites it.
CompanyGuard::CompanyGuard(int company)
    : m_saved(Application::instance().tag())
{
    Application::instance().setTag(company);
}

// Guards can be nested if they end in reverse order: with 7 set outside and 3 inside, the end of
// the inner guard brings back 7.
CompanyGuard::~CompanyGuard()
{
    Application::instance().setTag(m_saved);
}

} // namespace pramix::test
