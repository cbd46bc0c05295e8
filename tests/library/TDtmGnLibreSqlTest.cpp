/*
 * Exercises the methods of TDtmGnLibre that look up names, edit SQL text, and find datasets and
 * grid columns. The lookup and DiviPol tests reach a fake server through a connection that carries
 * its registered name; the lookups are answered from a small SQLite file, DiviPol by a function
 * that the test installs. The ordering tests run on a local query, and the remaining ones build
 * their objects in memory. Several tests change state step by step, so their later checks depend
 * on the calls before them.
 */
#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"
#include "support/FakeServer.h"

#include "platform/data/SDCOMConnection.h"
#include "platform/data/SDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/TPramixDBgrid.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pramix;
using librarytest::messageOf;

namespace {

// A SQLite file with countries and political divisions, served by the fake server's
// "DtsPTemporal" provider, as the lookup lists read them.
class LibraryLookups : public ::testing::Test
{
protected:
    LibraryLookups()
    {
        const QString file = dir.filePath(QStringLiteral("pramix.sqlite"));
        // The empty file is made before the database is used. SQLite accepts a file of zero length
        // as an empty database, so the tables can be created in it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.close();
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral("create table gn_paise (cod_pais smallint, nom_pais varchar(40), abr_pais varchar(8), "
                                     "ind_pais integer, cod_mone smallint, act_usua varchar(8), act_hora timestamp, "
                                     "act_esta varchar(1))"));
        db.execDirect(QStringLiteral("create table gn_divip (cod_pais smallint, cod_dpto smallint, cod_mpio smallint, "
                                     "cod_loca smallint, nom_mpio varchar(30))"));
        db.execDirect(QStringLiteral("insert into gn_paise (cod_pais, nom_pais) values (0, 'SIN PAIS'), (169, 'COLOMBIA'), "
                                     "(862, 'VENEZUELA')"));
        // The rows are picked for their gaps. Department 11 has a municipality but no row of its
        // own (169, 11, 0, 0), and locality 7 hangs from municipality 0, which the municipality
        // list leaves out.
        db.execDirect(QStringLiteral("insert into gn_divip values (169, 0, 0, 0, 'NACIONAL'), (169, 5, 0, 0, 'ANTIOQUIA'), "
                                     "(169, 5, 1, 0, 'MEDELLIN'), (169, 5, 1, 3, 'SANTA ELENA'), "
                                     "(169, 5, 0, 7, 'SIN MUNICIPIO'), (169, 11, 1, 0, 'BOGOTA')"));
        fake.server().setSqlProvider(QStringLiteral("DtsPTemporal"), &db);
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
    }

    struct Names
    {
        QString pais, dpto, mpio, loca;
    };
    // The four names start as "?" so that one LocalQuerys failed to assign would not pass for a
    // blank answer. Without a connection in via, the fixture's own is used.
    Names lookup(const Variant &pais, const Variant &dpto, const Variant &mpio, const Variant &loca,
                 DCOMConnection *via = nullptr)
    {
        Names n{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
        lib.LocalQuerys(via ? via : &connection, pais, dpto, mpio, loca, n.pais, n.dpto, n.mpio, n.loca);
        return n;
    }

    // Members are destroyed in reverse order: the module and the connection go before the fake
    // server, the server before the database it reads, and the directory last, after the database
    // that uses a file in it.
    QTemporaryDir dir;
    SDatabase db;
    test::FakeServerRegistration fake;
    SDCOMConnection connection;
    TDtmGnLibre lib;
};

} // namespace

TEST_F(LibraryLookups, NamesOfACountryAndItsDivisions)
{
    const QString no = QStringLiteral("NO EXISTE");
    // A level that is not found does not stop the next one: 169, 11, 1 gives COLOMBIA, NO EXISTE
    // and BOGOTA. Locality differs from the other levels, since null or 0 there means none was
    // asked for and gives a blank, while a null country, department or municipality gives NO
    // EXISTE. Code 0 has a row, SIN PAIS, yet the list's filter cod_pais > 0 hides it.
    const struct
    {
        const char *name;
        Variant pais, dpto, mpio, loca;
        QString nomPais, nomDpto, nomMpio, nomLoca;
    } cases[] = {
        {"all four", 169, 5, 1, 3, QStringLiteral("COLOMBIA"), QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN"),
         QStringLiteral("SANTA ELENA")},
        {"no locality", 169, 5, 1, Variant::null(), QStringLiteral("COLOMBIA"), QStringLiteral("ANTIOQUIA"),
         QStringLiteral("MEDELLIN"), QString()},
        {"locality 0", 169, 5, 1, 0, QStringLiteral("COLOMBIA"), QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN"),
         QString()},
        {"unknown locality", 169, 5, 1, 99, QStringLiteral("COLOMBIA"), QStringLiteral("ANTIOQUIA"),
         QStringLiteral("MEDELLIN"), no},
        {"codes of other kinds", 169.0, short(11), QStringLiteral("1"), Variant::null(), QStringLiteral("COLOMBIA"), no,
         QStringLiteral("BOGOTA"), QString()},
        {"code 0 is hidden by the filters", 0, 0, 0, Variant::null(), no, no, no, QString()},
        {"unknown department", 169, 8, 1, 3, QStringLiteral("COLOMBIA"), no, no, no},
        {"a locality outside its municipality list", 169, 5, 0, 7, QStringLiteral("COLOMBIA"),
         QStringLiteral("ANTIOQUIA"), no, QStringLiteral("SIN MUNICIPIO")},
        {"other country", 862, 5, 1, Variant::null(), QStringLiteral("VENEZUELA"), no, no, QString()},
        {"null codes", Variant::null(), Variant::null(), Variant::null(), Variant::null(), no, no, no, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Names n = lookup(c.pais, c.dpto, c.mpio, c.loca);
        EXPECT_EQ(n.pais, c.nomPais);
        EXPECT_EQ(n.dpto, c.nomDpto);
        EXPECT_EQ(n.mpio, c.nomMpio);
        EXPECT_EQ(n.loca, c.nomLoca);
    }
}

TEST_F(LibraryLookups, ListsAreLoadedOnceThroughTheFirstConnection)
{
    lookup(169, 5, 1, 3);
    // One call opens the four lists, with one request for each.
    ASSERT_EQ(fake.server().requests().size(), 4);
    QStringList texts;
    for (const auto &r : fake.server().requests()) {
        EXPECT_EQ(r.provider, QStringLiteral("DtsPTemporal"));
        texts << r.commandText;
    }
    // Comparing whole lists also fixes the order of opening: country, department, municipality,
    // locality. The command texts reach the provider unchanged.
    EXPECT_EQ(texts, (QStringList{lib.QryPais->commandText(), lib.QryDpto->commandText(), lib.QryMpio->commandText(),
                                  lib.QryLoca->commandText()}));

    // Rows added later are not seen: the lists stay as loaded, whatever connection comes next.
    db.execDirect(QStringLiteral("insert into gn_paise (cod_pais, nom_pais) values (593, 'ECUADOR')"));
    SDCOMConnection other;
    other.SetServerName(QStringLiteral("Nadie.EnEsteNombre"));
    // Country 593 is in the table by now, so NO EXISTE shows that the answer came from the list
    // loaded earlier. The count of 4 below confirms that the fake server was not asked again.
    EXPECT_EQ(lookup(593, 1, 1, Variant::null(), &other).pais, QStringLiteral("NO EXISTE"));
    EXPECT_EQ(fake.server().requests().size(), 4);
}

TEST_F(LibraryLookups, AListThatCannotOpenFailsTheCall)
{
    // The country table stays, so the first list opens and the department list is the one that
    // fails. LocalQuerys does not undo its work: after the exception the country list remains
    // open.
    db.execDirect(QStringLiteral("drop table gn_divip"));
    QString p, d, m, l;
    EXPECT_THROW(lib.LocalQuerys(&connection, 169, 5, 1, 3, p, d, m, l), Exception);
    EXPECT_TRUE(lib.QryPais->active());
    EXPECT_FALSE(lib.QryDpto->active());
}

namespace {

// Runs DiviPol against a server method supplied by the test, with no database behind it. The
// destination record is appended and left unposted, so its fields can be written from the first
// call and keep their values from one call to the next within a test.
class LibraryDiviPol : public ::testing::Test
{
protected:
    LibraryDiviPol()
    {
        connection.SetServerName(QStringLiteral("Test.FakeServer"));
        destino.setObjectName(QStringLiteral("CdsDestino"));
        destino.setFieldDefs({{QStringLiteral("NOM_DPTO"), ftString, 30}, {QStringLiteral("NOM_MPIO"), ftString, 30}});
        destino.createDataSet();
        destino.append();
    }

    test::FakeServerRegistration fake;
    SDCOMConnection connection;
    ClientDataSet destino;
    TDtmGnLibre lib;
    // Filled inside the server method with the codes it received, so the test can check them after
    // DiviPol has returned.
    QList<Variant> sent;
};

} // namespace

TEST_F(LibraryDiviPol, AnswerGoesIntoTheNamedFields)
{
    // The codes arrive in args[0]. The names go back by replacing args[1], which already holds an
    // array when the method is called, and the result 0 reports success.
    fake.server().setMethod(QStringLiteral("DiviPol"), [this](std::span<Variant> args) {
        sent = args[0].toList();
        EXPECT_TRUE(args[1].isArray());
        args[1] = Variant::arrayOf({QStringLiteral("ANTIOQUIA"), QStringLiteral("MEDELLIN")});
        return Variant(0);
    });
    // Names are matched to fields by position, the first answer to the first field, and field
    // names are found in any case, as nom_dpto shows. Three codes with two fields are accepted, so
    // the two lists may differ in length.
    lib.DiviPol(&connection, &destino, {169, Variant::null(), 1}, {QStringLiteral("nom_dpto"), QStringLiteral("NOM_MPIO")});
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].toInt(), 169);
    EXPECT_FALSE(sent[1].isNull()); // a null goes as 0
    EXPECT_EQ(sent[1].toInt(), 0);
    EXPECT_EQ(destino.fieldByName(QStringLiteral("NOM_DPTO")).asString(), QStringLiteral("ANTIOQUIA"));
    EXPECT_EQ(destino.fieldByName(QStringLiteral("NOM_MPIO")).asString(), QStringLiteral("MEDELLIN"));
}

TEST_F(LibraryDiviPol, FailuresOfTheServerAndShortAnswers)
{
    // A result other than 0, here 1, makes DiviPol throw with the text of args[2] as its message,
    // before it writes to the destination.
    fake.server().setMethod(QStringLiteral("DiviPol"), [](std::span<Variant> args) {
        args[2] = QStringLiteral("Código de municipio no existe");
        return Variant(1);
    });
    EXPECT_EQ(messageOf<Exception>([&] { lib.DiviPol(&connection, &destino, {169, 5}, {QStringLiteral("NOM_DPTO")}); }),
              QStringLiteral("Código de municipio no existe"));
    EXPECT_TRUE(destino.fieldByName(QStringLiteral("NOM_DPTO")).isNull());

    // One name is returned for two fields. They are filled in order, so NOM_DPTO already holds
    // ANTIOQUIA when the missing second name raises VariantError, and that value is not taken
    // back.
    fake.server().setMethod(QStringLiteral("DiviPol"), [](std::span<Variant> args) {
        args[1] = Variant::arrayOf({QStringLiteral("ANTIOQUIA")});
        return Variant(0);
    });
    EXPECT_THROW(lib.DiviPol(&connection, &destino, {169, 5}, {QStringLiteral("NOM_DPTO"), QStringLiteral("NOM_MPIO")}),
                 VariantError);
    EXPECT_EQ(destino.fieldByName(QStringLiteral("NOM_DPTO")).asString(), QStringLiteral("ANTIOQUIA"));
    EXPECT_THROW(lib.DiviPol(&connection, &destino, {169, 5}, {QStringLiteral("NO_HAY")}), Exception);
}

// The text is taken from WHERE up to the character before the clause that ends it. In "WHERE X = 1
// GROUP BY A" the dropped character is the blank; with no clause after it, it is the last one of
// the text, so "WHERE X = 1" gives "WHERE X = ". ORDER BY is preferred as the end, which is why
// GROUP BY stays in the result when both are there. Keywords match in any case, and a text without
// WHERE gives an empty string.
TEST(LibrarySqlText, SentenciaWhereStopsOneCharacterShort)
{
    TDtmGnLibre lib;
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        {"SELECT A FROM T", ""},
        {"SELECT A FROM T WHERE X = 1", "WHERE X = "},
        {"SELECT A FROM T\nWHERE X = 1\nORDER BY A", "WHERE X = 1"},
        {"SELECT A FROM T WHERE X = 1 GROUP BY A", "WHERE X = 1"},
        {"select a from t where x = 1 group by a order by a", "where x = 1 group by a"},
        {"SELECT A FROM T WHERE X = 'Ñandú' ORDER BY A", "WHERE X = 'Ñandú'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SClientDataSet q;
        q.setCommandText(QString::fromUtf8(c.text));
        EXPECT_EQ(lib.SentenciaWhere(&q), QString::fromUtf8(c.expected));
    }
}

namespace {

// Holds a query on three rows whose possible orders all differ: by a they read c, a, b, by b they
// read a, b, c, and by b descending c, b, a. A wrong or missing ORDER BY therefore changes what
// column() returns.
class LibraryOrder : public ::testing::Test
{
protected:
    LibraryOrder()
    {
        const QString file = dir.filePath(QStringLiteral("orden.sqlite"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.close();
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral("create table t (a integer, b varchar(5))"));
        db.execDirect(QStringLiteral("insert into t values (1, 'c'), (2, 'a'), (3, 'b')"));
        q.setConnection(&db);
    }
    // Walks the whole result from the first row, wherever the cursor was, and leaves it at the
    // end.
    QStringList column()
    {
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.fieldByName(QStringLiteral("b")).asString();
        return values;
    }

    QTemporaryDir dir;
    SDatabase db;
    SQuery q;
    TDtmGnLibre lib;
};

} // namespace

TEST_F(LibraryOrder, VerOrdenReplacesTheOrderAndReopens)
{
    q.sql().setLines({QStringLiteral("select a, b from t"), QStringLiteral("order by a")});
    q.open();
    EXPECT_EQ(column(), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));

    lib.VerOrden(&q, QStringLiteral("b desc"));
    EXPECT_TRUE(q.active());
    // The text before the old ORDER BY is kept as a single line, with the line break that ended
    // it, and the new clause is added as a line of its own with a leading blank.
    EXPECT_EQ(q.sql().lines(), (QStringList{QStringLiteral("select a, b from t\n"), QStringLiteral(" ORDER BY b desc")}));
    EXPECT_EQ(column(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));

    // A blank clause only removes the ordering: everything before it stays, blanks included.
    lib.VerOrden(&q, QStringLiteral("   "));
    // Joined by a line break, the two lines from the previous call hold two breaks and a blank
    // before ORDER BY. The cut falls right at ORDER, so those three characters stay.
    EXPECT_EQ(q.sql().lines(), (QStringList{QStringLiteral("select a, b from t\n\n ")}));
    lib.VerOrden(&q, QString());
    // With no ORDER BY left to remove, a second empty clause leaves the text as it was.
    EXPECT_EQ(q.sql().lines(), (QStringList{QStringLiteral("select a, b from t\n\n ")}));
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(LibraryOrder, VerOrdenAddsAnOrderToATextWithout)
{
    q.sql().setLines({QStringLiteral("select a, b"), QStringLiteral("from t")});
    lib.VerOrden(&q, QStringLiteral("b"));
    // No ORDER BY is found, so the existing lines are left as they are instead of being merged
    // into one. The query was not opened before the call, yet its rows can be read right after it.
    EXPECT_EQ(q.sql().lines(), (QStringList{QStringLiteral("select a, b"), QStringLiteral("from t"),
                                            QStringLiteral(" ORDER BY b")}));
    EXPECT_EQ(column(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(LibraryComponents, BuscarDatasetFindsTheApplicationsCopy)
{
    TDtmGnLibre lib;
    // A module created at run time under a numbered name, and the application's one of that name.
    auto propio = std::make_unique<QObject>();
    propio->setObjectName(QStringLiteral("DtmNomina_1"));
    // The owner frees the dataset, so the raw pointer is valid for as long as propio lives.
    auto *local = new ClientDataSet(propio.get());
    local->setObjectName(QStringLiteral("QryEmple"));

    auto registrado = std::make_unique<QObject>();
    registrado->setObjectName(QStringLiteral("DtmNomina_1"));
    auto *delRegistrado = new ClientDataSet(registrado.get());
    delRegistrado->setObjectName(QStringLiteral("QryEmple"));
    // The unique_ptr still owns the module; the application is given a plain pointer.
    Application::instance().adopt(registrado.get());

    // Both modules and both datasets carry the same names, so the pointer is what tells them
    // apart. The search goes by the owner's name and then the dataset's name, and ends in the
    // adopted module.
    EXPECT_EQ(lib.BuscarDataset(local), delRegistrado);
    EXPECT_EQ(lib.BuscarDataset(delRegistrado), delRegistrado);

    auto *otro = new ClientDataSet(propio.get());
    otro->setObjectName(QStringLiteral("QryOtro"));
    // QryOtro exists in the private module but not in the adopted one. The search does not fall
    // back on the dataset it was given; it throws and names both the dataset and its owner.
    EXPECT_EQ(messageOf<Exception>([&] { lib.BuscarDataset(otro); }),
              QStringLiteral("No se encontró el conjunto de datos QryOtro de DtmNomina_1"));
    // The owner's name is read at each call, and no module has been adopted under the new one.
    propio->setObjectName(QStringLiteral("DtmNomina_2"));
    EXPECT_THROW(lib.BuscarDataset(local), Exception);

    // Without "_" in the owner's name, or without an owner, the dataset itself.
    propio->setObjectName(QStringLiteral("DtmNomina"));
    EXPECT_EQ(lib.BuscarDataset(local), local);
    ClientDataSet suelto;
    EXPECT_EQ(lib.BuscarDataset(&suelto), &suelto);
}

TEST(LibraryComponents, NumeroColumnaFindsTheFieldsColumn)
{
    TDtmGnLibre lib;
    ClientDataSet ds;
    ds.setFieldDefs({{QStringLiteral("COD_EMPL"), ftFloat}, {QStringLiteral("NOM_EMPL"), ftString, 40},
                     {QStringLiteral("NRO_CONT"), ftString, 12}});
    ds.createDataSet();
    DataSource source;
    source.setDataSet(&ds);
    TPramixDBgrid grid;
    grid.setDataSource(&source);

    // Every field in its own column while the grid defines none.
    EXPECT_EQ(lib.NumeroColumna(&grid, QStringLiteral("COD_EMPL")), 0);
    EXPECT_EQ(lib.NumeroColumna(&grid, QStringLiteral("NRO_CONT")), 2);
    // Names compare exactly.
    EXPECT_EQ(messageOf<ListIndexError>([&] { lib.NumeroColumna(&grid, QStringLiteral("nro_cont")); }),
              QStringLiteral("List index out of bounds (3)"));

    grid.setColumns({{QStringLiteral("NRO_CONT"), QStringLiteral("Contrato")},
                     {QStringLiteral("NOM_EMPL"), QStringLiteral("Nombre")},
                     {QStringLiteral("NRO_CONT"), QStringLiteral("Otra vez")}});
    // NRO_CONT is in columns 0 and 2, and the first match wins.
    EXPECT_EQ(lib.NumeroColumna(&grid, QStringLiteral("NRO_CONT")), 0);
    EXPECT_EQ(lib.NumeroColumna(&grid, QStringLiteral("NOM_EMPL")), 1);
    // COD_EMPL is still a field of the dataset, but once the grid defines columns of its own, the
    // search covers just those.
    EXPECT_EQ(messageOf<ListIndexError>([&] { lib.NumeroColumna(&grid, QStringLiteral("COD_EMPL")); }),
              QStringLiteral("List index out of bounds (3)"));

    TPramixDBgrid empty;
    // A grid with neither a dataset nor columns fails in the same way as a name that is not found.
    EXPECT_THROW(lib.NumeroColumna(&empty, QStringLiteral("COD_EMPL")), ListIndexError);
}
