/*
 * Checks the spelling of amounts in Spanish words and the sources of the texts around them.
 * DescomponerDigitos splits a whole value into digits kept in shared state, and NumeroALetras then
 * spells them from the digit count alone, so the two calls belong together in that order.
 * MontoEscrito builds the full phrase and reads textos.ini again on each call; CargarTextos can
 * take the texts from a company row first. As digits and texts outlive a call, the fixtures reset
 * them around every test.
 */
#include "payslip/MontoEscrito.h"

#include "platform/core/Exception.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "support/FakeServer.h"
#include "support/SuiteHomeGuard.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pramix;

namespace {

// Each test starts from the state of a fresh load, in a suite folder of its own.
class AmountInWords : public ::testing::Test
{
protected:
    // The texts are shared by the whole process, so they are reset on entry and again on exit;
    // otherwise one test's currency names would reach the next.
    AmountInWords() { InicializarMontoEscrito(); }
    ~AmountInWords() override { InicializarMontoEscrito(); }

    // textos.ini present without a [MONTO0] section: every text takes its default.
    void iniWithDefaults() const { home.writeFile(QStringLiteral("Version/textos.ini"), "[GRILLA]\nColorFilaA=1\n"); }
    // Replaces the whole file, so keys written by an earlier call are gone. The caller passes
    // complete key=value lines, each with its line break.
    void iniWith(const QByteArray &monto0) const
    {
        home.writeFile(QStringLiteral("Version/textos.ini"), "[MONTO0]\n" + monto0);
    }

    // As a member it is set up before the constructor's reset and taken down after the
    // destructor's, so both resets run with the test's own folder in place.
    test::SuiteHomeGuard home;
};

// Spells a whole number without currency texts. Only the digit count passes between the two calls;
// the digits themselves stay in the shared state.
QString words(qint64 n)
{
    qint16 count = 0;
    DescomponerDigitos((long double)n, count);
    return NumeroALetras(count);
}

// DE closes the words when the last six digits of a number in the millions or above are zero:
// 1000000 gives "UN MILLON DE", 1000500 gives "UN MILLON QUINIENTOS". MILLON is singular only when
// the six-digit millions part is exactly 1, so 1001000000 ends in MILLONES. The two blanks after
// CIENTO are part of the expected text.
struct WordsCase
{
    qint64 number;
    const char *expected;
};

// The integer words, each followed by one blank.
const WordsCase kWords[] = {
    {0, ""},
    {1, "UN "},
    {10, "DIEZ "},
    {15, "QUINCE "},
    {19, "DIECINUEVE "},
    {20, "VEINTE "},
    {21, "VEINTIUN "},
    {29, "VEINTINUEVE "},
    {35, "TREINTA Y CINCO "},
    {99, "NOVENTA Y NUEVE "},
    {100, "CIEN "},
    {101, "CIENTO  UN "},
    {110, "CIENTO  DIEZ "},
    {115, "CIENTO  QUINCE "},
    {200, "DOSCIENTOS "},
    {999, "NOVECIENTOS NOVENTA Y NUEVE "},
    {1000, "UN MIL "},
    {1500, "UN MIL QUINIENTOS "},
    {1234, "UN MIL DOSCIENTOS TREINTA Y CUATRO "},
    {21000, "VEINTIUN MIL "},
    {100000, "CIEN MIL "},
    {115016, "CIENTO  QUINCE MIL DIECISEIS "},
    {1000000, "UN MILLON DE "},
    {1000500, "UN MILLON QUINIENTOS "},
    {1001000, "UN MILLON UN MIL "},
    {2000000, "DOS MILLONES DE "},
    {31000000, "TREINTA Y UN MILLONES DE "},
    {1000000000, "UN MIL MILLONES DE "},
    {1001000000, "UN MIL UN MILLONES DE "},
    {1500000000, "UN MIL QUINIENTOS MILLONES DE "},
    {2000000000, "DOS MIL MILLONES DE "},
    // 11 and 12 digits: one "MIL " after the thousands-of-millions group.
    {10000000000, "DIEZ MIL MILLONES DE "},
    {20000000000, "VEINTE MIL MILLONES DE "},
    {20000000001, "VEINTE MIL MILLONES UN "},
    {21000000000, "VEINTIUN MIL MILLONES DE "},
    {35002000000, "TREINTA Y CINCO MIL DOS MILLONES DE "},
    {100000000000, "CIEN MIL MILLONES DE "},
    {101000000000, "CIENTO  UN MIL MILLONES DE "},
    {110000000000, "CIENTO  DIEZ MIL MILLONES DE "},
    {999999999999, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y "
                   "NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
    // 13 to 15 digits: the millions word only after a non-zero millions part, "MIL " only after
    // a non-zero thousands-of-millions group.
    {1000000000000, "UN BILLON DE "},
    {2000000000000, "DOS BILLONES DE "},
    {1000000000001, "UN BILLON UN "},
    {1000000500000, "UN BILLON QUINIENTOS MIL "},
    {1000001000000, "UN BILLON UN MILLON DE "},
    {1000002000000, "UN BILLON DOS MILLONES DE "},
    {1001000000000, "UN BILLON UN MIL MILLONES DE "},
    {1001001000000, "UN BILLON UN MIL UN MILLONES DE "},
    {1005000000000, "UN BILLON CINCO MIL MILLONES DE "},
    {1020000000000, "UN BILLON VEINTE MIL MILLONES DE "},
    {2500000000000, "DOS BILLONES QUINIENTOS MIL MILLONES DE "},
    {15000000000000, "QUINCE BILLONES DE "},
    {21000000000000, "VEINTIUN BILLONES DE "},
    {100000000000000, "CIEN BILLONES DE "},
    {110000000000000, "CIENTO  DIEZ BILLONES DE "},
    {999999999999999, "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y "
                      "NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
};

struct AmountCase
{
    // Cents are rounded half to even: 10.125 is 1012.5 cents and gives 12, 10.375 is 1037.5 and
    // gives 38. Literals without the L suffix arrive as doubles, so their binary error is part of
    // the case. Only an exact 0 reads CERO; 0.004 rounds to no cents but keeps the unit and the
    // asterisks, and -0.004 keeps MENOS as well.
    long double amount;
    // Expected when textos.ini exists but sets none of the texts: cents are spelled in words.
    const char *withDefaults;
    // Expected when there is no textos.ini: the unit and closing texts are empty, their blanks
    // remain, and cents appear as figures.
    const char *withoutIni;
};

const AmountCase kAmounts[] = {
    {0, "CERO PESOS MCTE", "CERO  "},
    {1, "UN PESOS  MCTE *****", "UN    *****"},
    {21, "VEINTIUN PESOS  MCTE *****", "VEINTIUN    *****"},
    {101, "CIENTO  UN PESOS  MCTE *****", "CIENTO  UN    *****"},
    {1500, "UN MIL QUINIENTOS PESOS  MCTE *****", "UN MIL QUINIENTOS    *****"},
    {1500.50L, "UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  MCTE *****", "UN MIL QUINIENTOS  CON 50   *****"},
    {-1500.50L, "MENOS UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  MCTE *****",
     "MENOS UN MIL QUINIENTOS  CON 50   *****"},
    // The double just below .56 still rounds to 56 cents.
    {1234.56, "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON CINCUENTA Y SEIS CENTAVOS  MCTE *****",
     "UN MIL DOSCIENTOS TREINTA Y CUATRO  CON 56   *****"},
    {1000000, "UN MILLON DE PESOS  MCTE *****", "UN MILLON DE    *****"},
    {2000000000, "DOS MIL MILLONES DE PESOS  MCTE *****", "DOS MIL MILLONES DE    *****"},
    {0.50L, "PESOS CON CINCUENTA CENTAVOS  MCTE *****", " CON 50   *****"},
    {0.004L, "PESOS  MCTE *****", "   *****"},
    {-0.004L, "MENOS PESOS  MCTE *****", "MENOS    *****"},
    // Ties to even.
    {10.125, "DIEZ PESOS CON DOCE CENTAVOS  MCTE *****", "DIEZ  CON 12   *****"},
    {10.375, "DIEZ PESOS CON TREINTA Y OCHO CENTAVOS  MCTE *****", "DIEZ  CON 38   *****"},
    {0.15, "PESOS CON QUINCE CENTAVOS  MCTE *****", " CON 15   *****"},
    {0.01, "PESOS CON UN CENTAVOS  MCTE *****", " CON 1   *****"},
    // A fraction that rounds to a whole peso is carried.
    {5.999L, "SEIS PESOS  MCTE *****", "SEIS    *****"},
    {0.9951L, "UN PESOS  MCTE *****", "UN    *****"},
    {20000000000, "VEINTE MIL MILLONES DE PESOS  MCTE *****", "VEINTE MIL MILLONES DE    *****"},
    {1000000000000, "UN BILLON DE PESOS  MCTE *****", "UN BILLON DE    *****"},
    {1000001000000.25L, "UN BILLON UN MILLON DE PESOS CON VEINTICINCO CENTAVOS  MCTE *****",
     "UN BILLON UN MILLON DE  CON 25   *****"},
    {999999999999999,
     "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
     "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS  MCTE *****",
     "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
     "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE    *****"},
};

} // namespace

TEST_F(AmountInWords, NumberWordsOfEveryScale)
{
    CargarTextos(0, nullptr);
    for (const auto &c : kWords) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(words(c.number), QString::fromLatin1(c.expected));
    }
}

TEST_F(AmountInWords, AmountsWithTheDefaultTexts)
{
    // The file has to exist before the first amount, because its presence is what brings in the
    // default texts.
    iniWithDefaults();
    for (const auto &c : kAmounts) {
        SCOPED_TRACE(c.withDefaults);
        EXPECT_EQ(MontoEscrito(c.amount), QString::fromLatin1(c.withDefaults));
    }
}

TEST_F(AmountInWords, AmountsWithoutTextosIniHaveEmptyTexts)
{
    // No file is written here, so the texts stay as the fixture's reset left them, which is empty.
    for (const auto &c : kAmounts) {
        SCOPED_TRACE(c.withoutIni);
        EXPECT_EQ(MontoEscrito(c.amount), QString::fromLatin1(c.withoutIni));
    }
}

TEST_F(AmountInWords, TextsComeFromTheIniOnEveryCall)
{
    // Key names match in any letter case: unidades here and UNIDADES below set the same text.
    iniWith("unidades=DOLARES\nCentavos=CENTS\nterminal=USD\n");
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS DOLARES CON CINCUENTA CENTS  USD *****"));
    // A key missing from the new file goes back to its default and does not keep the last value
    // read: CENTS becomes CENTAVOS and USD becomes MCTE.
    iniWith("UNIDADES=BOLIVARES\n");
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS BOLIVARES CON CINCUENTA CENTAVOS  MCTE *****"));
    // Once the file is gone the texts read last stay.
    QFile::remove(home.home() + QStringLiteral("/Version/textos.ini"));
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS BOLIVARES CON CINCUENTA CENTAVOS  MCTE *****"));
}

TEST_F(AmountInWords, CentsFormats)
{
    const struct
    {
        // Exactly "$U" spells the cents in words. Otherwise the first upper-case U is replaced by
        // the figure, without a leading zero, and a blank follows the result: "U/100" with 5 cents
        // gives "5/100 ". Without an upper-case U the bare figure is printed with no blank after
        // it. A whole amount drops the cents part whatever the format.
        const char *format;
        long double amount;
        const char *expected;
    } cases[] = {
        {"U/100", 1234.05L, "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 5/100 CENTAVOS  MCTE *****"},
        {"U/100", 1234, "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS  MCTE *****"},
        {"00", 10.25L, "DIEZ PESOS CON 25CENTAVOS  MCTE *****"},
        {"u", 10.25L, "DIEZ PESOS CON 25CENTAVOS  MCTE *****"},     // only an upper-case U counts
        {"$u", 10.25L, "DIEZ PESOS CON 25CENTAVOS  MCTE *****"},    // "$U" exactly for words
        {"(U)", 10.05L, "DIEZ PESOS CON (5) CENTAVOS  MCTE *****"},
        {"$UU", 10.25L, "DIEZ PESOS CON $25U CENTAVOS  MCTE *****"}, // the first U only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        iniWith(QByteArray("formato_centavo=") + c.format + "\n");
        EXPECT_EQ(MontoEscrito(c.amount), QString::fromLatin1(c.expected));
    }
    // A %d in the ini text is treated as a format placeholder, so the amount fails with
    // FormatError and does not print it literally.
    iniWith("formato_centavo=U %d\n");
    EXPECT_THROW(MontoEscrito(10.25L), FormatError);
}

TEST_F(AmountInWords, IntegerPartsOf10To15OrMoreAreRefused)
{
    iniWithDefaults();
    // The limit applies to the size of the value, so the negative counterpart is refused as well,
    // and infinity and NaN raise the same error.
    const long double cases[] = {1e15L, -1e15L, 1e16L, 123456789012345678.0L, 1e300L,
                                 std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
    for (const long double v : cases) {
        SCOPED_TRACE(double(v));
        EXPECT_THROW(MontoEscrito(v), ConversionError);
    }
    // The largest accepted whole amount, 999999999999999, has 15 digits; its first word is 11
    // letters long.
    EXPECT_EQ(MontoEscrito(1e15L - 1).left(11), QStringLiteral("NOVECIENTOS"));
}

TEST_F(AmountInWords, DigitsOfWholeValues)
{
    const struct
    {
        long double value;
        // Zero counts as one digit, not none.
        qint16 count;
    } cases[] = {{0, 1}, {7, 1}, {1000, 4}, {999999999999999, 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(double(c.value));
        // Starts at an impossible value, so a call that failed to set the count would be noticed.
        qint16 count = -1;
        DescomponerDigitos(c.value, count);
        EXPECT_EQ(count, c.count);
    }
    // A refused value must leave the caller's count as it was, hence a recognisable 3 beforehand.
    qint16 count = 3;
    EXPECT_THROW(DescomponerDigitos(1e15L, count), ConversionError);
    EXPECT_EQ(count, 3);
    // A fraction is refused and not cut off, so a caller has to separate the cents before it
    // splits the digits.
    EXPECT_THROW(DescomponerDigitos(2.5L, count), ConversionError);
}

TEST_F(AmountInWords, TeenNames)
{
    const char *const names[] = {"ONCE",   "DOCE",      "TRECE",      "CATORCE",  "QUINCE",
                                 "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
    for (int n = 11; n <= 19; ++n) {
        SCOPED_TRACE(n);
        // The table starts at 11, so 11 reads entry 0 and 19 reads entry 8.
        EXPECT_EQ(NombreOnceDiecinueve(QString::number(n)), QString::fromLatin1(names[n - 11]));
    }
    // Numbers outside 11 to 19, and an empty text, give an empty name and no error.
    EXPECT_EQ(NombreOnceDiecinueve(QStringLiteral("10")), QString());
    EXPECT_EQ(NombreOnceDiecinueve(QStringLiteral("21")), QString());
    EXPECT_EQ(NombreOnceDiecinueve(QString()), QString());
}

namespace {

// Rows built on these definitions give their values by position, so this order has to match the
// values in the tests below.
const FieldDefs kEmpresaFields = {
    {QStringLiteral("UNI_DADE"), ftString, 20}, {QStringLiteral("UNI_DADS"), ftString, 20},
    {QStringLiteral("CEN_TAVO"), ftString, 20}, {QStringLiteral("TER_MINA"), ftString, 20},
    {QStringLiteral("FOR_CTVO"), ftString, 20},
};

// Adds a client dataset wired to a fake server, so a test can choose the company row and read back
// the SQL that was sent.
class CompanyTexts : public AmountInWords
{
protected:
    CompanyTexts()
    {
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        ds.setObjectName(QStringLiteral("QryGnEmpre"));
        ds.setRemoteServer(&connection);
        // Must equal the name the tests pass to setRows; the rows are stored on the fake server
        // under it.
        ds.setProviderName(QStringLiteral("DtsPTemporal"));
    }

    // The order of these members matters: destruction runs backwards, so the dataset goes before
    // the connection it points to, and the server registration goes last.
    test::FakeServerRegistration fake;
    SDCOMConnection connection;
    SClientDataSet ds;
};

} // namespace

TEST_F(CompanyTexts, TextsFromTheCompanyRow)
{
    fake.server().setRows(QStringLiteral("DtsPTemporal"),
                          test::makeTable(kEmpresaFields, {{Variant(QStringLiteral("DOLAR")), Variant(QStringLiteral("DOLARES")),
                                                            Variant::null(), Variant(QStringLiteral("USD")),
                                                            Variant(QStringLiteral("U/100"))}}));
    // The company number ends up as the COD_EMPR condition of the query checked below.
    CargarTextos(7, &ds);
    // Has to be fatal, since first() on an empty list is not allowed.
    ASSERT_EQ(fake.server().requests().size(), 1);
    EXPECT_EQ(fake.server().requests().first().commandText,
              QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = 7"));
    // The dataset stays open after the load, which lets LeerCampo read the same row directly.
    EXPECT_TRUE(ds.active());
    // Field names are found in any letter case, and the third argument counts only when there is
    // no value.
    EXPECT_EQ(LeerCampo(&ds, QStringLiteral("uni_dads"), QStringLiteral("x")), QStringLiteral("DOLARES"));
    // CEN_TAVO is null in the row, so the caller's default comes back.
    EXPECT_EQ(LeerCampo(&ds, QStringLiteral("CEN_TAVO"), QStringLiteral("CENTAVOS")), QStringLiteral("CENTAVOS"));
    // No textos.ini: the texts of the row stay; a null column took its default.
    EXPECT_EQ(MontoEscrito(1.05L), QStringLiteral("UN DOLARES CON 5/100 CENTAVOS  USD *****"));
}

TEST_F(CompanyTexts, AFailingCompanyPathFallsBackToTheIni)
{
    // No row: every field reads as its default. A missing column fails over to the ini file.
    fake.server().setRows(QStringLiteral("DtsPTemporal"), test::makeTable(kEmpresaFields, {}));
    iniWith("unidades=DE INI\n");
    // An empty result is no error: the load completes, and each field read afterwards gives the
    // default passed in.
    CargarTextos(1, &ds);
    EXPECT_EQ(LeerCampo(&ds, QStringLiteral("UNI_DADS"), QStringLiteral("PESOS")), QStringLiteral("PESOS"));

    // Now there is a row but only one of the five columns. The load must absorb that failure
    // without throwing, and the X of the row must not appear in the amount.
    fake.server().setRows(QStringLiteral("DtsPTemporal"),
                          test::makeTable({{QStringLiteral("UNI_DADS"), ftString, 20}}, {{Variant(QStringLiteral("X"))}}));
    CargarTextos(1, &ds);
    EXPECT_EQ(MontoEscrito(3), QStringLiteral("TRES DE INI  MCTE *****"));
}

TEST_F(CompanyTexts, LeerCampoRefusesAMissingDatasetOrField)
{
    fake.server().setRows(QStringLiteral("DtsPTemporal"), test::makeTable(kEmpresaFields, {}));
    // The dataset is opened with its fields but no rows, so the second call below fails because of
    // the unknown field and not because the dataset is closed.
    ds.setCommandText(QStringLiteral("select 1"));
    ds.open();
    try {
        LeerCampo(nullptr, QStringLiteral("UNI_DADS"), QString());
        // Reached only if the call above did not throw. Catching by hand, unlike EXPECT_THROW,
        // gives access to the message.
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("DataSet No Asignado"));
    }
    try {
        LeerCampo(&ds, QStringLiteral("NO_HAY"), QString());
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo No Asignado"));
    }
}

TEST_F(AmountInWords, TextsFromTheCompanyTableOnADirectConnection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empresa.sqlite"));
    // Creates an empty file, which SQLite accepts as a new database, so it is already there when
    // the connection opens it.
    QFile(file).open(QIODevice::WriteOnly);
    SDatabase db;
    db.setParam(QStringLiteral("DATABASE"), file);
    db.execDirect(QStringLiteral("create table gn_empre (cod_empr smallint, uni_dade varchar(20), uni_dads varchar(20), "
                                 "cen_tavo varchar(20), ter_mina varchar(20), for_ctvo varchar(20))"));
    // Row 1 asks for cents in words with $U. Row 2 asks for figures with U/100 and has a null
    // cents name, which has to become CENTAVOS: 2.5 gives "CON 50/100 CENTAVOS".
    db.execDirect(QStringLiteral("insert into gn_empre values (1, 'SOL', 'SOLES', 'CENTIMOS', 'PEN', '$U'), "
                                 "(2, 'PESO', 'PESOS', NULL, 'M/CTE', 'U/100')"));
    SQuery q;
    q.setConnection(&db);
    // Without textos.ini the amount's own load keeps the texts the company row gave.
    CargarTextos(1, &q);
    EXPECT_EQ(q.sql().text(),
              QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = 1"));
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS SOLES CON CINCUENTA CENTIMOS  PEN *****"));
    CargarTextos(2, &q);
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS PESOS CON 50/100 CENTAVOS  M/CTE *****"));
    // With it, the ini file wins at every amount.
    iniWithDefaults();
    CargarTextos(1, &q);
    // CargarTextos had just read SOLES from row 1, but the amount reloads textos.ini first, and
    // its defaults replace all the company's texts.
    EXPECT_EQ(MontoEscrito(2.5L), QStringLiteral("DOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"));
}

namespace {

// Offers one property that is a string list and one that is a plain string, to tell apart what
// AsignarTextoPropiedad accepts and refuses. Because Q_OBJECT stands in a .cpp file, the generated
// .moc has to be included at the end.
class WithSqlList : public SClientDataSet
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ sqlLines WRITE setSqlLines)
    Q_PROPERTY(QString Nombre READ objectName WRITE setObjectName)
public:
    QStringList sqlLines() const { return m_lines; }
    void setSqlLines(const QStringList &lines) { m_lines = lines; }

private:
    QStringList m_lines;
};

} // namespace

TEST(AsignarTextoPropiedad, ReplacesTheWholeTextOfAStringListProperty)
{
    WithSqlList ds;
    // The property is found in any letter case. Both kinds of line break split the text, and the
    // final one adds no empty line.
    EXPECT_TRUE(AsignarTextoPropiedad(&ds, QStringLiteral("sql"), QStringLiteral("SELECT 1\r\nFROM T\n")));
    // The outer parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(ds.sqlLines(), (QStringList{QStringLiteral("SELECT 1"), QStringLiteral("FROM T")}));
    // A property that is not a string list is refused and must keep its value, here the empty
    // object name.
    EXPECT_FALSE(AsignarTextoPropiedad(&ds, QStringLiteral("Nombre"), QStringLiteral("x")));
    EXPECT_EQ(ds.objectName(), QString());
    // An unknown property and a null object return false without an exception, so callers have to
    // check the result.
    EXPECT_FALSE(AsignarTextoPropiedad(&ds, QStringLiteral("NoExiste"), QStringLiteral("x")));
    EXPECT_FALSE(AsignarTextoPropiedad(nullptr, QStringLiteral("SQL"), QStringLiteral("x")));
}

#include "MontoEscritoTest.moc"
