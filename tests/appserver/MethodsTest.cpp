/*
 * Checks the server's callable methods: running a write statement with bound values, naming the
 * levels of a political division code, assigning a company, and refusing unknown names. Two small
 * helpers pack the arguments, call the server by method name and copy the outputs into one struct,
 * which the tests then compare. The parameterised tests run on SQLite and on PostgreSQL, each
 * against its own demo database built in the fixture; the plain tests at the end use SQLite. What
 * a statement wrote is read back through a provider of the same server, not taken from the
 * returned code alone.
 */
#include "AppServerFixture.h"

#include "support/PgCluster.h"

#include "platform/core/Exception.h"

using namespace pramix;
using namespace pramix::test;

namespace {

// Gathers what one call hands back: the return value, and the two arguments the server fills in.
struct Call
{
    // Starts at -1 because the tests expect 0 for success and 1 for failure, so an unset code
    // can't pass as either.
    int code = -1;
    Variant result;
    QString error;
};

// The first argument is one array holding the statement and then its values. The second and third
// are outputs: the server writes the result and the error text into the caller's array, so they
// are read only after invoke returns.
Call ejecutarSql(appserver::StandInServer &server, const QList<Variant> &statementAndValues)
{
    Variant args[3] = {Variant::arrayOf(statementAndValues), Variant(), Variant(QString())};
    Call c;
    c.code = server.invoke(QStringLiteral("EjecutarSQL"), args).toInt();
    c.result = args[1];
    c.error = VarToStr(args[2]);
    return c;
}

// Packs the codes in the same three-argument shape as ejecutarSql, but the second argument goes in
// as an empty array, and comes back as the list of names.
Call diviPol(appserver::StandInServer &server, const QList<Variant> &codes)
{
    Variant args[3] = {Variant::arrayOf(codes), Variant::arrayOf({}), Variant(QString())};
    Call c;
    c.code = server.invoke(QStringLiteral("DiviPol"), args).toInt();
    c.result = args[1];
    c.error = VarToStr(args[2]);
    return c;
}

// Builds a new demo server for each test and engine, so rows written by one test aren't there for
// the next.
class MethodsTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        // The cluster is needed for the PostgreSQL instance alone. The macro declares the
        // variable, and the cast to void keeps the compiler quiet about its not being used here.
        if (GetParam() == db::Engine::PostgreSQL) {
            PRAMIX_REQUIRE_PG(cluster);
            (void)cluster;
        }
        m_demo = ServerOnDemo::make(GetParam(), 10);
        // A fatal failure in SetUp stops GoogleTest from running the test body, so server() isn't
        // reached with a null pointer.
        ASSERT_TRUE(m_demo);
    }
    appserver::StandInServer &server() { return m_demo->server(); }
    // Returns one text line per note, with the columns as NAME=value joined by bars. The query has
    // no ORDER BY, so the exact comparisons rely on there being at most one note at a time.
    QStringList notes()
    {
        return tableLines(server().fetch(QStringLiteral("DtsPTemporal"),
                                         QStringLiteral("select nom_form, cod_usua, txt_nota from gn_notas"), {}));
    }
    std::unique_ptr<ServerOnDemo> m_demo;
};

TEST_P(MethodsTest, EjecutarSqlBindsTheValuesByPosition)
{
    const QString insert = QStringLiteral("INSERT INTO GN_NOTAS (NOM_FORM, COD_USUA, TXT_NOTA, ACT_HORA) "
                                          "VALUES (:NOMFORM, :CODUSUA, :TXTNOTA, :ACTHORA)");
    // A value that looks like SQL stays a value.
    const QString note = QStringLiteral("Revisar O'Brien'); DELETE FROM GN_NOTAS; --");
    // After the statement come four values in the order in which the placeholders first appear:
    // form, user, note, date. The result is the number of rows written, here 1.
    Call c = ejecutarSql(server(), {Variant(insert), Variant(QStringLiteral("FrmNmTalqo")), Variant(QStringLiteral("DEMOA")),
                                    Variant(note), Variant::fromDateTime(EncodeDate(2024, 7, 31))});
    EXPECT_EQ(c.code, 0) << qPrintable(c.error);
    EXPECT_EQ(c.result.toInt(), 1);
    EXPECT_EQ(c.error, QString());
    EXPECT_EQ(notes(), QStringList{QStringLiteral("NOM_FORM=FrmNmTalqo|COD_USUA=DEMOA|TXT_NOTA=") + note});

    // A parameter that appears twice takes one value.
    c = ejecutarSql(server(), {Variant(QStringLiteral("UPDATE GN_NOTAS SET TXT_NOTA = :T || :T WHERE COD_USUA = :U")),
                               Variant(QStringLiteral("ab")), Variant(QStringLiteral("DEMOA"))});
    // The statement has three placeholders but two distinct names, so it takes two values: T is
    // "ab" in both places, and the note becomes "abab".
    EXPECT_EQ(c.code, 0) << qPrintable(c.error);
    EXPECT_EQ(notes(), QStringList{QStringLiteral("NOM_FORM=FrmNmTalqo|COD_USUA=DEMOA|TXT_NOTA=abab")});
}

// Each failing call must return 1 with a readable message and leave the notes table empty. All
// cases share one server, so a row left by one case would also show up in the next.
TEST_P(MethodsTest, EjecutarSqlFailuresAnswerOneAndWriteNothing)
{
    struct Failure
    {
        const char *name;
        QList<Variant> args;
        // A fragment to look for, not the whole message: the database's own wording after it may
        // differ between engines.
        const char *error;
    };
    // The first element of args is the statement and doesn't count as a value. Two elements for a
    // statement with two parameters therefore report "2 parámetros" and "1 valores".
    const Failure failures[] = {
        {"no statement", {}, "EjecutarSQL no recibió ninguna sentencia"},
        {"fewer values than parameters",
         {Variant(QStringLiteral("DELETE FROM GN_NOTAS WHERE NOM_FORM = :F AND COD_USUA = :U")), Variant(QStringLiteral("x"))},
         "La sentencia tiene 2 parámetros y se recibieron 1 valores"},
        {"more values than parameters",
         {Variant(QStringLiteral("DELETE FROM GN_NOTAS WHERE NOM_FORM = :F")), Variant(QStringLiteral("x")), Variant(1)},
         "La sentencia tiene 1 parámetros y se recibieron 2 valores"},
        {"unknown table", {Variant(QStringLiteral("DELETE FROM GN_NOEXISTE"))}, "Error de la base de datos al"},
        {"array as a value",
         {Variant(QStringLiteral("DELETE FROM GN_NOTAS WHERE NOM_FORM = :F")), Variant::arrayOf({Variant(1)})},
         "Valor no válido para el parámetro F"},
        // The second row breaks the key after the first went in: the statement writes nothing.
        {"key broken half way",
         {Variant(QStringLiteral("INSERT INTO GN_NOTAS (NOM_FORM, COD_USUA, TXT_NOTA) "
                                 "SELECT 'FrmNmTalqo', COD_USUA, 'x' FROM SV_USUAR "
                                 "UNION ALL SELECT 'FrmNmTalqo', 'DEMOA', 'y' FROM GN_EMPRE WHERE COD_EMPR = 1"))},
         "Error de la base de datos al"},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        const Call c = ejecutarSql(server(), f.args);
        EXPECT_EQ(c.code, 1);
        EXPECT_TRUE(c.error.contains(QString::fromUtf8(f.error))) << qPrintable(c.error);
        EXPECT_EQ(notes(), QStringList());
    }
    // The server goes on after a failure.
    EXPECT_EQ(ejecutarSql(server(), {Variant(QStringLiteral("INSERT INTO GN_NOTAS (NOM_FORM, COD_USUA) VALUES (:F, :U)")),
                                     Variant(QStringLiteral("FrmNmTalqo")), Variant(QStringLiteral("DEMOD"))})
                  .code,
              0);
}

// Codes run from country down to locality, and the answer holds one name per code sent. Thus {169,
// 76} gives two names, while a null in fourth place still gives a fourth, empty name.
TEST_P(MethodsTest, DiviPolNamesEachLevelOfTheCodes)
{
    struct Case
    {
        const char *name;
        QList<Variant> codes;
        QStringList names;
    };
    // An unknown code doesn't fail the call. With 99 as the department, the country is still named
    // and each level from there down reads "NO EXISTE", since the lower codes are looked up
    // beneath a department that isn't there.
    const Case found[] = {
        {"locality", {Variant(169), Variant(11), Variant(1), Variant(2)},
         {QStringLiteral("COLOMBIA"), QStringLiteral("Bogotá, D.C."), QStringLiteral("Bogotá, D.C."), QStringLiteral("Chapinero")}},
        {"municipality, locality sent as null", {Variant(169), Variant(17), Variant(174), Variant::null()},
         {QStringLiteral("COLOMBIA"), QStringLiteral("Caldas"), QStringLiteral("Chinchiná"), QString()}},
        {"country and department only", {Variant(169), Variant(76)}, {QStringLiteral("COLOMBIA"), QStringLiteral("Valle del Cauca")}},
        {"codes that do not exist", {Variant(169), Variant(99), Variant(1), Variant(7)},
         {QStringLiteral("COLOMBIA"), QStringLiteral("NO EXISTE"), QStringLiteral("NO EXISTE"), QStringLiteral("NO EXISTE")}},
        {"country 0 is no country", {Variant(0)}, {QStringLiteral("NO EXISTE")}},
    };
    for (const Case &c : found) {
        SCOPED_TRACE(c.name);
        const Call call = diviPol(server(), c.codes);
        // Fatal, because the names mean nothing once the call has failed.
        ASSERT_EQ(call.code, 0) << qPrintable(call.error);
        QStringList names;
        for (const Variant &v : call.result.toList())
            names << VarToStr(v);
        EXPECT_EQ(names, c.names);
    }
    // Both ends of the accepted length: no codes and five codes are errors, while the cases above
    // pass with one, two and four.
    EXPECT_EQ(diviPol(server(), {}).code, 1);
    EXPECT_EQ(diviPol(server(), {Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)}).code, 1);
    const Call bad = diviPol(server(), {Variant(QStringLiteral("Colombia"))});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("Código de división política no válido"))) << qPrintable(bad.error);
}

// The engine's name becomes the suffix of each test name, so a failure shows which database it
// came from.
INSTANTIATE_TEST_SUITE_P(Engines, MethodsTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto &p) { return std::string(engineName(p.param)); });

// The same request for company 3 is accepted before the login and refused after it, which shows
// that the limit comes from the logged-in user and not from the company itself.
TEST(Methods, AsignaEmpresaAcceptsOnlyTheUsersCompanies)
{
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 5);
    ASSERT_TRUE(demo);
    appserver::StandInServer &server = demo->server();
    Variant company[1] = {Variant::arrayOf({Variant(3)})};
    // Before a login nothing restricts it.
    EXPECT_NO_THROW(server.invoke(QStringLiteral("AsignaEmpresa"), company));

    server.recordMenuSession(QStringLiteral("DEMOD"));
    Variant login[3] = {Variant::arrayOf({Variant(QString()), Variant(QStringLiteral("DEMOD")), Variant(QString()),
                                          Variant(QStringLiteral("D")), Variant(1), Variant(QStringLiteral("ZNmTalqo")),
                                          Variant(QString()), Variant(QStringLiteral("TCP"))}),
                        Variant(), Variant(QString())};
    // Fatal, since without a login the checks below would run with no restriction and prove
    // nothing.
    ASSERT_EQ(server.invoke(QStringLiteral("ProgramLogin"), login).toInt(), 0);
    Variant second[1] = {Variant::arrayOf({Variant(2)})};
    EXPECT_TRUE(server.invoke(QStringLiteral("AsignaEmpresa"), second).isEmpty());
    // Caught by hand instead of with EXPECT_THROW so that the message, with its user and company,
    // can be compared. ADD_FAILURE covers the path where nothing is thrown.
    try {
        server.invoke(QStringLiteral("AsignaEmpresa"), company);
        ADD_FAILURE() << "company 3 accepted";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("El usuario DEMOD no tiene acceso a la empresa 3"));
    }
    Variant empty[1] = {Variant::arrayOf({})};
    // This method reports an empty list by throwing, whereas EjecutarSQL and DiviPol return 1.
    EXPECT_THROW(server.invoke(QStringLiteral("AsignaEmpresa"), empty), DatabaseError);
}

// The lower-case name below still reaches its method, while a name the server lacks throws an
// error that repeats the name as it was sent.
TEST(Methods, UnknownMethodsFailAndNamesIgnoreCase)
{
    auto demo = ServerOnDemo::make(db::Engine::SQLite, 5);
    ASSERT_TRUE(demo);
    Variant none[2] = {Variant(QStringLiteral("DCOM")), Variant(QStringLiteral("servidor"))};
    EXPECT_TRUE(demo->server().invoke(QStringLiteral("set_appserver"), none).isEmpty());
    try {
        demo->server().invoke(QStringLiteral("BorrarTodo"), none);
        ADD_FAILURE() << "unknown method answered";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("El servidor de aplicaciones no tiene el método BorrarTodo"));
    }
    // ActualizarSalidas without a session does nothing.
    Variant program[1] = {Variant(QStringLiteral("ZNmTalqo"))};
    EXPECT_TRUE(demo->server().invoke(QStringLiteral("ActualizarSalidas"), program).isEmpty());
}

} // namespace
