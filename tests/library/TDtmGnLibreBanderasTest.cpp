// Flags and consecutive numbers on a real database.
#include "ProcLogFixture.h"

#include "LibraryTestSupport.h"
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

using namespace pramix;

namespace {

// Builds the one argument GenerarRMT accepts: a three-element array of company, table name and
// column name, in that order. InicBanderas leaves the same triple in gDataIB.
Variant entrada(int empresa, const char *tabla, const char *columna)
{
    return Variant::arrayOf({Variant(empresa), Variant(QString::fromLatin1(tabla)), Variant(QString::fromLatin1(columna))});
}

// Points the module's own connection at the database that `db` reads, so each number drawn by
// GenerarRMT can be checked against the stored rows from outside the module.
class NumerosTest : public proclogtest::OnBothEngines
{
protected:
    void SetUp() override
    {
        OnBothEngines::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before `db` is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db->configure(*dtm.DBGnLibre);
    }

    // Flags of a company already numbered up to `hasta`.
    void banderas(int empresa, int hasta)
    {
        // Inserts a single row carrying `hasta`, not one row per number: the maximum is what
        // matters, so the gap below it has no effect.
        db->exec(QStringLiteral("insert into gn_dlogf (act_usua, act_hora, act_esta, cod_empr, rmt_logp, cod_usua, "
                                "cod_prog, fec_proc, rmt_flag, txt_flag) values ('x', '2024-07-31 08:00:00', 'A', %1, 1, "
                                "'ADMIN', 'ZNmTalqo', '2024-07-31 00:00:00', %2, 'f')")
                     .arg(empresa)
                     .arg(hasta));
    }

    // Declared before `dtm`, so it is constructed first and destroyed last, and the module lives
    // wholly inside the home it sets up.
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
};

// The number is one more than the larger of the last one handed out and the column's maximum
// for the company; GN_CORMT then holds it, once.
TEST_P(NumerosTest, NextNumber)
{
    struct Case
    {
        const char *name;
        int maximo;        // highest RMT_FLAG of company 1, 0 for none
        const char *guardado; // RMT_MAXI of its GN_CORMT row: a number, "null", or nullptr for no row
        const char *tabla;
        int numero;
    };
    // With 57 in the column, a stored 40 loses and gives 57 + 1 = 58, while a stored 60 wins and
    // gives 61. With neither present the count starts at 1.
    const Case cases[] = {
        {"first number", 0, nullptr, "GN_DLOGF", 1},
        {"no row, column at 57", 57, nullptr, "GN_DLOGF", 58},
        {"stored 40 under the column's 57", 57, "40", "GN_DLOGF", 58},
        {"stored 60 over the column's 57", 57, "60", "GN_DLOGF", 61},
        {"lower-case name finds the stored row", 57, "60", "gn_dlogf", 61},
        {"null stored counts as missing", 57, "null", "GN_DLOGF", 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database within the test, so both tables are emptied before each
        // case is seeded.
        db->exec(QStringLiteral("delete from gn_dlogf"));
        db->exec(QStringLiteral("delete from gn_cormt"));
        // Another company's numbers and counter never count.
        banderas(2, 500);
        db->exec(QStringLiteral("insert into gn_cormt values (2, 'GN_DLOGF', 900)"));
        if (c.maximo > 0) {
            // The extra row at 3 separates the maximum from a row count: rows 3 and 57 must lead
            // to 58, whereas counting them would lead to 3.
            banderas(1, 3);
            banderas(1, c.maximo);
        }
        // A null pointer leaves the row out. The text "null" goes into the statement without
        // quotes and so becomes an SQL NULL in an existing row.
        if (c.guardado)
            db->exec(QStringLiteral("insert into gn_cormt values (1, 'GN_DLOGF', %1)").arg(QLatin1String(c.guardado)));

        EXPECT_EQ(dtm.GenerarRMT(entrada(1, c.tabla, "RMT_FLAG")), c.numero);
        // Comparing the whole list also catches a second counter row for the company, such as
        // gn_dlogf beside GN_DLOGF in the lower-case case.
        EXPECT_EQ(db->rows(QStringLiteral("select nom_tabl, rmt_maxi from gn_cormt where cod_empr = 1")),
                  QStringList{QStringLiteral("GN_DLOGF|%1").arg(c.numero)});
    }
}

TEST_P(NumerosTest, CompanyCodeKeepsItsLowSixteenBits)
{
    // 70000 - 65536 = 4464, so the flag numbered 9 under company 4464 is the one that decides the
    // result for 70000.
    banderas(4464, 9);
    EXPECT_EQ(dtm.GenerarRMT(entrada(70000, "gn_dlogf", "rmt_flag")), 10);
}

// Table and column names become part of the statement text, so GenerarRMT checks them first. The
// refused list covers separators, comment marks, quotes, a leading digit, empty names, a
// three-part table name and a column with a prefix.
TEST_P(NumerosTest, OnlyPlainIdentifiersReachTheStatements)
{
    struct Case
    {
        const char *tabla;
        const char *columna;
    };
    const Case refused[] = {
        {"GN_DLOGF; DELETE FROM GN_CORMT", "RMT_FLAG"},
        {"GN_DLOGF WHERE 1 = 1 --", "RMT_FLAG"},
        {"GN_DLOGF", "RMT_FLAG) AS SECUENCIAL FROM GN_PROGR --"},
        {"a.b.c", "RMT_FLAG"},
        {"GN_DLOGF", "x.RMT_FLAG"},
        {"", "RMT_FLAG"},
        {"GN_DLOGF", ""},
        {"1GN_DLOGF", "RMT_FLAG"},
        {"\"GN_DLOGF\"", "RMT_FLAG"},
    };
    // The counter at 5 serves twice: it must be untouched after all the refusals, and the valid
    // draw at the end must continue from it with 6.
    db->exec(QStringLiteral("insert into gn_cormt values (1, 'GN_DLOGF', 5)"));
    for (const Case &c : refused) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.columna);
        const QString mensaje =
            librarytest::messageOf<Exception>([&] { dtm.GenerarRMT(entrada(1, c.tabla, c.columna)); });
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("GenerarRMT: el nombre de "))) << qPrintable(mensaje);
        EXPECT_TRUE(mensaje.contains(QStringLiteral("no es un identificador válido"))) << qPrintable(mensaje);
    }
    EXPECT_EQ(db->rows(QStringLiteral("select cod_empr, nom_tabl, rmt_maxi from gn_cormt")),
              QStringList{QStringLiteral("1|GN_DLOGF|5")});

    // A schema prefix is a name too; it keeps a counter of its own.
    const char *esquema = GetParam() == db::Engine::SQLite ? "main.gn_dlogf" : "public.gn_dlogf";
    // The column is empty and nothing is stored under the prefixed name, so this counter starts at
    // 1 even though GN_DLOGF already stands at 5.
    EXPECT_EQ(dtm.GenerarRMT(entrada(1, esquema, "RMT_FLAG")), 1);
    EXPECT_EQ(dtm.GenerarRMT(entrada(1, "GN_DLOGF", "RMT_FLAG")), 6);
}

// The three inputs are a plain number, an array that lacks the column, and a company that is not
// numeric. Each must fail while the argument is being unpacked.
TEST_P(NumerosTest, InputThatIsNotATripleFailsBeforeAnyStatement)
{
    EXPECT_THROW(dtm.GenerarRMT(Variant(1)), VariantError);
    EXPECT_THROW(dtm.GenerarRMT(Variant::arrayOf({Variant(1), Variant(QStringLiteral("GN_DLOGF"))})), VariantError);
    EXPECT_THROW(dtm.GenerarRMT(Variant::arrayOf({Variant(QStringLiteral("uno")), Variant(QStringLiteral("GN_DLOGF")),
                                                  Variant(QStringLiteral("RMT_FLAG"))})),
                 VariantError);
    // A connection that is still closed shows that the argument was rejected before the module
    // went to the database.
    EXPECT_FALSE(dtm.DBGnLibre->connected());
}

// Two connections drawing at once never get the same number.
TEST_P(NumerosTest, TwoConnectionsDrawDistinctNumbers)
{
    // A second module brings its own connection, so the two threads compete through the database
    // and not inside one shared object.
    TDtmGnLibre otro;
    db->configure(*otro.DBGnLibre);
    constexpr int kPorHilo = 40;
    std::vector<qint32> a, b;
    std::string fallo;
    auto sacar = [&](TDtmGnLibre *m, std::vector<qint32> *numeros) {
        // An exception that leaves a thread function ends the whole process, so it is turned into
        // text and asserted after the joins.
        try {
            for (int i = 0; i < kPorHilo; ++i)
                numeros->push_back(m->GenerarRMT(entrada(1, "GN_DLOGF", "RMT_FLAG")));
        } catch (const std::exception &e) {
            fallo = e.what();
        }
        // The connection belongs to this thread.
        m->DBGnLibre->close();
    };
    std::thread t1(sacar, &dtm, &a);
    std::thread t2(sacar, &otro, &b);
    // Both joins must come before the vectors are read; until then each thread is still filling
    // its own.
    t1.join();
    t2.join();
    ASSERT_EQ(fallo, std::string());
    std::vector<qint32> todos = a;
    todos.insert(todos.end(), b.begin(), b.end());
    std::sort(todos.begin(), todos.end());
    // Merged and sorted, the 2 * 40 draws must be exactly 1 to 80, so a duplicate and a gap both
    // fail. No flag row is ever inserted here, so the stored counter alone carries the sequence.
    std::vector<qint32> esperados(2 * kPorHilo);
    for (int i = 0; i < 2 * kPorHilo; ++i)
        esperados[std::size_t(i)] = i + 1;
    EXPECT_EQ(todos, esperados);
    EXPECT_EQ(db->rows(QStringLiteral("select rmt_maxi from gn_cormt")), QStringList{QString::number(2 * kPorHilo)});
}

INSTANTIATE_TEST_SUITE_P(Engines, NumerosTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         pramix::test::engineParamName);

// Follows a flag through the module: InicBanderas prepares the folder, the query and the number
// request, the caller opens gTxArcBand and sets gBoBanderasAbierto, GenerarBandera writes the line
// and the row, and CerrarBanderas ends it.
class BanderasTest : public proclogtest::OnBothEngines
{
protected:
    void SetUp() override
    {
        OnBothEngines::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db->configure(conexion);
        db->configure(*dtm.DBGnLibre);
        // Neither banderas nor 2024 exists in the new temporary directory, so InicBanderas has to
        // create the whole path.
        archivo = dir.filePath(QStringLiteral("banderas/2024/julio.txt"));
    }

    QString contenido() const
    {
        // Reads through a separate handle, so text found while gTxArcBand is still open has
        // already reached the disk. The marker tells a missing file from an empty one.
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no file>");
    }

    test::SuiteHomeGuard home;
    QTemporaryDir dir;
    QString archivo;
    SDatabase conexion;
    TDtmGnLibre dtm;
};

TEST_P(BanderasTest, EachFlagIsALineAndANumberedRow)
{
    dtm.InicLog(QStringLiteral("znmtalqo"), 3, 21, &conexion, QStringLiteral("ADMIN"), librarytest::ymd(2024, 7, 1),
                QString(), 0);
    // A different connection and user from those given to InicLog make it visible which settings
    // InicBanderas replaces and which it leaves.
    SDatabase otra;
    dtm.InicBanderas(archivo, &otra, QStringLiteral("PEDRO"), librarytest::ymd(2024, 7, 31));
    EXPECT_TRUE(QFileInfo(QFileInfo(archivo).path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(archivo)) << "the file is the caller's to open";
    EXPECT_FALSE(dtm.gBoBanderasAbierto);
    ASSERT_NE(dtm.gQrTemporalB, nullptr);
    EXPECT_EQ(dtm.gQrTemporalB->connection(), dtm.DBGnLibre);
    EXPECT_EQ(dtm.QryGnProgr->connection(), &otra);
    EXPECT_EQ(dtm.QryInsGnDlogeCache->connection(), &conexion) << "only the suite's queries are bound again";
    EXPECT_EQ(dtm.gStCodUsua, QStringLiteral("ADMIN"));
    EXPECT_EQ(dtm.gStCodProg, QStringLiteral("ZNmTalqo")) << "a program code already set stays";
    EXPECT_EQ(dtm.gDataIB.toList(), (QList<Variant>{Variant(qint16(3)), Variant(QStringLiteral("GN_DLOGF")),
                                                    Variant(QStringLiteral("RMT_FLAG"))}));
    EXPECT_EQ(dtm.gDataIB.at(0).varType(), varSmallint);

    // These three steps are the caller's share; GenerarBandera relies on the file being open.
    dtm.gTxArcBand.assign(archivo);
    dtm.gTxArcBand.rewrite();
    dtm.gBoBanderasAbierto = true;
    const DateTime antes = Now();
    dtm.GenerarBandera(QStringLiteral("Empleado 101 sin cuenta"));
    dtm.GenerarBandera(QStringLiteral("  Empleado 102  "));
    EXPECT_EQ(contenido(), QStringLiteral("Empleado 101 sin cuenta\n  Empleado 102  \n"));
    EXPECT_EQ(db->rows(QStringLiteral("select act_usua, act_esta, cod_empr, rmt_logp, cod_usua, cod_prog, rmt_flag, "
                                      "txt_flag from gn_dlogf order by rmt_flag")),
              (QStringList{QStringLiteral("ADMIN|A|3|21|ADMIN|ZNmTalqo|1|Empleado 101 sin cuenta"),
                           QStringLiteral("ADMIN|A|3|21|ADMIN|ZNmTalqo|2|  Empleado 102  ")}));
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dlogf where fec_proc = '2024-07-31 00:00:00'")), 2);
    // DateTime counts in days, so 1.0 / 86400 is one second. That slack covers the fraction lost
    // when times are kept in whole seconds.
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dlogf where act_hora >= '%1'")
                            .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), antes - 1.0 / 86400))),
              2);
    EXPECT_EQ(db->rows(QStringLiteral("select cod_empr, nom_tabl, rmt_maxi from gn_cormt")),
              QStringList{QStringLiteral("3|GN_DLOGF|2")});

    dtm.CerrarBanderas(0, 0);
    EXPECT_FALSE(dtm.gTxArcBand.isOpen());
    EXPECT_FALSE(dtm.gBoBanderasAbierto);
    EXPECT_EQ(dtm.gQrTemporalB, nullptr);
}

TEST_P(BanderasTest, WithoutTheOpenFileNothingReachesTheDatabase)
{
    // Fails because InicBanderas has not run yet. After it runs, the missing open file is what
    // fails, with InOutError.
    EXPECT_THROW(dtm.GenerarBandera(QStringLiteral("sin iniciar")), Exception);

    dtm.InicBanderas(archivo, &conexion, QStringLiteral("PEDRO"), librarytest::ymd(2024, 7, 31));
    EXPECT_EQ(dtm.gStCodUsua, QStringLiteral("PEDRO"));
    EXPECT_THROW(dtm.GenerarBandera(QStringLiteral("sin archivo")), InOutError);
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dlogf")), 0);
    // No counter row either: the file error comes before a number is drawn, so a failed flag
    // leaves no gap in the sequence.
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_cormt")), 0);

    // Opened by the caller without telling: the flags end leaves it open and still frees the query.
    dtm.gTxArcBand.assign(archivo);
    dtm.gTxArcBand.append();
    dtm.CerrarBanderas(0, 0);
    EXPECT_TRUE(dtm.gTxArcBand.isOpen());
    EXPECT_EQ(dtm.gQrTemporalB, nullptr);
    dtm.gTxArcBand.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, BanderasTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         pramix::test::engineParamName);

} // namespace
