// The process log on a real database: direct and cache mode, the client-only log, the error text
// file, and the statements of the engines that do not run here, as text.
#include "ProcLogFixture.h"

#include "LibraryTestSupport.h"
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "support/SuiteHomeGuard.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pramix;
using proclogtest::LogDb;

namespace {

// Drives the log calls of TDtmGnLibre and compares what they leave behind, in gn_dloge or in the
// client list CdsRptErrores, with whole expected texts. A start call comes first: InicLog with a
// connection writes directly, InicLogCache collects rows and sends them in batches, and InicLog
// without arguments opens only the client list. The Grabar calls then write under the key given at
// the start, and gBoIndErro turns true with the first message. The last tests need no database,
// since they read a text file and the statement lists.
const QString kCrLf = QStringLiteral("\r\n");

// Runs each test once per engine named in the instantiation below. The test framework builds a new
// fixture for each run, so the error flag, the stored user and pending rows never pass from one
// test to the next.
class LogTest : public proclogtest::OnBothEngines
{
protected:
    void SetUp() override
    {
        OnBothEngines::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be tested here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db->configure(conexion);
    }

    // Starts the log in direct mode with company 1, log 7 and 31 July 2024, so the tests differ
    // only in program, user and thread.
    void iniciar(const QString &programa = QStringLiteral("ZNmTalqo"), const QString &usuario = QStringLiteral("ADMIN"),
                 qint32 hilo = 0)
    {
        dtm.InicLog(programa, 1, 7, &conexion, usuario, librarytest::ymd(2024, 7, 31), QString(), hilo);
    }

    // Returns the texts in rmt_erro order, which the tests read as the order of insertion.
    QStringList textos(const QString &where = QString())
    {
        return db->rows(QStringLiteral("select txt_erro from gn_dloge %1 order by rmt_erro").arg(where));
    }

    // Members are destroyed in reverse order, so dtm goes before the connection whose address it
    // was given, and the home guard goes last.
    test::SuiteHomeGuard home;
    SDatabase conexion;
    TDtmGnLibre dtm;
};

// The first message after the start becomes a row, and the following ones are added to that row by
// an update.
TEST_P(LogTest, FirstMessageInsertsCutTheNextAppendWhole)
{
    iniciar(QStringLiteral("znmtalqo"));
    EXPECT_EQ(dtm.gStCodProg, QStringLiteral("ZNmTalqo")) << "the code takes the master's form";
    EXPECT_FALSE(dtm.gBoIndErro);

    const QString largo(2000, QLatin1Char('x'));
    dtm.GrabarLog(Variant(15), largo);
    EXPECT_TRUE(dtm.gBoIndErro);
    // The limit counts the code prefix too: "<b>15</b>  " takes 11 characters, so 1013 of the 2000
    // letters remain.
    const QString primera = (QStringLiteral("<b>15</b>  ") + largo).left(1024);
    ASSERT_EQ(textos(), QStringList{primera});
    // The row carries the key given at the start: company 1, log 7, the user, the program in its
    // master form and thread 0.
    EXPECT_EQ(db->rows(QStringLiteral("select act_usua, act_esta, cod_empr, rmt_logp, cod_usua, cod_prog, rmt_thrd "
                                      "from gn_dloge")),
              QStringList{QStringLiteral("ADMIN|A|1|7|ADMIN|ZNmTalqo|0")});
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge where fec_proc = '2024-07-31 00:00:00'")), 1);

    const QString segundo(1500, QLatin1Char('y'));
    dtm.GrabarLog(Variant(QStringLiteral("E-2")), segundo);
    dtm.GrabarLogQ2(QStringLiteral("sin código"));
    // The joined text has 1024 + 2 + 1512 + 2 + 10 = 2550 characters, which shows that the 1024
    // limit holds for the insert and not for the appended lines.
    EXPECT_EQ(textos(), QStringList{primera + kCrLf + QStringLiteral("<b>E-2</b>  ") + segundo + kCrLf +
                                    QStringLiteral("sin código")})
        << "one row per key, later lines whole";
}

// The append matches company, log, user, program and thread. User and program are compared trimmed
// and in upper case, so 'admin  ' with 'znmtalqo' is the same key as 'ADMIN' with 'ZNmTalqo'.
TEST_P(LogTest, EveryRowOfTheKeyGetsTheLineAndOtherKeysNone)
{
    // Rows written earlier: one per message in cache mode, one with the codes in another form,
    // and rows of another thread and of another log.
    iniciar();
    // These rows go in by plain SQL, because direct mode would append to the first matching row
    // instead of adding a second one.
    db->exec(QStringLiteral("insert into gn_dloge (act_usua, act_hora, act_esta, cod_empr, rmt_logp, cod_usua, "
                            "cod_prog, fec_proc, rmt_thrd, txt_erro) values "
                            "('x', '2024-07-31 08:00:00', 'A', 1, 7, 'admin  ', 'znmtalqo', '2024-07-31 00:00:00', 0, "
                            "'uno'), "
                            "('x', '2024-07-31 08:00:00', 'A', 1, 7, 'ADMIN', 'ZNmTalqo', '2024-07-31 00:00:00', 0, "
                            "'dos'), "
                            "('x', '2024-07-31 08:00:00', 'A', 1, 7, 'ADMIN', 'ZNmTalqo', '2024-07-31 00:00:00', 3, "
                            "'otro hilo'), "
                            "('x', '2024-07-31 08:00:00', 'A', 1, 8, 'ADMIN', 'ZNmTalqo', '2024-07-31 00:00:00', 0, "
                            "'otro log')"));
    dtm.GrabarLogQ2(QStringLiteral("tres"));
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("uno\r\ntres"), QStringLiteral("dos\r\ntres"),
                                     QStringLiteral("otro hilo"), QStringLiteral("otro log")}));
    // The count stays at four: once the update has found rows, no insert follows.
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge")), 4);
}

// In cache mode each message is a row of its own, held in QryInsGnDlogeCache until fifty are
// pending or AplicarLogCache is called.
TEST_P(LogTest, CacheSendsBatchesOfFiftyAndTheRestOnApply)
{
    dtm.InicLogCache(QStringLiteral("ZNmTalqo"), 1, 7, &conexion, QStringLiteral("ADMIN"), librarytest::ymd(2024, 7, 31),
                     QString(), 2);
    const auto enLaBase = [&] { return db->count(QStringLiteral("select count(*) from gn_dloge")); };
    const QString largo(1100, QLatin1Char('z'));
    for (int i = 1; i <= 49; ++i)
        dtm.GrabarLog(Variant(i), i == 1 ? largo : QStringLiteral("mensaje %1").arg(i));
    EXPECT_EQ(enLaBase(), 0);
    // One below the limit: 49 rows wait in the client and the table is still empty.
    EXPECT_EQ(dtm.QryInsGnDlogeCache->changeCount(), 49);
    dtm.GrabarLogQ2(QStringLiteral("mensaje 50"));
    EXPECT_EQ(enLaBase(), 50) << "the 50th pending row sends them all";
    for (int i = 51; i <= 120; ++i)
        dtm.GrabarLog(Variant(i), QStringLiteral("mensaje %1").arg(i));
    // Messages 51 to 100 made the second full batch, so the 20 rows from 101 to 120 are still
    // pending.
    EXPECT_EQ(enLaBase(), 100);
    EXPECT_EQ(dtm.QryInsGnDlogeCache->changeCount(), 20);

    DateTime fin = 0;
    const DateTime antes = Now();
    // CerrarLog hands back the closing time in fin. It must not be taken for a flush, as the 20
    // pending rows stay where they are.
    dtm.CerrarLog(0, fin);
    EXPECT_GE(fin, antes);
    EXPECT_LE(fin, Now());
    EXPECT_EQ(enLaBase(), 100) << "closing sends nothing";

    dtm.AplicarLogCache();
    EXPECT_EQ(enLaBase(), 120);
    EXPECT_EQ(dtm.QryInsGnDlogeCache->changeCount(), 0);
    // Each row needs its own rmt_erro, also across batches, because the reading order depends on
    // it.
    EXPECT_EQ(db->count(QStringLiteral("select count(distinct rmt_erro) from gn_dloge")), 120);
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge where cod_empr = 1 and rmt_logp = 7 and "
                                       "cod_usua = 'ADMIN' and cod_prog = 'ZNmTalqo' and rmt_thrd = 2 and "
                                       "act_esta = 'A'")),
              120);
    const QStringList todos = textos();
    // The cut applies to cached rows as well: the prefix "<b>1</b>  " takes 10 characters and
    // leaves 1014 of the 1100.
    EXPECT_EQ(todos.first(), (QStringLiteral("<b>1</b>  ") + largo).left(1024));
    EXPECT_EQ(todos.at(49), QStringLiteral("mensaje 50"));
    EXPECT_EQ(todos.last(), QStringLiteral("<b>120</b>  mensaje 120"));
}

// A second start on the same module does not replace a user that is already set, so the row is
// written under ADMIN although PEDRO was passed.
TEST_P(LogTest, UserOfAnEarlierStartStays)
{
    iniciar(QStringLiteral("ZNmTalqo"), QStringLiteral("ADMIN"));
    iniciar(QStringLiteral("ZNmTalqo"), QStringLiteral("PEDRO"));
    EXPECT_EQ(dtm.gStCodUsua, QStringLiteral("ADMIN"));
    dtm.GrabarLogQ2(QStringLiteral("hola"));
    EXPECT_EQ(db->rows(QStringLiteral("select cod_usua from gn_dloge")), QStringList{QStringLiteral("ADMIN")});
}

// An unknown program does not stop the log. The row is written with nothing in cod_prog, which is
// why the result begins with the bar between the columns.
TEST_P(LogTest, ProgramMissingFromTheMasterLeavesTheCodeEmpty)
{
    iniciar(QStringLiteral("NOEXISTE"));
    EXPECT_TRUE(dtm.gStCodProg.isEmpty());
    EXPECT_FALSE(dtm.QryGnProgr->active());
    dtm.GrabarLogQ2(QStringLiteral("hola"));
    EXPECT_EQ(db->rows(QStringLiteral("select cod_prog, txt_erro from gn_dloge")), QStringList{QStringLiteral("|hola")});
}

// With the table dropped every write must fail. Direct mode puts its own prefix before the
// database message, while cache mode passes the error on without naming GrabarLog.
TEST_P(LogTest, WriteFailuresCarryThePrefixInDirectModeOnly)
{
    iniciar();
    db->exec(QStringLiteral("drop table gn_dloge"));
    try {
        dtm.GrabarLog(Variant(1), QStringLiteral("hola"));
        // Without this line a call that throws nothing would leave the try block and pass the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error GrabarLog: "))) << e.what();
    }
    EXPECT_TRUE(dtm.gBoIndErro) << "set before the write";

    // Starting again on the same module switches it from direct to cache mode. The error then
    // comes with the first message, not only when a batch of fifty is full.
    dtm.InicLogCache(QStringLiteral("ZNmTalqo"), 1, 7, &conexion, QStringLiteral("ADMIN"), 0, QString(), 0);
    try {
        dtm.GrabarLogQ2(QStringLiteral("hola"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("GrabarLog"))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LogTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         pramix::test::engineParamName);

// A row the database refuses stays pending, and the others go; nothing is reported.
TEST(LogCache, RefusedRowsStayPendingAndTheOthersGo)
{
    test::SuiteHomeGuard home;
    std::unique_ptr<LogDb> db = LogDb::make(db::Engine::SQLite);
    ASSERT_TRUE(db);
    // The trigger refuses just the rows whose text contains "rechazar", so one bad row can be
    // placed in the middle of a batch.
    db->exec(QStringLiteral("create trigger gn_dloge_rechazo before insert on gn_dloge when new.txt_erro like "
                            "'%rechazar%' begin select raise(abort, 'rechazado'); end"));
    SDatabase conexion;
    db->configure(conexion);
    TDtmGnLibre dtm;
    dtm.InicLogCache(QStringLiteral("ZNmTalqo"), 1, 7, &conexion, QStringLiteral("ADMIN"), 0, QString(), 0);
    // The fiftieth message sends the batch by itself. Row 10 is refused, which leaves 49 rows in
    // the table and one pending, and no call may throw.
    for (int i = 1; i <= 50; ++i)
        ASSERT_NO_THROW(dtm.GrabarLogQ2(i == 10 ? QStringLiteral("rechazar") : QStringLiteral("m%1").arg(i)));
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge")), 49);
    EXPECT_EQ(dtm.QryInsGnDlogeCache->changeCount(), 1);
    // Applying again while the trigger stands tries the same row once more and keeps it pending,
    // again without an error.
    ASSERT_NO_THROW(dtm.AplicarLogCache());
    EXPECT_EQ(dtm.QryInsGnDlogeCache->changeCount(), 1);
    db->exec(QStringLiteral("drop trigger gn_dloge_rechazo"));
    // With the trigger gone the kept row goes through, so a refusal delays a message but does not
    // lose it.
    dtm.AplicarLogCache();
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge")), 50);
    EXPECT_EQ(db->count(QStringLiteral("select count(*) from gn_dloge where txt_erro = 'rechazar'")), 1);
}

// One run writes every case to the database log and to the client-only list: the database line
// keeps the message's blanks, the client line is trimmed; both lose the driver tags.
TEST(LogMessages, CodesAndTagsAsWritten)
{
    struct Case
    {
        const char *name;
        Variant codigo;  // empty: written without a code
        const char16_t *mensaje;
        const char16_t *enLaBase;
        const char16_t *enLaLista;
    };
    // Codes that read as numbers are written as whole numbers: 15.6 gives 16 and "0042" gives 42.
    // Taking [Microsoft] out of "[[Microsoft]ODBC]x" leaves "[ODBC]x", and that new tag stays
    // because the search does not start over.
    const Case cases[] = {
        {"integer code", Variant(15), u"Falta la cuenta", u"<b>15</b>  Falta la cuenta", u"<b>15</b>  Falta la cuenta"},
        {"fraction rounded", Variant(15.6), u"m", u"<b>16</b>  m", u"<b>16</b>  m"},
        {"numeric text", Variant(QStringLiteral("0042")), u"m", u"<b>42</b>  m", u"<b>42</b>  m"},
        {"text code", Variant(QStringLiteral("E-01")), u"m", u"<b>E-01</b>  m", u"<b>E-01</b>  m"},
        {"blanks kept in the base only", Variant(3), u"  con blancos  ", u"<b>3</b>    con blancos  ",
         u"<b>3</b>  con blancos"},
        {"driver tags", Variant(4), u"[Microsoft][ODBC][SQL Server]Invalid object name 'dbo.gn_x'.",
         u"<b>4</b>  Invalid object name 'gn_x'.", u"<b>4</b>  Invalid object name 'gn_x'."},
        {"tags in any letter case", Variant(), u"[FIREDAC][phys][SQL Server Native Client 11.0]DBO.T",
         u"T", u"T"},
        {"tags removed in their order", Variant(), u"[[Microsoft]ODBC]x", u"[ODBC]x", u"[ODBC]x"},
        {"no code", Variant(), u"  solo el mensaje", u"  solo el mensaje", u"solo el mensaje"},
    };
    test::SuiteHomeGuard home;
    std::unique_ptr<LogDb> db = LogDb::make(db::Engine::SQLite);
    ASSERT_TRUE(db);
    SDatabase conexion;
    db->configure(conexion);
    TDtmGnLibre dtm;
    dtm.InicLog(QStringLiteral("ZNmTalqo"), 1, 7, &conexion, QStringLiteral("ADMIN"), 0, QString(), 0);
    QStringList enLaBase;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mensaje = QString::fromUtf16(c.mensaje);
        // An empty code selects the pair of calls that write no "<b>" prefix.
        if (c.codigo.isEmpty()) {
            dtm.GrabarLogQ2(mensaje);
            dtm.GrabarLogQ2Cli(mensaje);
        } else {
            dtm.GrabarLog(c.codigo, mensaje);
            dtm.GrabarLogCli(c.codigo, mensaje);
        }
        enLaBase << QString::fromUtf16(c.enLaBase);
        // The list stands on the line just written, so each case can be checked at once.
        EXPECT_EQ(dtm.CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).asString(),
                  QString::fromUtf16(c.enLaLista));
    }
    // All cases share one key, so the database holds a single row with the lines joined. It can
    // only be compared after the last case.
    EXPECT_EQ(db->rows(QStringLiteral("select txt_erro from gn_dloge")), QStringList{enLaBase.join(kCrLf)});
    EXPECT_EQ(dtm.CdsRptErrores->recordCount(), int(std::size(cases)));
}

TEST(LogClient, StartsEmptyTheListAndCutsTheWholeLine)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    // The client list does not exist until InicLog has run, so an earlier write is an error and is
    // not dropped silently.
    EXPECT_THROW(dtm.GrabarLogQ2Cli(QStringLiteral("antes de iniciar")), DatabaseError);

    dtm.InicLog();
    // The blanks are trimmed before the cut: after the 10 characters of the prefix come 1014
    // letters, and the three blanks use up none of the 1024.
    dtm.GrabarLogCli(Variant(7), QStringLiteral("   ") + QString(2000, QLatin1Char('m')));
    EXPECT_TRUE(dtm.gBoIndErro);
    const QString linea = dtm.CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).asString();
    EXPECT_EQ(linea, (QStringLiteral("<b>7</b>  ") + QString(2000, QLatin1Char('m'))).left(1024));

    // A new start empties the list and clears the error flag, so messages of an earlier process do
    // not show up in the next one.
    dtm.InicLog();
    EXPECT_EQ(dtm.CdsRptErrores->recordCount(), 0);
    EXPECT_FALSE(dtm.gBoIndErro);
}

// GrabarTitulo writes to gTxArcErro, which the caller must assign and open with rewrite
// beforehand. Without that the call raises InOutError.
TEST(LogTitulo, WritesTheLineWithABlankToTheOpenFile)
{
    test::SuiteHomeGuard home;
    QTemporaryDir dir;
    TDtmGnLibre dtm;
    EXPECT_THROW(dtm.GrabarTitulo(QStringLiteral("sin abrir")), InOutError);
    const QString archivo = dir.filePath(QStringLiteral("errores.txt"));
    dtm.gTxArcErro.assign(archivo);
    dtm.gTxArcErro.rewrite();
    dtm.GrabarTitulo(QStringLiteral("Proceso de nómina"));
    // Closed before the file is read back, so that the check does not depend on buffered text.
    dtm.gTxArcErro.close();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Proceso de nómina \n"));
}

// The engines that do not run here get their own forms of the two statements.
TEST(LogStatements, PerDriver)
{
    // The empty second element is a place for the append line, which is filled in per driver in
    // the loop.
    const QStringList update{QStringLiteral(" UPDATE GN_DLOGE SET "), QString(),
                             QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "),
                             QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP "),
                             QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "),
                             QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "),
                             QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ")};
    // SQL Server joins text with + and needs the cast to append to the column, while the other
    // form uses the || operator.
    const QString mas = QStringLiteral(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO ");
    const QString barras = QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    const QStringList insert{QStringLiteral(" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "),
                             QStringLiteral("                       COD_EMPR, RMT_LOGP, COD_USUA, "),
                             QStringLiteral("                       COD_PROG, FEC_PROC, "),
                             QStringLiteral("                       RMT_THRD, TXT_ERRO  "),
                             QStringLiteral(") "),
                             QStringLiteral(" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, "),
                             QStringLiteral("         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, "),
                             QStringLiteral("         :PST_COD_PROG, :PDT_FEC_PROC, "),
                             QStringLiteral("         :PIN_RMT_THRD, :PST_TXT_ERRO  "),
                             QStringLiteral(") ")};
    QStringList insertOra = insert;
    // The later position goes first. Inserting at 4 would move the second closing bracket from 9
    // to 10, and the value would then land in the wrong place.
    insertOra.insert(9, QStringLiteral(", :PIN_RMT_ERRO "));
    insertOra.insert(4, QStringLiteral(", RMT_ERRO "));

    struct Case
    {
        // The lists are held by reference, so they must be declared before the cases and live as
        // long as they do.
        const char *driver;
        const QString &append;
        const QStringList &insert;
    };
    // Driver names count in their exact letter case: "mssql" gets the || form and "ora" the insert
    // without RMT_ERRO.
    const Case cases[] = {
        {"MSSQL", mas, insert},  {"mssql", barras, insert}, {"ORA", barras, insertOra},
        {"ora", barras, insert}, {"PG", barras, insert},    {"SQLite", barras, insert},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        QStringList expected = update;
        expected[1] = c.append;
        EXPECT_EQ(SentenciaUpdGnDloge(QString::fromLatin1(c.driver)), expected);
        EXPECT_EQ(SentenciaInsGnDloge(QString::fromLatin1(c.driver)), c.insert);
    }
}

} // namespace
