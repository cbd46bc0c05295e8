/*
 * Fills a database with an invented payroll inside one transaction. Writer::run() writes the
 * shared tables, then each company's catalogues, and then its employees and contracts with
 * accounts, posted payroll, pre-payroll and balances. Rows pass through one BatchInserter per
 * table, kept by name in m_tables, so many tables fill side by side. Rules on the contract index j
 * decide which special cases occur, while Rng streams keyed by seed, company and employee or
 * contract supply the details. Later code refers to the constant tables by code or by position, so
 * both have to be changed together.
 */
#include "db/DemoGenerator.h"

#include "db/BatchInserter.h"
#include "db/DatabaseUrl.h"
#include "db/SqlDateTime.h"

#include "platform/core/Exception.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace pramix::db {

namespace {

// SplitMix64: small, fast and fully specified, so the demo is the same on every build
// (the standard distributions are not).
class Rng
{
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    // Keys a separate stream by two numbers besides the seed. writeContracts() passes the company,
    // and then an odd number for an employee or an even one for a contract, so the draws of one
    // contract do not depend on how many another one made. The products wrap around, which is
    // defined for unsigned types.
    Rng(quint64 seed, quint64 a, quint64 b) : m_state(seed ^ (a * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL))
    {
        next();
    }
    quint64 next()
    {
        // Only the counter is kept between calls. The mixing works on the copy z and is not fed
        // back into the state.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, since zero would be a division by zero.
    int below(int n) { return int(next() % quint64(n)); }
    // chance(20) is true for the draws 0 to 19 out of 0 to 99, so 0 never succeeds and 100 always
    // does.
    bool chance(int percent) { return below(100) < percent; }
    // The length comes from the array type, so a list can grow without a change here. The data
    // drawn from it changes all the same.
    template <typename T, size_t N> const T &pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    quint64 m_state;
};

// Both amounts are in pesos per month. A fortnight pays half the aid, 81000, and the salary limits
// in writeContract() are multiples of the minimum wage.
constexpr double kMinimumWage = 1300000.0;
constexpr double kTransportAid = 162000.0;
const QString kAuditUser = QStringLiteral("DEMO");

struct Company
{
    int code;
    const char16_t *initials;
    const char16_t *name;
    double nit;
    int permille; // share of the contracts
};

// The shares add up to 1000. Order matters: run() gives the last company whatever remains, and a
// demo user is granted companies counted from the top.
const Company kCompanies[] = {
    {1, u"CAFANDINA", u"Comercializadora Andina del Café S.A.S.", 900123456.0, 600},
    {2, u"TEXMONTAÑA", u"Textiles Montaña Azul Ltda.", 800987654.0, 300},
    {3, u"LOGDORADO", u"Servicios Logísticos El Dorado S.A.", 901456789.0, 100},
};

// The cost centre code is the position in this list, from 1. writeContract() draws 1 to 12, so a
// different number of names needs that bound changed too.
const char16_t *const kCostCentres[] = {
    u"Gerencia General",
    u"Administración y Finanzas",
    u"Contabilidad",
    u"Gestión Humana y Desarrollo Organizacional",
    u"Producción Planta Principal Chinchiná - Turno Nocturno",
    u"Ventas Nacionales",
    u"Logística y Distribución Regional Eje Cafetero",
    u"Mantenimiento",
    u"Sistemas de Información",
    u"Calidad e Inocuidad",
    u"Compras",
    u"Investigación y Desarrollo de Nuevos Productos",
};

struct Position
{
    const char16_t *code;
    const char16_t *name;
};

// writeContract() draws an index from 0 to 14 into this table. A shorter table would be read past
// its end.
const Position kPositions[] = {
    {u"GER001", u"Gerente General"},
    {u"DIR001", u"Director Financiero"},
    {u"ANA001", u"Analista Contable"},
    {u"AUX001", u"Auxiliar Administrativo"},
    {u"OPE001", u"Operario de Producción"},
    {u"VEN001", u"Asesor Comercial"},
    {u"CON001", u"Conductor"},
    {u"TEC001", u"Técnico de Mantenimiento"},
    {u"ING001", u"Ingeniero de Procesos"},
    {u"SEC001", u"Secretario Ejecutivo"},
    {u"JEF001", u"Jefe de Gestión Humana"},
    {u"ALM001", u"Almacenista"},
    {u"CAT001", u"Catador de Café"},
    {u"SUP001", u"Supervisor de Planta"},
    {u"MEN001", u"Mensajero"},
};

struct Entity
{
    const char16_t *type;
    int code;
    int branch;
    const char16_t *name;
};

// The codes of each type run from 1 without gaps, because writeContract() draws them by range: up
// to 4 for BAN and EPS, 3 for AFP, 2 for AFC and COR. An account pointing at a missing entity
// would follow from removing one of those rows.
const Entity kEntities[] = {
    {u"AFC", 1, 0, u"Fondo de Cesantías Cóndor"},
    {u"AFC", 2, 0, u"Cesantías Guayacán"},
    {u"AFP", 1, 0, u"Fondo de Pensiones Cóndor"},
    {u"AFP", 2, 0, u"Pensiones Guayacán"},
    {u"AFP", 3, 0, u"Administradora Pensional Ceiba"},
    {u"BAN", 1, 0, u"Banco Cafetero del Sur"},
    {u"BAN", 1, 1, u"Banco Cafetero del Sur Sucursal Centro"},
    {u"BAN", 2, 0, u"Banco de la Cordillera"},
    {u"BAN", 3, 0, u"Banco Agrario de Occidente"},
    {u"BAN", 4, 0, u"Banco Caja Social Andina"},
    {u"COR", 1, 0, u"Corporación de Ahorro Los Andes"},
    {u"COR", 2, 0, u"Corporación Financiera del Pacífico"},
    {u"EPS", 1, 0, u"EPS Salud Andina"},
    {u"EPS", 2, 0, u"EPS Bienestar Caribe"},
    {u"EPS", 3, 0, u"EPS Nueva Esperanza"},
    {u"EPS", 4, 0, u"EPS Vida Plena"},
};

// accumulatesInto is the code under which writePayroll() files an amount besides its own code. A
// concept that stands alone repeats its own code there.
struct Concept
{
    int code;
    const char16_t *name;
    char type;     // 'I' earning, 'D' deduction
    bool balance;  // res_sald QStringLiteral("S")
    const char16_t *unit;
    int accumulatesInto;
};

// Codes the payroll parameters point at.
constexpr int kSalary = 1, kTransport = 2, kOvertimeTotal = 9, kSeverance = 12, kSeveranceInterest = 13,
              kBonusService = 14, kHoliday = 15, kHolidayPaid = 16, kHealth = 50, kPension = 51, kFund = 52,
              kWithholding = 53, kBonus = 10;

// Codes 3 to 7 accumulate into 9, 16 into 15, 19 into 18, and several small deductions into 80.
// The lines that writeContract() repeats each fortnight, 60 to 63, are all marked here as having a
// balance.
const Concept kConcepts[] = {
    {1, u"SUELDO BÁSICO", 'I', false, u"DIAS", 1},
    {2, u"AUXILIO DE TRANSPORTE", 'I', false, u"DIAS", 2},
    {3, u"HORAS EXTRAS DIURNAS", 'I', false, u"HORAS", 9},
    {4, u"HORAS EXTRAS NOCTURNAS", 'I', false, u"HORAS", 9},
    {5, u"RECARGO NOCTURNO", 'I', false, u"HORAS", 9},
    {6, u"HORAS EXTRAS DOMINICALES", 'I', false, u"HORAS", 9},
    {7, u"RECARGO DOMINICAL Y FESTIVO", 'I', false, u"HORAS", 9},
    {8, u"COMISIONES POR VENTAS", 'I', false, nullptr, 8},
    {9, u"TOTAL HORAS EXTRAS Y RECARGOS", 'I', false, u"HORAS", 9},
    {10, u"BONIFICACIÓN POR DESEMPEÑO", 'I', false, nullptr, 10},
    {11, u"AUXILIO DE ALIMENTACIÓN", 'I', false, nullptr, 11},
    {12, u"CESANTÍAS", 'I', false, u"DIAS", 12},
    {13, u"INTERESES SOBRE CESANTÍAS", 'I', false, u"%", 13},
    {14, u"PRIMA DE SERVICIOS", 'I', false, u"DIAS", 14},
    {15, u"VACACIONES DISFRUTADAS", 'I', false, u"DIAS", 15},
    {16, u"VACACIONES COMPENSADAS EN DINERO", 'I', false, u"DIAS", 15},
    {17, u"INCAPACIDAD ENFERMEDAD GENERAL", 'I', false, u"DIAS", 17},
    {18, u"LICENCIA DE MATERNIDAD O PATERNIDAD", 'I', false, u"DIAS", 18},
    {19, u"LICENCIA REMUNERADA", 'I', false, u"DIAS", 18},
    {20, u"AUXILIO DE RODAMIENTO", 'I', false, nullptr, 20},
    {21, u"AUXILIO DE CONECTIVIDAD DIGITAL", 'I', false, nullptr, 21},
    {22, u"VIÁTICOS SALARIALES", 'I', false, nullptr, 22},
    {23, u"REINTEGRO DE DESCUENTOS", 'I', false, nullptr, 23},
    {24, u"PRIMA EXTRALEGAL DE NAVIDAD", 'I', false, nullptr, 24},
    {25, u"BONIFICACIÓN POR RETIRO", 'I', false, nullptr, 25},
    {26, u"INDEMNIZACIÓN POR DESPIDO", 'I', false, u"DIAS", 26},
    {50, u"APORTE SALUD EMPLEADO", 'D', false, u"DIAS", 50},
    {51, u"APORTE PENSIÓN EMPLEADO", 'D', false, u"DIAS", 51},
    {52, u"FONDO DE SOLIDARIDAD PENSIONAL", 'D', false, u"DIAS", 52},
    {53, u"RETENCIÓN EN LA FUENTE", 'D', false, u"%", 53},
    {54, u"APORTE VOLUNTARIO PENSIÓN", 'D', false, nullptr, 54},
    {55, u"AHORRO CUENTA AFC", 'D', false, nullptr, 55},
    {60, u"PRÉSTAMO DE LA EMPRESA", 'D', true, u"CUOTA", 60},
    {61, u"LIBRANZA BANCARIA", 'D', true, u"CUOTA", 61},
    {62, u"CUOTA COOPERATIVA", 'D', true, u"CUOTA", 62},
    {63, u"EMBARGO JUDICIAL", 'D', true, nullptr, 63},
    {64, u"ANTICIPO DE NÓMINA", 'D', true, nullptr, 64},
    {65, u"DESCUENTO ÓPTICA", 'D', false, nullptr, 65},
    {66, u"SEGURO DE VIDA", 'D', false, nullptr, 66},
    {67, u"MEDICINA PREPAGADA", 'D', false, nullptr, 67},
    {68, u"CUOTA SINDICAL", 'D', false, nullptr, 68},
    {69, u"FONDO DE EMPLEADOS", 'D', false, nullptr, 69},
    {70, u"DESCUENTO TELEFONÍA CELULAR", 'D', false, nullptr, 80},
    {71, u"DESCUENTO CASINO", 'D', false, nullptr, 80},
    {72, u"PLAN COMPLEMENTARIO DE SALUD", 'D', false, nullptr, 72},
    {73, u"DONACIÓN FUNDACIÓN", 'D', false, nullptr, 73},
    {74, u"DESCUENTO DOTACIÓN", 'D', false, nullptr, 80},
    {75, u"LIBRANZA DE VIVIENDA", 'D', true, u"CUOTA", 75},
    {76, u"RECREACIÓN Y DEPORTES", 'D', false, nullptr, 80},
    {77, u"MULTAS Y SANCIONES", 'D', false, nullptr, 80},
    {78, u"DESCUENTO POR DAÑOS", 'D', false, nullptr, 80},
    {79, u"AUXILIO FUNERARIO", 'D', false, nullptr, 79},
    {80, u"OTROS DESCUENTOS", 'D', false, nullptr, 80},
};

const char16_t *const kWomenNames[] = {
    u"María", u"Valentina", u"Sofía", u"Ángela", u"Lucía", u"Inés", u"Ximena", u"Natalia", u"Carolina",
    u"Daniela", u"Mónica", u"Beatriz", u"Paola", u"Adriana", u"Jazmín", u"Dolores", u"Leonor", u"Mariana",
    u"Salomé", u"Verónica",
};

const char16_t *const kMenNames[] = {
    u"José", u"Andrés", u"Sebastián", u"Camilo", u"Martín", u"Nicolás", u"Julián", u"Germán", u"Hernán",
    u"Ramón", u"Jesús", u"Alejandro", u"Óscar", u"Iván", u"Fabián", u"Sergio", u"Tomás", u"Matías",
    u"Raúl", u"Álvaro",
};

const char16_t *const kSurnames[] = {
    u"Gómez", u"Rodríguez", u"Martínez", u"López", u"González", u"Hernández", u"Pérez", u"Sánchez",
    u"Ramírez", u"Torres", u"Díaz", u"Vásquez", u"Jiménez", u"Muñoz", u"Álvarez", u"Gutiérrez", u"Ruiz",
    u"Suárez", u"Ortiz", u"Ocampo", u"Zuluaga", u"Castaño", u"Restrepo", u"Quintero", u"Peña", u"Núñez",
    u"Ibáñez", u"Londoño", u"Cárdenas", u"Giraldo", u"Marín", u"Ríos", u"Agudelo", u"Valencia",
    u"Correa", u"Echeverri", u"Villegas", u"Arango", u"Montoya", u"Bermúdez",
};

const char16_t *const kStreets[] = {u"Calle", u"Carrera", u"Avenida", u"Diagonal", u"Transversal"};
const char16_t *const kNeighbourhoods[] = {u"La Francia", u"Chipre", u"Palermo", u"Los Rosales",
                                           u"El Cable", u"Villamaría", u"San Jorge", u"La Enea"};

// Zeros mark the higher levels: a row with mpio 0 names the department, and one with loca 0 names
// the municipality. So 11, 1, 0 is the city and 11, 1, 2 is a locality within it.
struct Division
{
    int dpto, mpio, loca;
    const char16_t *name;
};

const Division kDivisions[] = {
    {5, 0, 0, u"Antioquia"},
    {5, 1, 0, u"Medellín"},
    {5, 88, 0, u"Bello"},
    {8, 0, 0, u"Atlántico"},
    {8, 1, 0, u"Barranquilla"},
    {11, 0, 0, u"Bogotá, D.C."},
    {11, 1, 0, u"Bogotá, D.C."},
    {11, 1, 1, u"Usaquén"},
    {11, 1, 2, u"Chapinero"},
    {11, 1, 3, u"Santa Fe"},
    {11, 1, 4, u"San Cristóbal"},
    {11, 1, 11, u"Suba"},
    {17, 0, 0, u"Caldas"},
    {17, 1, 0, u"Manizales"},
    {17, 174, 0, u"Chinchiná"},
    {17, 873, 0, u"Villamaría"},
    {25, 0, 0, u"Cundinamarca"},
    {25, 175, 0, u"Chía"},
    {25, 754, 0, u"Soacha"},
    {68, 0, 0, u"Santander"},
    {68, 1, 0, u"Bucaramanga"},
    {76, 0, 0, u"Valle del Cauca"},
    {76, 1, 0, u"Cali"},
    {76, 111, 0, u"Guadalajara de Buga"},
};

struct Country
{
    int code;
    const char16_t *name;
    const char16_t *abbreviation;
    int prefix;
    int currency;
};

const Country kCountries[] = {
    {0, u"NO APLICA", u"NA", 0, 0},
    {169, u"COLOMBIA", u"COL", 57, 170},
    {239, u"ECUADOR", u"ECU", 593, 840},
    {245, u"ESPAÑA", u"ESP", 34, 978},
    {249, u"ESTADOS UNIDOS", u"USA", 1, 840},
    {493, u"MÉXICO", u"MEX", 52, 484},
    {580, u"PANAMÁ", u"PAN", 507, 590},
    {589, u"PERÚ", u"PER", 51, 604},
    {862, u"VENEZUELA", u"VEN", 58, 928},
};

// Organisation tree QStringLiteral("BI"): presidency, three vice-presidencies, nine departments.
struct Level
{
    // node is unique in the tree and parent refers to it, with 0 for the root. code starts again
    // at each level, so it identifies a unit only together with level.
    int node, level, code, parent;
    const char16_t *name;
};

// Row i must hold node i + 1, because writeContract() finds a node and its parent by indexing with
// the number minus one. The departments have to stay nodes 5 to 13, the range it draws from.
const Level kLevels[] = {
    {1, 1, 1, 0, u"Presidencia"},
    {2, 2, 1, 1, u"Vicepresidencia Administrativa"},
    {3, 2, 2, 1, u"Vicepresidencia Comercial"},
    {4, 2, 3, 1, u"Vicepresidencia de Operaciones"},
    {5, 3, 1, 2, u"Contabilidad y Tesorería"},
    {6, 3, 2, 2, u"Gestión Humana"},
    {7, 3, 3, 2, u"Tecnología"},
    {8, 3, 4, 3, u"Ventas Zona Norte"},
    {9, 3, 5, 3, u"Ventas Zona Sur"},
    {10, 3, 6, 3, u"Mercadeo"},
    {11, 3, 7, 4, u"Planta de Producción"},
    {12, 3, 8, 4, u"Logística"},
    {13, 3, 9, 4, u"Mantenimiento Industrial"},
};

// companies must not exceed the length of kCompanies, since writeReferenceData() indexes that
// table up to it. The three users have 3, 2 and 1 companies, so full and partial access both
// occur.
struct DemoUser
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *type;
    const char16_t *flags;
    int companies; // the first n companies
};

const DemoUser kUsers[] = {
    {u"DEMOA", u"Administradora de Demostración", u"A", u"0000S", 3},
    {u"DEMOD", u"Digitador de Demostración", u"D", u"0000N", 2},
    {u"DEMOC", u"Consulta de Demostración", u"C", u"0000S", 1},
};

// Shared by the program row and by each user's permission row, so that the two match.
const char16_t *const kProgram = u"ZNmTalqo";

// The text must end in a zero, as the literals do. A null pointer gives a null QString.
QString s(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// In Qt 6 a QVariant that holds a null QString is not null itself, so the inserter would bind it
// as text. A variant made from the type alone is null, and it still tells the driver which type
// the column has.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant nullNumber()
{
    return QVariant(QMetaType::fromType<double>());
}

// One payroll line before it is written: concept, days, quantity, value.
struct Line
{
    int code;
    double days;
    // Measured in whatever suits the concept: 15 days for salary, 4 for the 4 percent of health,
    // the number of hours for overtime, and 0 where no quantity applies.
    double quantity;
    double value;
};

// Rounds to whole pesos, with halves going away from zero.
double pesos(double v)
{
    return std::round(v);
}

// Holds the state of one run: the open inserters and the audit time common to all rows.
// Construction asks for the engine, so an unsupported driver throws before anything is written.
class Writer
{
public:
    Writer(QSqlDatabase &db, const DemoGenerator::Options &options)
        : m_db(db), m_engine(engineOf(db)), m_options(options)
    {
    }

    DemoGenerator::Summary run();

private:
    QVariant date(int y, int m, int d) const { return SqlDateTime::bindable(QDate(y, m, d)); }
    QVariant auditTime() const { return m_auditTime; }
    BatchInserter &table(const QString &name, const QStringList &columns);

    void writeReferenceData();
    void writeCompany(const Company &company);
    void writeContracts(const Company &company, int count);
    void writeContract(const Company &company, int j, double employee, const QDate &hired, Rng &r);
    void writePayroll(BatchInserter &into, int company, double employee, const QString &contract,
                      const QVariant &when, const QString &kind, std::vector<Line> lines);

    // A reference to the caller's connection, which must outlive the writer.
    QSqlDatabase &m_db;
    Engine m_engine;
    DemoGenerator::Options m_options;
    // Set by run() before the first row is built; the write methods rely on it.
    QVariant m_auditTime;
    std::map<QString, std::unique_ptr<BatchInserter>> m_tables;
};

// Creates the inserter on the first request for a name and returns the same one afterwards. The
// columns count only on that first call, so every caller must pass the same list for a table. A
// reference stays valid while other tables are added, because std::map does not move its elements,
// but not after m_tables is cleared.
BatchInserter &Writer::table(const QString &name, const QStringList &columns)
{
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        it = m_tables.emplace(name, std::make_unique<BatchInserter>(m_db, name, columns)).first;
    return *it->second;
}

const QStringList kAudit = {QStringLiteral("act_usua"), QStringLiteral("act_hora"), QStringLiteral("act_esta")};

// The parameter is a copy, so the caller's list is not extended. The three audit values must
// therefore come last in each row, in the order of kAudit.
QStringList withAudit(QStringList columns)
{
    return columns << kAudit;
}

// Names are separated by a comma alone; a space would become part of the column name.
QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(u',');
}

// Writes what does not depend on a company. The user and parameter tables get no audit columns, so
// their rows end with their own last value.
void Writer::writeReferenceData()
{
    auto &paise = table(QStringLiteral("gn_paise"), withAudit(cols("cod_pais,nom_pais,abr_pais,ind_pais,cod_mone")));
    for (const Country &c : kCountries)
        paise.add({c.code, s(c.name), s(c.abbreviation), c.prefix, c.currency, kAuditUser, auditTime(), QStringLiteral("A")});

    auto &divip = table(QStringLiteral("gn_divip"), withAudit(cols("cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio")));
    // 169 is the code of Colombia in kCountries; all divisions hang from that country.
    for (const Division &d : kDivisions)
        divip.add({169, d.dpto, d.mpio, d.loca, s(d.name), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &progr = table(QStringLiteral("gn_progr"), withAudit(cols("cod_prog,nom_prog")));
    progr.add({s(kProgram), QStringLiteral("Reporte Desprendible de Nómina"), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &users = table(QStringLiteral("sv_usuar"),
                        cols("cod_usua,nom_usua,tip_usua,per_usua,ind_acti,ind_bloq,men_bloq"));
    auto &userCompanies = table(QStringLiteral("sv_usemp"), cols("cod_usua,cod_empr"));
    auto &userPrograms = table(QStringLiteral("sv_usprg"), cols("cod_usua,cod_prog"));
    for (const DemoUser &u : kUsers) {
        users.add({s(u.code), s(u.name), s(u.type), s(u.flags), QStringLiteral("A"), QStringLiteral("N"), nullText()});
        // Walks kCompanies from the start, so a user with 2 companies gets codes 1 and 2.
        for (int c = 0; c < u.companies; ++c)
            userCompanies.add({s(u.code), kCompanies[c].code});
        userPrograms.add({s(u.code), s(kProgram)});
    }

    table(QStringLiteral("sv_param"), cols("cod_para,for_fech,ver_serv,fec_serv,ind_traz,can_hilo"))
        .add({1, QStringLiteral("dd/mm/yyyy"), QStringLiteral("1.0.0"), QStringLiteral("31/07/2024"), QStringLiteral("N"), 4});
}

// Writes the catalogues that the contracts of this company refer to. Each company gets a full copy
// under its own code, even when run() leaves it without contracts, as happens to the last two in a
// demo of one contract.
void Writer::writeCompany(const Company &company)
{
    const int c = company.code;
    table(QStringLiteral("gn_empre"),
          withAudit(cols("cod_empr,ini_empr,nom_empr,nit_empr,pai_empr,bmp_repo,uni_dade,uni_dads,cen_tavo,"
                         "ter_mina,for_ctvo")))
        .add({c, s(company.initials), s(company.name), company.nit, 169, DemoGenerator::logoPng(c), QStringLiteral("PESO"),
              QStringLiteral("PESOS"), QStringLiteral("CENTAVOS"), QStringLiteral("MCTE"), QStringLiteral("$U"), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &ccost = table(QStringLiteral("gn_ccost"), withAudit(cols("cod_empr,cod_ccos,nom_ccos")));
    int n = 0;
    for (const char16_t *name : kCostCentres)
        ccost.add({c, ++n, s(name), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &anive = table(QStringLiteral("gn_anive"),
                        withAudit(cols("cod_empr,rmt_aniv,cod_arbo,ide_arbo,num_nive,cod_nive,ide_nive,rmt_ante")));
    auto &nivel = table(QStringLiteral("gn_nivel"),
                        withAudit(cols("cod_empr,cod_arbo,ide_arbo,num_nive,cod_nive,ide_nive,nom_nive")));
    // Each node gives two rows: one with its place in the tree and its parent, the other with its
    // name. They share tree, level and code, so a change to one key must be made in both.
    for (const Level &l : kLevels) {
        anive.add({c, l.node, 1, QStringLiteral("BI"), l.level, l.code, QStringLiteral("BI"), l.parent, kAuditUser, auditTime(), QStringLiteral("A")});
        nivel.add({c, 1, QStringLiteral("BI"), l.level, l.code, QStringLiteral("BI"), s(l.name), kAuditUser, auditTime(), QStringLiteral("A")});
    }
    // A second tree, so that the QStringLiteral("BI") condition of the level query has something to leave out.
    anive.add({c, 100, 2, QStringLiteral("CC"), 1, 1, QStringLiteral("CC"), 0, kAuditUser, auditTime(), QStringLiteral("A")});
    nivel.add({c, 2, QStringLiteral("CC"), 1, 1, QStringLiteral("CC"), QStringLiteral("Árbol de Centros de Costo"), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &cargo = table(QStringLiteral("bi_cargo"), withAudit(cols("cod_empr,cod_carg,nom_carg")));
    for (const Position &p : kPositions)
        cargo.add({c, s(p.code), s(p.name), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &entid = table(QStringLiteral("nm_entid"), withAudit(cols("cod_empr,tip_enti,cod_enti,cod_sucu,nom_enti")));
    for (const Entity &e : kEntities)
        entid.add({c, s(e.type), e.code, e.branch, s(e.name), kAuditUser, auditTime(), QStringLiteral("A")});

    auto &conce = table(QStringLiteral("nm_conce"),
                        withAudit(cols("cod_empr,cod_conc,nom_conc,tip_conc,res_sald,uni_conc")));
    // The type letter is turned into a QString so that it is stored as text. A concept without a
    // unit gets a real null instead of an empty text.
    for (const Concept &k : kConcepts)
        conce.add({c, k.code, s(k.name), QString(QLatin1Char(k.type)), k.balance ? QStringLiteral("S") : QStringLiteral("N"),
                   k.unit ? QVariant(s(k.unit)) : nullText(), kAuditUser, auditTime(), QStringLiteral("A")});

    // These constants have to name rows of kConcepts, since this row tells which concept plays
    // each role in the company.
    table(QStringLiteral("nm_parco"), withAudit(cols("cod_empr,cod_salu,cod_pens,cod_fons,cod_cesa,cod_rete")))
        .add({c, kHealth, kPension, kFund, kSeverance, kWithholding, kAuditUser, auditTime(), QStringLiteral("A")});

    auto &tprot = table(QStringLiteral("nm_tprot"), withAudit(cols("cod_empr,cod_tpro,nom_tpro")));
    auto &proto = table(QStringLiteral("nm_proto"), withAudit(cols("cod_empr,cod_gpro,cod_conc,cod_tpro,val_prot")));
    const char16_t *const prototypes[] = {u"Prototipo Administrativo", u"Prototipo Operativo",
                                          u"Prototipo Comercial"};
    // Each of the three groups gets a prototype of its own number with three concepts. Only
    // concept 11 carries an amount, 120000; salary and transport are written with 0.
    for (int g = 1; g <= 3; ++g) {
        tprot.add({c, g, s(prototypes[g - 1]), kAuditUser, auditTime(), QStringLiteral("A")});
        for (int k : {kSalary, kTransport, 11})
            proto.add({c, g, k, g, k == 11 ? 120000.0 : 0.0, kAuditUser, auditTime(), QStringLiteral("A")});
    }
}

// Contract profiles follow the contract's place in its company, so that even a small demo has
// every case: all payment forms, inactive contracts, long stubs, contracts without rows.
char paymentForm(int j)
{
    // In every ten contracts five are G, two D, two E and one C. The first six already show all
    // four forms.
    return "GDGEGCGDGE"[j % 10];
}
bool isInactive(int j)
{
    // True for j = 4, 13, 22 and so on, one contract in nine.
    return j % 9 == 4;
}
bool hasNoDemoRows(int j)
{
    // True for j = 11, 28, 45 and so on. Such a contract still gets posted payroll and balances,
    // only no pre-payroll.
    return j % 17 == 11;
}
int demoConceptTarget(int j)
{
    // The target counts different concepts over both fortnights of the month. j = 7 gives 34 + 2 =
    // 36, and j = 3 gives 17 + 3 = 20. Zero means that nothing is added.
    if (j % 23 == 7)
        return 34 + j % 5; // more than 32 concept rows
    if (j % 23 == 3 || j % 23 == 15)
        return 17 + j % 8; // more than 16
    return 0;
}

// Creates employees until they hold exactly count contracts. e numbers the employees and j the
// contracts; they drift apart because some people have two contracts, so the loop ends on j.
void Writer::writeContracts(const Company &company, int count)
{
    const int c = company.code;
    auto &emple = table(QStringLiteral("bi_emple"),
                        withAudit(cols("cod_empr,cod_empl,nom_empl,ape_empl,cod_inte,tel_trab,dir_part")));
    auto &encar = table(QStringLiteral("nm_encar"),
                        withAudit(cols("cod_empr,cod_empl,rmt_enca,nom_enca,par_enca,fec_naci")));
    // Each company has its own range of 20 million numbers and each employee a block of ten within
    // it. The random last digit therefore cannot cause a duplicate: employee 3 of company 2 falls
    // between 1030000030 and 1030000039.
    const double base = 1010000000.0 + (c - 1) * 20000000.0;
    int j = 0;
    for (int e = 0; j < count; ++e) {
        // Odd keys belong to employees and even ones to contracts, so the two kinds of stream
        // never share a key within a company.
        Rng r(m_options.seed, quint64(c), quint64(e) * 2 + 1);
        const double employee = base + e * 10.0 + r.below(10);
        const bool woman = r.chance(50);
        QString first = s(woman ? r.pick(kWomenNames) : r.pick(kMenNames));
        if (r.chance(50)) {
            const QString second = s(woman ? r.pick(kWomenNames) : r.pick(kMenNames));
            // When the same name is drawn twice, the person simply keeps one first name.
            if (second != first)
                first += u' ' + second;
        }
        const QString last = s(r.pick(kSurnames)) + u' ' + s(r.pick(kSurnames));
        const QString address = QStringLiteral("%1 %2 # %3-%4, %5")
                                    .arg(s(r.pick(kStreets)))
                                    .arg(1 + r.below(90))
                                    .arg(1 + r.below(99))
                                    .arg(1 + r.below(99))
                                    .arg(s(r.pick(kNeighbourhoods)));
        emple.add({c, employee, first, last, QStringLiteral("E%1").arg(e + 1, 5, 10, QChar(u'0')),
                   QStringLiteral("606 8%1").arg(r.below(1000000), 6, 10, QChar(u'0')), address, kAuditUser,
                   auditTime(), QStringLiteral("A")});
        // One employee in ten has one or two dependants, starting with the first, so even the
        // smallest demo has some. They take the first of the employee's two surnames.
        if (e % 10 == 0) {
            const int dependants = 1 + r.below(2);
            for (int d = 1; d <= dependants; ++d)
                encar.add({c, employee, d, s(d == 1 ? r.pick(kWomenNames) : r.pick(kMenNames)) + u' ' + last.section(u' ', 0, 0),
                           d == 1 ? QStringLiteral("CO") : QStringLiteral("HI"), date(1975 + r.below(40), 1 + r.below(12), 1 + r.below(28)),
                           kAuditUser, auditTime(), QStringLiteral("A")});
        }
        // Years run from 2005 to 2023. Days stop at 28 so that the date exists in every month, and
        // still does after the shift by three years below.
        const QDate hired(2005 + r.below(19), 1 + r.below(12), 1 + r.below(28));
        // The employee at e = 5, 17, 29 and so on gets two contracts under one employee number.
        // The check on j keeps the second from going beyond count, in which case the person has
        // just one.
        const int contracts = (e % 12 == 5 && j + 1 < count) ? 2 : 1;
        for (int k = 0; k < contracts; ++k, ++j) {
            Rng cr(m_options.seed, quint64(c), quint64(j) * 2);
            // The second contract starts three years before the first one written, so contract
            // numbers do not follow hiring dates.
            writeContract(company, j, employee, k ? hired.addYears(-3) : hired, cr);
        }
    }
}

// Writes one contract and all that hangs from it. The order of the draws from r is part of the
// result: one more or one fewer shifts what the rest of this contract gets, while other contracts
// keep their values.
void Writer::writeContract(const Company &company, int j, double employee, const QDate &hired, Rng &r)
{
    const int c = company.code;
    // Numbers start again at 000001 in each company, so a contract is identified by company and
    // number together.
    const QString contract = QStringLiteral("%1").arg(j + 1, 6, 10, QChar(u'0'));
    const char form = paymentForm(j);
    const bool inactive = isInactive(j);
    static const double salaryFactors[] = {1.0, 1.0, 1.15, 1.3, 1.5, 2.0, 2.5, 3.0, 4.0, 5.5, 8.0, 12.0};
    // The wage is multiplied by a factor, raised by 0 to 19 percent and rounded to thousands.
    // Factor 1.15 with 3 percent gives 1539850, stored as 1540000. The factor 1.0 is listed twice,
    // which makes low salaries more common.
    const double salary = std::round(kMinimumWage * r.pick(salaryFactors) * (1.0 + r.below(20) / 100.0) / 1000.0) * 1000.0;
    // Picks one of the departments, nodes 5 to 13. Its parent is then a vice-presidency, so the
    // three level codes in the contract form a true path through the tree.
    const int node = 5 + r.below(9);
    const Level &level = kLevels[node - 1];
    const Level &parent = kLevels[level.parent - 1];
    const double fixed1 = r.chance(20) ? 120000.0 : 0.0;

    // A braced list is evaluated from left to right, so the draws follow the column order, and
    // moving a column changes the data. An absent first fixed concept is stored as 0 and an absent
    // second or third as null, so readers meet both forms.
    table(QStringLiteral("nm_contr"),
          withAudit(cols("cod_empr,cod_empl,nro_cont,ind_acti,cod_tnom,cod_ccos,cod_cenp,cod_gpro,sue_basi,con_fij1,"
                         "con_fij2,con_fij3,cod_carg,cod_niv1,cod_niv2,cod_niv3,cod_niv4,cod_niv5,cod_niv6,cod_niv7,"
                         "rmt_nive,fec_ingr,tip_rete,cod_arbo,ide_arbo,for_pago")))
        .add({c, employee, contract, inactive ? QStringLiteral("I") : QStringLiteral("A"), r.chance(85) ? 1 : 2, 1 + r.below(12), 1 + r.below(3),
              1 + r.below(3), salary, fixed1, r.chance(10) ? QVariant(80000.0) : nullNumber(),
              r.chance(5) ? QVariant(50000.0) : nullNumber(), s(kPositions[r.below(15)].code), 1, parent.code,
              level.code, 0, 0, 0, 0, node, SqlDateTime::bindable(hired), r.chance(80) ? QStringLiteral("1") : QStringLiteral("2"), 1, QStringLiteral("BI"),
              QString(QLatin1Char(form)), kAuditUser, auditTime(), QStringLiteral("A")});

    // Accounts: the payment account by payment form (cash has none), then the three funds.
    auto &cuent = table(QStringLiteral("nm_cuent"),
                        withAudit(cols("cod_empr,cod_empl,nro_cont,tip_enti,cod_enti,nro_cuen,fec_inic,ant_enti")));
    const QVariant since = SqlDateTime::bindable(hired);
    // Three digits and eight padded ones make an account number of 11 digits. It is text, so the
    // zeros in the middle survive.
    auto account = [&] { return QStringLiteral("%1%2").arg(100 + r.below(900)).arg(r.below(100000000), 8, 10, QChar(u'0')); };
    // Gives a few contracts both a BAN and a COR account. At j = 44 the form is G, so BAN comes
    // from the form and COR from this flag. j = 13 is paid in cash and gets neither.
    const bool secondPayment = j % 31 == 13 && form != 'E';
    if (form == 'G' || form == 'C' || (secondPayment && form == 'D'))
        cuent.add({c, employee, contract, QStringLiteral("BAN"), 1 + r.below(4), account(), since, nullText(), kAuditUser, auditTime(), QStringLiteral("A")});
    if (form == 'D' || secondPayment)
        cuent.add({c, employee, contract, QStringLiteral("COR"), 1 + r.below(2), account(), since, nullText(), kAuditUser, auditTime(), QStringLiteral("A")});
    if (r.chance(80))
        cuent.add({c, employee, contract, QStringLiteral("AFC"), 1 + r.below(2), nullText(), since, nullText(), kAuditUser, auditTime(), QStringLiteral("A")});
    cuent.add({c, employee, contract, QStringLiteral("AFP"), 1 + r.below(3), nullText(), since, r.chance(15) ? QVariant(QStringLiteral("1")) : nullText(),
               kAuditUser, auditTime(), QStringLiteral("A")});
    cuent.add({c, employee, contract, QStringLiteral("EPS"), 1 + r.below(4), nullText(), since, nullText(), kAuditUser, auditTime(), QStringLiteral("A")});

    // Loans and other balance concepts this contract pays every fortnight.
    std::vector<Line> standing;
    if (j % 5 == 1)
        standing.push_back({60, 0, 1, 150000});
    if (j % 8 == 3)
        standing.push_back({61, 0, 1, pesos(salary * 0.05)});
    if (j % 11 == 2)
        standing.push_back({62, 0, 1, 45000});
    if (j % 29 == 9)
        standing.push_back({63, 0, 0, pesos(salary * 0.10)});

    const double half = salary / 2.0;
    // A month counts as 240 hours, so a salary of 2400000 makes an hour worth 10000.
    const double hour = salary / 240.0;
    // Builds the lines of one fortnight without writing them. It must be called after standing is
    // complete, because it reads that list by reference. Each concept occurs at most once in the
    // result.
    auto fortnight = [&](Rng &fr, int extras) {
        std::vector<Line> lines;
        lines.push_back({kSalary, 15, 15, half});
        // Transport aid goes to salaries up to twice the minimum wage, 2600000, with the limit
        // itself included.
        if (salary <= 2 * kMinimumWage)
            lines.push_back({kTransport, 15, 15, kTransportAid / 2});
        lines.push_back({kHealth, 15, 4, pesos(half * 0.04)});
        lines.push_back({kPension, 15, 4, pesos(half * 0.04)});
        if (salary >= 4 * kMinimumWage)
            lines.push_back({kFund, 15, 1, pesos(half * 0.01)});
        if (salary > 5000000) {
            // Above 5, 8 and 12 million the rate is 2.5, 8 and 15.5 percent. A salary of 10400000
            // has a half of 5200000 and withholds 416000.
            const double pct = salary > 12000000 ? 15.5 : salary > 8000000 ? 8.0 : 2.5;
            lines.push_back({kWithholding, 0, pct, pesos(half * pct / 100.0)});
        }
        for (const Line &l : standing)
            lines.push_back(l);
        static const int pool[] = {3, 4, 5, 8, 10, 11, 65, 66, 67, 68, 69, 70, 71};
        static const double overtime[] = {1.25, 1.75, 0.35, 2.0, 1.75};
        for (int x = 0; x < extras; ++x) {
            const int k = fr.pick(pool);
            // A concept already present is skipped and not drawn again, so extras is an upper
            // limit and not an exact count.
            if (std::any_of(lines.begin(), lines.end(), [k](const Line &l) { return l.code == k; }))
                continue;
            // The range 3 to 7 matches the five factors in overtime, which keeps the index k - 3
            // inside the array. With an hour worth 10000, four hours of concept 3 give 4 * 10000 *
            // 1.25 = 50000.
            if (k >= 3 && k <= 7) {
                const int hours = 2 + fr.below(11);
                lines.push_back({k, 0, double(hours), pesos(hours * hour * overtime[k - 3])});
            } else if (k == 8) {
                // Some commissions end in half a peso, so the demo also holds amounts that are not
                // whole.
                lines.push_back({k, 0, 0, 100000 + fr.below(800) * 1000 + (fr.chance(30) ? 0.5 : 0.0)});
            } else if (k == 10 || k == 11) {
                lines.push_back({k, 0, 0, double(50000 + fr.below(20) * 10000)});
            } else {
                lines.push_back({k, 0, 0, double(10000 + fr.below(140) * 1000)});
            }
        }
        return lines;
    };

    // Both payroll tables have the same ten columns in the same order, since writePayroll() fills
    // either one with the same row. They carry no audit columns.
    auto &preno = table(QStringLiteral("nm_preno"),
                        cols("cod_empr,cod_empl,nro_cont,fec_acum,tip_nomi,cod_conc,cod_acum,num_dias,can_acum,val_acum"));
    auto &acumu = table(QStringLiteral("nm_acumu"),
                        cols("cod_empr,cod_empl,nro_cont,fec_acum,tip_nomi,cod_conc,cod_acum,num_dias,can_acum,val_acum"));

    // Posted payroll: severance interest in January, fortnights from April to June, the June
    // service bonus, and now and then holidays or a performance bonus.
    if (hired < QDate(2024, 1, 1)) {
        writePayroll(acumu, c, employee, contract, date(2024, 1, 31), QStringLiteral("C"),
                     {{kSeveranceInterest, 360, 12, pesos(salary * 0.12)}});
    }
    for (int month = 4; month <= 6; ++month) {
        const QDate first(2024, month, 15);
        // The second fortnight is dated on the true last day, 30 April, 31 May or 30 June,
        // although it still counts 15 days.
        const QDate last(2024, month, QDate(2024, month, 1).daysInMonth());
        // Holidays are a payroll of kind V with their own date and their own health and pension
        // lines, apart from the regular fortnights, which are written in full as well.
        if (month == 5 && j % 7 == 2)
            writePayroll(acumu, c, employee, contract, date(2024, 5, 10), QStringLiteral("V"),
                         {{kHoliday, 15, 15, half}, {kHealth, 15, 4, pesos(half * 0.04)},
                          {kPension, 15, 4, pesos(half * 0.04)}});
        writePayroll(acumu, c, employee, contract, SqlDateTime::bindable(first), QStringLiteral("N"),
                     fortnight(r, r.below(3)));
        if (month == 5 && j % 13 == 6)
            writePayroll(acumu, c, employee, contract, SqlDateTime::bindable(last), QStringLiteral("E"),
                         {{kBonus, 0, 0, double(200000 + r.below(10) * 50000)}});
        writePayroll(acumu, c, employee, contract, SqlDateTime::bindable(last), QStringLiteral("N"),
                     fortnight(r, r.below(3)));
        // The bonus shares its date with the last fortnight of June, and the kind P is what keeps
        // the two apart. It pays half a salary for 180 days.
        if (month == 6)
            writePayroll(acumu, c, employee, contract, SqlDateTime::bindable(last), QStringLiteral("P"),
                         {{kBonusService, 180, 180, half}});
    }

    // Pre-payroll of the demo month: two fortnights, or the final settlement of a contract that
    // ends; some contracts have nothing this month.
    if (!hasNoDemoRows(j)) {
        if (inactive) {
            // Six months of 30 days plus 15 days, from January to the settlement date. With a
            // salary of 3600000 the severance is 3600000 * 195 / 360 = 1950000, and its interest
            // 1950000 * 0.12 * 195 / 360 = 126750.
            const double days = 195;
            std::vector<Line> settlement = {
                {kSalary, 15, 15, half},
                {kSeverance, days, days, pesos(salary * days / 360.0)},
                {kSeveranceInterest, days, 12, pesos(salary * days / 360.0 * 0.12 * days / 360.0)},
                {kBonusService, 15, 15, pesos(salary * 15 / 360.0)},
                {kHolidayPaid, 7.5, 7.5, pesos(salary / 30.0 * 7.5)},
                {kHealth, 15, 4, pesos(half * 0.04)},
                {kPension, 15, 4, pesos(half * 0.04)}};
            // Inactive contracts with an odd index, such as j = 13, also receive concept 25; j = 4
            // does not.
            if (j % 2)
                settlement.push_back({25, 0, 0, 500000.0});
            for (const Line &l : standing)
                settlement.push_back(l);
            writePayroll(preno, c, employee, contract, date(2024, 7, 15), QStringLiteral("D"), settlement);
        } else {
            std::vector<Line> first = fortnight(r, r.below(4));
            std::vector<Line> second = fortnight(r, r.below(4));
            const int target = demoConceptTarget(j);
            if (target) {
                // Long stubs: add concepts until the month has the target number of them.
                static const int pool[] = {3,  4,  5,  6,  7,  8,  10, 11, 13, 17, 19, 20, 21, 22, 23, 24, 54, 55,
                                           62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79};
                std::vector<int> present;
                for (const auto *list : {&first, &second})
                    for (const Line &l : *list)
                        present.push_back(l.code);
                // The list must be sorted for unique() to remove all repeats and for the binary
                // search below. A concept paid in both fortnights counts once.
                std::sort(present.begin(), present.end());
                present.erase(std::unique(present.begin(), present.end()), present.end());
                int added = 0;
                // The pool has 36 codes and leaves out salary, health and pension, which are
                // always present. At least 39 different concepts can thus be reached, enough for
                // the highest target of 38.
                for (int k : pool) {
                    if (int(present.size()) >= target)
                        break;
                    if (std::binary_search(present.begin(), present.end(), k))
                        continue;
                    // The added code goes into present as well, so that the count grows and the
                    // loop ends. Additions then alternate between the fortnights, beginning with
                    // the first. From concepts 1, 2, 50, 51 and 61, a target of 20 adds 15: eight
                    // to the first and seven to the second.
                    present.push_back(k);
                    std::sort(present.begin(), present.end());
                    (added++ % 2 ? second : first).push_back({k, 0, double(1 + r.below(8)), double(15000 + r.below(60) * 1000)});
                }
            }
            writePayroll(preno, c, employee, contract, date(2024, 7, 15), QStringLiteral("N"), first);
            writePayroll(preno, c, employee, contract, date(2024, 7, 31), QStringLiteral("N"), second);
        }
    }

    // Novelties: each balance concept has an outstanding balance larger than its instalment.
    auto &noved = table(QStringLiteral("nm_noved"),
                        withAudit(cols("cod_empr,cod_empl,nro_cont,cod_conc,rmt_nove,fec_nove,val_nove,sal_nove")));
    for (const Line &l : standing) {
        // When j is a multiple of 3, each standing concept is split into two loans, numbered 1 and
        // 2 under the same concept.
        const int loans = (j % 3 == 0) ? 2 : 1;
        for (int n = 1; n <= loans; ++n) {
            const double instalments = 3 + r.below(22);
            // The instalment value is shared among the loans. At j = 6 concept 60 pays 150000 for
            // two loans, so 12 instalments give one of them a balance of 900000 and an original
            // amount of 1350000. With at least 3 instalments per loan, the balances together
            // exceed one payment.
            const double balance = pesos(l.value * instalments / loans);
            noved.add({c, employee, contract, l.code, n, date(2023, 1 + r.below(12), 1 + r.below(28)),
                       pesos(balance * 1.5), balance, kAuditUser, auditTime(), QStringLiteral("A")});
        }
    }
}

// Writes one payroll, one row per line, all with the same date and kind. The lines are taken by
// value, so sorting them by concept leaves the caller's list as it was.
void Writer::writePayroll(BatchInserter &into, int company, double employee, const QString &contract,
                          const QVariant &when, const QString &kind, std::vector<Line> lines)
{
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.code < b.code; });
    for (const Line &l : lines) {
        // The concept's own code is the fallback when the table has no entry for it. Overtime
        // concept 3 is found and filed under 9.
        int accumulates = l.code;
        for (const Concept &k : kConcepts) {
            if (k.code == l.code) {
                accumulates = k.accumulatesInto;
                break;
            }
        }
        into.add({company, employee, contract, when, kind, l.code, accumulates, l.days, l.quantity, l.value});
    }
}

// Runs the whole generation and returns the number of rows per table. Either everything is
// committed or the transaction is rolled back and the exception passed on.
DemoGenerator::Summary Writer::run()
{
    if (m_options.contracts < 1)
        throw DatabaseError(QStringLiteral("El número de contratos debe ser al menos 1"));
    // One fixed time for all audit columns, so that two runs with the same options do not differ
    // by the clock.
    m_auditTime = SqlDateTime::bindable(QDateTime(QDate(2024, 7, 1), QTime(8, 0)));

    if (m_engine == Engine::SQLite) {
        // A large demo is written in one transaction: keep its pages in memory until the commit.
        QSqlQuery pragma(m_db);
        // A negative size is in KiB, so this allows 256 MiB. The result is not checked, as the
        // cache affects speed and not what is stored.
        pragma.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    }
    if (!m_db.transaction())
        throw DatabaseError(QStringLiteral("No se pudo iniciar la transacción: %1").arg(m_db.lastError().text()));
    try {
        writeReferenceData();
        int remaining = m_options.contracts;
        const int companies = int(std::size(kCompanies));
        for (int i = 0; i < companies; ++i) {
            const Company &company = kCompanies[i];
            writeCompany(company);
            // The share is rounded up, then limited to what is left. 5 contracts give (5 * 600 +
            // 999) / 1000 = 3, then 2, and none for the last company. The product is computed in
            // 64 bits so that a large request does not overflow.
            int count = i == companies - 1 ? remaining : int((qint64(m_options.contracts) * company.permille + 999) / 1000);
            count = std::min(count, remaining);
            if (count > 0)
                writeContracts(company, count);
            remaining -= count;
        }
        DemoGenerator::Summary summary;
        // The row count is read after the flush because rows still in the buffer are not counted.
        // Full batches have gone out while the data was being built and the tails follow in order
        // of table name, so a child row can reach the database before its parent. A table that was
        // requested but got no rows is reported with 0.
        for (auto &[name, inserter] : m_tables) {
            inserter->flush();
            summary.insert(name, inserter->rowCount());
        }
        // Destroying the inserters releases their prepared statements before the transaction ends.
        m_tables.clear();
        if (!m_db.commit())
            throw DatabaseError(QStringLiteral("No se pudo confirmar la transacción: %1").arg(m_db.lastError().text()));
        return summary;
    } catch (...) {
        // Rows still in the buffers are dropped, not written, and the statements are released
        // before the rollback. A failed commit also arrives here.
        m_tables.clear();
        m_db.rollback();
        throw;
    }
}

} // namespace

DemoGenerator::Summary DemoGenerator::generate(QSqlDatabase &db, const Options &options)
{
    Writer writer(db, options);
    return writer.run();
}

// Draws a small logo in memory and returns it as PNG bytes, which writeCompany() stores in the
// company row. The same number always selects the same colour and picture.
QByteArray DemoGenerator::logoPng(int company)
{
    static const QColor colours[] = {QColor(0x6f, 0x3b, 0x1e), QColor(0x1f, 0x4e, 0x8c), QColor(0xc8, 0x8a, 0x12)};
    // Companies 1, 2 and 3 take the three colours in turn, and 4 starts again. Adding 3 keeps the
    // index from going negative for company 0, which gets the third colour.
    const QColor colour = colours[(company - 1 + 3) % 3];
    QImage image(128, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour.darker(130), 3));
        p.setBrush(colour.lighter(170));
        p.drawRoundedRect(QRectF(4, 4, 120, 72), 12, 12);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        switch ((company - 1 + 3) % 3) {
        case 0: // a coffee bean
            p.drawEllipse(QRectF(40, 14, 48, 52));
            p.setPen(QPen(colour.lighter(170), 4));
            p.drawLine(QPointF(64, 18), QPointF(64, 62));
            break;
        case 1: { // mountains
            QPainterPath path;
            path.moveTo(16, 66);
            path.lineTo(48, 20);
            path.lineTo(66, 44);
            path.lineTo(82, 28);
            path.lineTo(112, 66);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        default: // a sun over a road
            p.drawEllipse(QRectF(44, 12, 40, 40));
            p.drawRect(QRectF(16, 56, 96, 10));
            break;
        }
    }
    QByteArray png;
    // The buffer writes straight into png, so the encoded bytes are there to return without a
    // temporary file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace pramix::db
