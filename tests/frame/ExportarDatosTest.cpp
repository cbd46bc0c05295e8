/*
 * Exercises the base form's export of its grid, from records in a SQLite file to the bytes on
 * disk. The fixture chains the database, a fake server, a remote connection and a client dataset,
 * and hangs that dataset on the form, so each export reads through the same path. The tests then
 * call the form directly or through its menu command and compare files, dataset position, control
 * state and mouse cursor. The user type is a global flag that decides whether the audit columns
 * come out, so tests set it before exporting and the fixture clears it afterwards.
 */
#include "support/FakeServer.h"

#include "frame/ModuleState.h"
#include "frame/TfrmFormaReporte.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SDCOMConnection.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TZSDBQbe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pramix;
using pramix::test::FakeServerRegistration;

namespace {

// Gives a marker instead of empty bytes when the file cannot be opened, so an export that wrote an
// empty file is told apart from one that left no file.
QByteArray leer(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Keeps the save requests, answering like the scripted dialogs.
class SaveDialogs : public ScriptedDialogs {
public:
    QList<SaveFileRequest> requests;
    std::optional<QString> saveFile(const SaveFileRequest &request) override
    {
        // The request is stored before the scripted answer is given, so a dialog that gets
        // cancelled is counted too.
        requests << request;
        return ScriptedDialogs::saveFile(request);
    }
};

// The base form's grid on contracts of a real SQLite file, reached through a server.
class ExportarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.filePath(QStringLiteral("export.sqlite"));
        // SQLite takes a zero-byte file as a new, empty database, so the table can be created in
        // it straight away.
        QFile(file).open(QIODevice::WriteOnly);
        db.setParam(QStringLiteral("DATABASE"), file);
        db.execDirect(QStringLiteral("create table nm_contr (cod_empl integer, nom_empl varchar(40), act_usua varchar(8), "
                                     "car_empl varchar(20), act_hora varchar(8), act_esta varchar(1))"));
        // The rows put empty values in each position of the three columns that are not audit ones:
        // row 1 has none, row 2 is empty in the middle and at the end, and row 3 at the start and
        // in the middle. The Ñ makes the encoding of the output visible.
        db.execSQL(QStringLiteral("insert into nm_contr values (1, 'ANA', 'U1', 'CAJERO', '10:00:00', 'A'), "
                                  "(2, '', 'U2', '', '11:00:00', 'B'), (NULL, '', 'U3', 'PEÑA', '12:00:00', 'C')"));
        fake.server().setSqlProvider(QStringLiteral("DtsPNmContr"), &db);
        // This name has to match the one given to the fake registration below, or the connection
        // finds no server.
        connection.SetServerName(QStringLiteral("Test.Exportar"));
        ds.setObjectName(QStringLiteral("QryNmContr"));
        ds.setRemoteServer(&connection);
        ds.setProviderName(QStringLiteral("DtsPNmContr"));
        abrir(QString());
        form.DtsFrm->setDataSet(&ds);
        salida = dir.filePath(QStringLiteral("salida.txt"));
    }

    // The flag is a global that outlives the fixture; left on, it would add the audit columns to
    // the exports of later tests.
    void TearDown() override { gBoUsuarioTipoA = false; }

    // Reopens the dataset with another condition. The text is appended as it stands, so a
    // non-empty condition must start with a space, as " where 1=0" does.
    void abrir(const QString &where)
    {
        ds.close();
        ds.setCommandText(QStringLiteral("select * from nm_contr") + where);
        ds.open();
    }

    // Members are destroyed in reverse order, so the form goes before the dataset it shows, and
    // the folder goes last, after the connection that has a file open in it.
    QTemporaryDir dir;
    SqlConnection db;
    FakeServerRegistration fake{QStringLiteral("Test.Exportar")};
    SDCOMConnection connection;
    ClientDataSet ds;
    TfrmFormaReporte form;
    QString salida;
};

} // namespace

TEST_F(ExportarTest, OneLinePerRecordInFieldOrder)
{
    struct Case {
        const char *name;
        bool tipoA;
        QString where;
        // Raw UTF-8, where Ñ is C3 91. The literals are split before the following A because it is
        // also a hexadecimal digit and would otherwise be read as part of the escape.
        QByteArray bytes;
    } cases[] = {
        // Empty values keep their tabs wherever they are, so every value stays in its column.
        {"a user not of type A: no audit columns; empty values at the start, in the middle, at the end", false, {},
         "1\tANA\tCAJERO\r\n2\t\t\r\n\t\tPE\xC3\x91" "A\r\n"},
        {"a type-A user: the audit columns in the dataset's field order", true, {},
         "1\tANA\tU1\tCAJERO\t10:00:00\tA\r\n2\t\tU2\t\t11:00:00\tB\r\n\t\tU3\tPE\xC3\x91" "A\t12:00:00\tC\r\n"},
        {"no records: an empty file", false, QStringLiteral(" where 1=0"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gBoUsuarioTipoA = c.tipoA;
        abrir(c.where);
        // The file already exists with 45 bytes, while the export without audit columns takes 28
        // and the one without records takes 0. An export that wrote over the start without
        // truncating would leave a tail of the old text.
        QFile old(salida);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("contenido anterior, más largo que lo nuevo\r\n");
        old.close();
        form.ExportarDatos(1, salida);
        EXPECT_EQ(leer(salida), c.bytes);
    }
}

TEST_F(ExportarTest, DatasetComesBackAsItWas)
{
    // Record 2 of 3 is neither the first nor the last, so an export that rewound the dataset or
    // left it at the end would be noticed.
    ds.setRecNo(2);
    Application::instance().setCursor(Cursor::Default);
    Cursor during = Cursor::Default;
    bool quiet = false;
    // Each scroll overwrites both samples, so the checks below see the state at the last scroll of
    // the export. Both start at the value that fails, so an export that never scrolled the dataset
    // fails too.
    ds.setAfterScroll([&](DataSet *) {
        during = Application::instance().cursor();
        quiet = ds.controlsDisabled();
    });
    form.ExportarDatos(1, salida);
    EXPECT_EQ(during, Cursor::HourGlass);
    EXPECT_TRUE(quiet);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.eof());
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
}

// Each case makes the export throw and then checks that the position, the controls and the cursor
// are back as they were, just as after a successful export.
TEST_F(ExportarTest, FailuresAreRaisedAfterTheRestIsPutBack)
{
    struct Case {
        const char *name;
        bool readFails;
        QString file; // empty: the usual one
        QString error;
        QByteArray bytes; // of the usual file; empty: none written
    } cases[] = {
        {"a read error part-way: the lines read so far are kept", true, {}, QStringLiteral("lectura fallida"),
         "1\tANA\tCAJERO\r\n2\t\t\r\n"},
        {"a file that cannot be created", false, QStringLiteral("/no/existe/salida.txt"),
         QStringLiteral("/no/existe/salida.txt"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(salida);
        ds.setRecNo(2);
        // Throwing on arrival at record 3 stops the export once the lines of records 1 and 2 are
        // done, which is why exactly those two are expected in the file. Moving to record 2 at the
        // top of the loop does not trigger it.
        ds.setAfterScroll([&](DataSet *d) {
            if (c.readFails && d->recNo() == 3)
                throw DatabaseError(QStringLiteral("lectura fallida"));
        });
        const QString file = c.file.isEmpty() ? salida : c.file;
        QString message;
        try {
            form.ExportarDatos(1, file);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            message = e.message();
        }
        // Only a fragment is looked for; in the second case it is enough that the message names
        // the path.
        EXPECT_TRUE(message.contains(c.error)) << qPrintable(message);
        // When the target path cannot be created, the usual file must not appear in its place; it
        // was removed at the top of the loop so that its absence means something.
        EXPECT_EQ(QFile::exists(salida), !c.bytes.isEmpty());
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(leer(salida), c.bytes);
        }
        EXPECT_EQ(ds.recNo(), 2);
        EXPECT_FALSE(ds.controlsDisabled());
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
        // The handler holds a reference to the current case, so it is taken off before the loop
        // moves on.
        ds.setAfterScroll(nullptr);
    }
}

// Checks the rule for a single field. Calculated and lookup fields stay out even for type A, and
// audit columns need type A whatever their letter case: "ACT_USUA" is refused to other users with
// the upper-case setting on or off.
TEST_F(ExportarTest, ExportableFields)
{
    struct Case {
        const char *name;
        const char *field;
        FieldKind kind;
        bool tipoA;
        bool mayusculas;
        bool exportable;
    } cases[] = {
        {"a data field", "nom_empl", fkData, false, false, true},
        {"a calculated field, even for type A", "total", fkCalculated, true, false, false},
        {"a lookup field, even for type A", "nom_carg", fkLookup, true, false, false},
        {"an internal calculation is data", "suma", fkInternalCalc, false, false, true},
        {"audit column for type A", "act_usua", fkData, true, false, true},
        {"audit column for others", "act_hora", fkData, false, false, false},
        {"audit column in upper case for others, upper-case names on", "ACT_ESTA", fkData, false, true, false},
        // Letter case never lets an audit column out to a user who may not see it.
        {"audit column in upper case for others, upper-case names off", "ACT_USUA", fkData, false, false, false},
        {"audit column in lower case for others, upper-case names on", "act_usua", fkData, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gBoUsuarioTipoA = c.tipoA;
        form.DBQbe1->setCamposMayusculas(c.mayusculas);
        // Every field is a string of the same size, so only its name and kind can make the results
        // differ.
        FieldDef def(QLatin1String(c.field), ftString, 10);
        def.kind = c.kind;
        const Field field(nullptr, def, 0);
        EXPECT_EQ(form.CampoExportable(field), c.exportable);
    }
}

TEST_F(ExportarTest, TextoAsksForTheFileFirst)
{
    SaveDialogs dlg;
    ScopedDialogs scope(dlg);
    // The answers are used in order: the first click meets a cancelled dialog and the second gets
    // the path. SetUp only names that path, so no file exists before the second click.
    dlg.queueFile(std::nullopt);
    dlg.queueFile(salida);
    form.Texto1Click(form.Texto1);
    EXPECT_FALSE(QFile::exists(salida)) << "a cancelled dialog exports nothing";
    form.Texto1Click(form.Texto1);
    EXPECT_EQ(leer(salida), "1\tANA\tCAJERO\r\n2\t\t\r\n\t\tPE\xC3\x91" "A\r\n");

    ASSERT_EQ(dlg.requests.size(), 2);
    const SaveFileRequest &r = dlg.requests[0];
    EXPECT_EQ(r.title, QStringLiteral("PramiX - Exportar "));
    EXPECT_EQ(r.defaultExtension, QStringLiteral("txt"));
    ASSERT_EQ(r.filters.size(), 1);
    EXPECT_EQ(r.filters[0].first, QStringLiteral("Texto"));
    EXPECT_EQ(r.filters[0].second, QStringLiteral("*.txt"));
}

// Type 2 writes a data packet, which is checked by loading it into a separate dataset. The field
// count must equal that of the source, so the audit columns are in the packet although the user is
// not of type A.
TEST_F(ExportarTest, DataPacketAndOtherTypes)
{
    const QString packet = dir.filePath(QStringLiteral("salida.xml"));
    form.ExportarDatos(2, packet);
    ClientDataSet back;
    back.loadFromFile(packet);
    ASSERT_EQ(back.recordCount(), 3);
    ASSERT_EQ(back.fieldCount(), ds.fieldCount());
    // The last record holds both a null number and an accented text, the two values most easily
    // lost on the way through a file.
    back.last();
    EXPECT_EQ(back.fieldByName(QStringLiteral("car_empl")).asString(), QStringLiteral("PEÑA"));
    EXPECT_TRUE(back.fieldByName(QStringLiteral("cod_empl")).isNull());
    EXPECT_EQ(Application::instance().cursor(), Cursor::Default);

    // The numbers on either side of the two known types must neither write a file nor raise an
    // error.
    for (int tipo : {0, 3}) {
        const QString other = dir.filePath(QStringLiteral("tipo%1.txt").arg(tipo));
        form.ExportarDatos(tipo, other);
        EXPECT_FALSE(QFile::exists(other)) << tipo;
    }
}
