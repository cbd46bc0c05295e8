/*
 * Fills the layout database, takes the modules through a whole report run and turns the result
 * into something tests can compare. The constructor adds the rows and sets up the amount in words,
 * preparar sets parameters, opens the queries and prepares the report, and pdf exports it. Number
 * and date texts are fixed for the lifetime of a PayslipLayoutRun, so expected texts do not depend
 * on the machine. stubsOf cuts the text of a PDF into payslips, and expectGolden compares a text
 * with its stored reference line by line.
 */
#include "DesprendiblesFixture.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace pramix::test {

namespace {

// These rows add to what PayslipDb already holds and cannot stand alone: concepts such as 10 and
// 50 are used here but not inserted. A contract reaches its level in two steps: K3 has rmt_nive 2,
// whose gn_anive row leads to level 400 in gn_nivel.
const char *const kRows[] = {
    "insert into nm_conce (cod_empr, cod_conc, nom_conc, tip_conc, res_sald, uni_conc) values "
    "(7, 80, 'APORTE SALUD', 'D', 'N', 'DIAS'), (7, 95, 'PROVISION', 'P', 'N', null)",
    "insert into gn_ccost (cod_empr, cod_ccos, nom_ccos) values "
    "(7, 30, 'CENTRO DE COSTOS DE ADMINISTRACION GENERAL Y FINANZAS')",
    "insert into bi_cargo (cod_empr, cod_carg, nom_carg) values (7, 'JEF', ' JEFE DEL AREA DE GESTION HUMANA NORTE ')",
    "insert into gn_anive (cod_empr, rmt_aniv, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive, rmt_ante) "
    "values "
    "(7, 2, 1, 'BI', 3, 400, 'N', 1)",
    "insert into gn_nivel (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive, nom_nive) values "
    "(7, 1, 'BI', 3, 400, 'N', 'DIRECCION NACIONAL DE GESTION HUMANA SUR')",
    "insert into bi_emple (cod_empr, cod_empl, nom_empl, ape_empl) values "
    "(7, 3010, 'CERO', 'FILAS'), (7, 3011, 'DOS', 'FILAS'), (7, 3016, 'DIECISEIS', 'FILAS'), "
    "(7, 3017, 'DIECISIETE', 'FILAS'), (7, 3020, 'VEINTE', 'FILAS'), (7, 3032, 'TREINTA Y DOS', 'FILAS'), "
    "(7, 3033, 'TREINTA Y TRES', 'FILAS'), (7, 3040, 'CUARENTA', 'FILAS'), (7, 3070, 'MONTO', 'GRANDE'), "
    "(7, 3030, 'CUATRO', 'FILAS'), (7, 3031, 'SIN', 'NOVEDAD'), (7, 3050, 'SIN', 'REFERENCIAS'), "
    "(7, 3060, 'PRIMERO', 'IGUAL'), (7, 3061, 'SEGUNDO', 'IGUAL'), (7, 3080, 'OTRO', 'TIPO')",
    "insert into nm_contr (cod_empr, cod_empl, nro_cont, ind_acti, cod_ccos, sue_basi, con_fij1, cod_carg, "
    "rmt_nive, tip_rete, for_pago) values "
    "(7, 3010, 'K0', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3011, 'K1', 'A', 30, 2000000, 100000, 'GER', 1, '1', 'D'), "
    "(7, 3016, 'K16', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3017, 'K17', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3020, 'K20', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3032, 'K32', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3033, 'K33', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3040, 'K40', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3070, 'K7', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3030, 'K2', 'A', 20, 900000, null, 'AUX', 1, '2', 'D'), "
    "(7, 3031, 'K3', 'A', 20, 900000, null, 'JEF', 2, '1', 'D'), "
    "(7, 3050, 'K5', 'A', 99, null, 50000, 'ZZZ', 999, '1', 'D'), "
    "(7, 3060, 'KX', 'A', 10, 900000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3061, 'KX', 'A', 10, 800000, null, 'AUX', 1, '1', 'D'), "
    "(7, 3080, 'K8', 'A', 10, 900000, null, 'AUX', 1, '1', 'D')",
    "insert into nm_preno (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
    "can_acum, val_acum) values "
    "(7, 3011, 'K1', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 1500000), "
    "(7, 3011, 'K1', '2024-07-31 00:00:00', 'N', 90, 90, 0, 4.5, 0), "
    "(7, 3030, 'K2', '2024-07-31 00:00:00', 'N', 20, 25, 0, 2.5, 25000), "
    "(7, 3030, 'K2', '2024-07-31 00:00:00', 'N', 50, 50, 0, 1, 50000), "
    "(7, 3030, 'K2', '2024-07-31 00:00:00', 'N', 60, 60, 0, 0, 60000), "
    "(7, 3030, 'K2', '2024-07-31 00:00:00', 'N', 80, 80, 30, 4, 80000), "
    "(7, 3031, 'K3', '2024-07-31 00:00:00', 'N', 50, 50, 0, 1, 10000), "
    "(7, 3050, 'K5', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 700000), "
    "(7, 3070, 'K7', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 987654321.99), "
    "(7, 3060, 'KX', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 600000), "
    "(7, 3061, 'KX', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 610000), "
    "(7, 3080, 'K8', '2024-07-31 00:00:00', 'N', 10, 10, 30, 30, 100000), "
    "(7, 3080, 'K8', '2024-07-31 00:00:00', 'N', 95, 95, 0, 1, 30000)",
    "insert into nm_acumu (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, cod_acum, num_dias, "
    "can_acum, val_acum) values "
    "(7, 3030, 'K2', '2024-07-31 00:00:00', 'N', 50, 50, 0, 1, 50000)",
    "insert into nm_noved (cod_empr, cod_empl, nro_cont, cod_conc, rmt_nove, sal_nove) values "
    "(7, 3030, 'K2', 50, 1, 300000)",
    "insert into nm_entid (cod_empr, tip_enti, cod_enti, cod_sucu, nom_enti) values "
    "(7, 'EPS', 5, 0, 'SALUD CINCO'), (7, 'AFC', 6, 0, 'CESANTIAS SEIS')",
    "insert into nm_cuent (cod_empr, cod_empl, nro_cont, tip_enti, cod_enti, nro_cuen) values "
    "(7, 3011, 'K1', 'BAN', 7, '111-222'), (7, 3011, 'K1', 'COR', 3, '333-444'), "
    "(7, 3011, 'K1', 'AFP', 2, null), (7, 3011, 'K1', 'EPS', 5, null), (7, 3011, 'K1', 'AFC', 6, null)",
};

} // namespace

// Meant for a database that does not hold these rows yet.
void PayslipLayoutDb::fill(PayslipDb &db)
{
    // One transaction: a file database would otherwise sync after every statement.
    db.connection().startTransaction();
    for (const char *sql : kRows)
        db.exec(QString::fromUtf8(sql));
    // Concepts 100 to 139, as many as the longest contract has rows, so that no generated row
    // lacks its concept. A single arg call replaces both occurrences of %1.
    for (int c = 100; c < 140; ++c)
        db.exec(QStringLiteral(
                    "insert into nm_conce (cod_empr, cod_conc, nom_conc, tip_conc, res_sald, uni_conc) "
                    "values (7, %1, 'CONCEPTO %1', '%2', 'N', null)")
                    .arg(c)
                    .arg(c % 2 == 0 ? QStringLiteral("I") : QStringLiteral("D")));
    // The row count also makes the keys: 16 gives employee 3016, contract K16 and concepts 100 to
    // 115, that is 8 earnings of 10,000 and 8 deductions of 1,000, a net of 72,000. The employees
    // and contracts come from kRows, so a new count needs its rows there too.
    for (int filas : {16, 17, 20, 32, 33, 40})
        for (int c = 100; c < 100 + filas; ++c)
            db.exec(QStringLiteral(
                        "insert into nm_preno (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc, "
                        "cod_acum, num_dias, can_acum, val_acum) values "
                        "(7, %1, 'K%2', '2024-07-15 00:00:00', 'N', %3, %3, 0, 1, %4)")
                        .arg(3000 + filas)
                        .arg(filas)
                        .arg(c)
                        .arg(c % 2 == 0 ? 10000 : 1000));
    // Other connections see the rows only from here on, so this must come before the modules query
    // them.
    db.connection().commit();
}

FormatSettings colombia()
{
    // The locale supplies the remaining settings. The four fields below are set by hand because
    // expected texts such as 05/08/2024 and 4,5 rest on them, and locale data can differ between
    // systems.
    FormatSettings s = FormatSettings::fromLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.dateSeparator = u'/';
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    return s;
}

PayslipLayoutRun::PayslipLayoutRun() : PayslipLayoutRun(PayslipDb::sqlite()) {}

// Members are built in the order of their declaration: the modules take over the database first,
// then dtm is bound to the module inside them.
PayslipLayoutRun::PayslipLayoutRun(std::unique_ptr<PayslipDb> db)
    : m(std::move(db)), dtm(m.dtm), m_settings(colombia())
{
    // Reached through m.db because the parameter was moved from and is now empty.
    PayslipLayoutDb::fill(*m.db);
    // textos.ini without a [MONTO0] section: the amount in words takes its default texts.
    m_home.writeFile(QStringLiteral("Version/textos.ini"), "[GRILLA]\n");
    // Has to follow the writing of textos.ini, so that the amount in words starts from this run's
    // folder.
    InicializarMontoEscrito();
}

PayslipLayoutRun::~PayslipLayoutRun()
{
    // The texts of the amount in words live outside this object, so they are initialised again for
    // whoever comes next. Members are destroyed after this body, so the suite folder guard is
    // still in force here.
    InicializarMontoEscrito();
}

void PayslipLayoutRun::preparar(const Options &o)
{
    // The parameters come first, since the SQL generated below is built from them;
    // GenerarSQLAcumu, for one, refuses to run without a table.
    dtm.gDtFecInic = fecha(2024, 7, 1);
    dtm.gDtFecFina = fecha(2024, 7, 31);
    dtm.gDtFecImpr = fecha(2024, 8, 5);
    dtm.gStNomTabl = o.tabla;
    dtm.gStTipNomi = QStringLiteral("'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'");
    dtm.gStForPago = QStringLiteral("'G', 'E', 'D', 'C'");
    dtm.gBoAgrupar = false;
    dtm.gBoActivos = false;
    dtm.gBoIncFijo = o.incFijo;
    dtm.gExSecuenc = o.secuencia;

    // "Datos", the user's selection, then the report run: order, concept rows, company datasets.
    dtm.EstructurarSQL();
    // The text ends inside its WHERE clause, so the selection can join with AND, and the order
    // must be appended last. Options "3010, 3011" become IN (3010, 3011); an empty list would give
    // IN (), which PostgreSQL rejects.
    dtm.QryNmContr->SQL().append(QStringLiteral("  AND A.COD_EMPL IN (%1)").arg(o.empleados));
    dtm.QryNmContr->SQL().append(QStringLiteral("order by a.cod_empl, b.ape_empl, b.nom_empl"));
    // Opened only now, when the text is complete with selection and order.
    dtm.QryNmContr->open();
    dtm.gByOrden = o.orden;
    dtm.GenerarSQLAcumu();
    // Each of these takes the company code as its one parameter. They must be open before the
    // report is prepared, as its variables look up names in them and a closed one makes the run
    // fail.
    for (SClientDataSet *ds :
         {dtm.QryGnEmpre, dtm.QryGnCcost, dtm.QryNiveles, dtm.QryBiCargo, dtm.QryNmParco})
        m.libre.ReConsultar(ds, {Variant(7)});
    dtm.frxRptRddnp->PrepareReport(true);
}

QString PayslipLayoutRun::pdf(const Options &options)
{
    preparar(options);
    // Numbered from 1, so several PDFs of one run do not overwrite each other. The folder is
    // deleted with the run, so the path is of use only while the object lives.
    const QString file = m_dir.filePath(QStringLiteral("desprendibles%1.pdf").arg(++m_files));
    dtm.frxRptRddnp->exportToPdf(file);
    return file;
}

QStringList stubsOf(const QString &pdfText, const QString &company)
{
    QString text = pdfText;
    // Done before the split, so that a company name broken over two lines still matches its single
    // blank.
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    QStringList stubs = text.split(company);
    // The first piece is what stands before the first company name. Text without the name is one
    // piece and gives no stubs. The name itself is removed, and a second mention within a payslip
    // would cut it in two.
    stubs.removeFirst();
    for (QString &s : stubs)
        s = s.trimmed();
    return stubs;
}

void expectGolden(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(PRAMIX_SOURCE_DIR "/tests/payslip/golden/%1.txt").arg(name);
    // Only the value 1 rewrites; an unset or non-numeric variable reads as 0. In this mode nothing
    // is compared, so the test passes with whatever it produced.
    if (qEnvironmentVariableIntValue("PRAMIX_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    // A fatal assertion leaves only this function, which must therefore return void; the calling
    // test goes on.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no reference " << path.toStdString()
                                              << " (run with PRAMIX_UPDATE_GOLDEN=1 to write it)";
    const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList lines = actual.split(u'\n');
    // The first differing line says more than both texts.
    for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        // The loop runs to the longer text, and the shorter one answers <end> for the lines it
        // lacks, so a missing tail is reported as well.
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<end>");
        const QString a = i < lines.size() ? lines[i] : QStringLiteral("<end>");
        if (e != a) {
            ADD_FAILURE() << name.toStdString() << ".txt line " << i + 1 << "\n  expected: " << e.toStdString()
                          << "\n  actual:   " << a.toStdString();
            return;
        }
    }
}

} // namespace pramix::test
