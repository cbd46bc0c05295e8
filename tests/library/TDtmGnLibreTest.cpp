/*
 * Checks the state in which TDtmGnLibre is built: its components and their order, the SQL texts,
 * filters, field definitions and parameters, the initial values of its fields, and the settings of
 * its direct connection. Most checks read a new module without opening anything. The last test
 * goes further and connects, first with no database file and then with a file and settings written
 * into the suite's home. Each test that builds a module creates the home guard first, so the guard
 * outlives the module.
 */
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"
#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pramix;

namespace {

TEST(TDtmGnLibre, ComponentsInDeclarationOrder)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    QStringList names;
    for (QObject *child : dtm.children())
        names << child->objectName();
    // Qt keeps children in the order in which they were attached to their parent, so this list
    // pins the order of creation. A component that is added or moved has to be changed here as
    // well.
    EXPECT_EQ(names, (QStringList{"QryPais", "QryDpto", "QryMpio", "QryLoca", "CdsRptErrores", "CdsRptErrorAux",
                                  "QryTemporal", "QryInsGnDloge", "DBGnLibre", "QryUpdGnDloge", "QryGnProgr",
                                  "QryGnDloge", "QryInsGnDlogeCache", "QryGnDlogeCount", "QryGnDlogeIns"}));
    for (DataSet *ds : dtm.findChildren<DataSet *>())
        EXPECT_FALSE(ds->active()) << ds->objectName().toStdString();
    // The cached insert query is not one of the suite's SQuery components.
    EXPECT_EQ(qobject_cast<SQuery *>(dtm.QryInsGnDlogeCache), nullptr);
    // The six are the five queries tied to DBGnLibre and QryTemporal, which starts without a
    // connection.
    EXPECT_EQ(dtm.findChildren<SQuery *>().size(), 6);
    EXPECT_FALSE(dtm.DBGnLibre->connected());
}

// One expected lookup list. The component is a pointer to member, so the table can name the list
// without holding a module, and an empty fields list means that the component defines no fields,
// as with QryLoca.
struct LookupCase
{
    const char *name;
    SClientDataSet *TDtmGnLibre::*component;
    const char16_t *text;
    const char16_t *filter;
    QStringList fields;
};

TEST(TDtmGnLibre, LookupListsAsDesigned)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    const LookupCase cases[] = {
        {"QryPais", &TDtmGnLibre::QryPais, u"select * from gn_paise", u"cod_pais > 0",
         {"cod_pais", "nom_pais", "abr_pais", "ind_pais", "cod_mone", "act_usua", "act_hora", "act_esta"}},
        {"QryDpto", &TDtmGnLibre::QryDpto, u"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0",
         u"cod_dpto > 0", {"cod_dpto", "nom_mpio", "cod_pais"}},
        {"QryMpio", &TDtmGnLibre::QryMpio,
         u"select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0",
         u"cod_mpio > 0", {"cod_pais", "cod_dpto", "cod_mpio", "nom_mpio"}},
        {"QryLoca", &TDtmGnLibre::QryLoca,
         u"select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0", u"cod_loca > 0", {}},
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.name);
        SClientDataSet *ds = dtm.*c.component;
        // The comparison is exact, repeated blanks included, because this text is sent to the
        // server as it stands.
        EXPECT_EQ(ds->commandText(), QString::fromUtf16(c.text));
        // The filter works on top of the query. QryDpto selects rows with cod_mpio = 0, which
        // takes in a country-wide row such as (169, 0, 0, 0); cod_dpto > 0 then hides it.
        EXPECT_EQ(ds->filter(), QString::fromUtf16(c.filter));
        EXPECT_TRUE(ds->filtered());
        // The lists start with no server and no provider, since LocalQuerys receives the
        // connection as an argument.
        EXPECT_EQ(ds->remoteServer(), nullptr);
        EXPECT_TRUE(ds->providerName().isEmpty());
        EXPECT_EQ(ds->Company(), 0);
        EXPECT_FALSE(ds->SAuditFields());
        QStringList fields;
        for (const FieldDef &f : ds->fieldDefs())
            fields << f.name;
        EXPECT_EQ(fields, c.fields);
    }
    EXPECT_EQ(dtm.QryPais->fieldByName(QStringLiteral("cod_pais")).displayLabel(), QStringLiteral("Pais"));
    EXPECT_EQ(dtm.QryPais->fieldByName(QStringLiteral("nom_pais")).size(), 40);
    // The table keeps the names of all levels in nom_mpio, so in this list the column holds the
    // department's name and is labelled that way.
    EXPECT_EQ(dtm.QryDpto->fieldByName(QStringLiteral("nom_mpio")).displayLabel(),
              QStringLiteral("Nombre Departamento"));
}

TEST(TDtmGnLibre, LogQueriesAsDesigned)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.QryGnProgr->sql().lines(),
              (QStringList{"SELECT COD_PROG", "FROM GN_PROGR", "WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"}));
    EXPECT_EQ(dtm.QryGnProgr->paramByName(QStringLiteral("PSTCODPROG")).dataType(), ftString);
    EXPECT_TRUE(dtm.QryGnProgr->fieldByName(QStringLiteral("COD_PROG")).fixedChar());
    EXPECT_EQ(dtm.QryGnDlogeCount->sql().count(), 7);
    EXPECT_EQ(dtm.QryGnDlogeCount->sql().at(4), QStringLiteral("  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)"));
    EXPECT_EQ(dtm.QryGnDlogeCount->paramByName(QStringLiteral("PSM_COD_EMPR")).dataType(), ftSmallint);
    EXPECT_EQ(dtm.QryInsGnDlogeCache->sql().lines(),
              (QStringList{"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,", "COD_EMPR, RMT_LOGP, COD_USUA,",
                           "COD_PROG, FEC_PROC, RMT_ERRO,", "RMT_THRD, TXT_ERRO", "FROM GN_DLOGE", "WHERE 1 = 0"}));
    // WHERE 1 = 0 matches no row, so the query yields the columns and an empty set. With cached
    // updates, new records can be collected there before they are applied.
    EXPECT_TRUE(dtm.QryInsGnDlogeCache->cachedUpdates());
    EXPECT_TRUE(dtm.QryInsGnDlogeCache->fieldByName(QStringLiteral("RMT_ERRO")).autoIncrement());
    // One field for each selected column: three in each of the first three lines of the text and
    // two in the fourth.
    EXPECT_EQ(dtm.QryInsGnDlogeCache->fieldCount(), 11);
    EXPECT_EQ(dtm.QryGnDloge->providerName(), QStringLiteral("DtsPGnDloge"));
    EXPECT_EQ(dtm.QryGnDloge->params().count(), 3);
    EXPECT_TRUE(dtm.QryGnDloge->fieldByName(QStringLiteral("FEC_PROC")).required());
    EXPECT_FALSE(dtm.QryGnDloge->fieldByName(QStringLiteral("TXT_ERRO")).required());
    // Whoever uses QryTemporal has to give it a connection first.
    EXPECT_EQ(dtm.QryTemporal->connection(), nullptr);
    EXPECT_TRUE(dtm.QryGnDlogeIns->sql().isEmpty());
    for (SQuery *q : {dtm.QryInsGnDloge, dtm.QryUpdGnDloge, dtm.QryGnProgr, dtm.QryGnDlogeCount, dtm.QryGnDlogeIns})
        EXPECT_EQ(q->connection(), dtm.DBGnLibre) << q->objectName().toStdString();

    // The update's parameters keep their types when the log writes its text.
    dtm.QryUpdGnDloge->sql().clear();
    dtm.QryUpdGnDloge->sql().append(QStringLiteral(" UPDATE GN_DLOGE SET "));
    dtm.QryUpdGnDloge->sql().append(QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "));
    dtm.QryUpdGnDloge->sql().append(QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "));
    // The parameters follow the markers in the text, and the new text has two. Their types are
    // kept by name, so they survive clear() and a text that is put together line by line.
    EXPECT_EQ(dtm.QryUpdGnDloge->params().count(), 2);
    EXPECT_EQ(dtm.QryUpdGnDloge->paramByName(QStringLiteral("PST_TXT_ERRO")).dataType(), ftString);
    EXPECT_EQ(dtm.QryUpdGnDloge->paramByName(QStringLiteral("PSM_COD_EMPR")).dataType(), ftSmallint);

    // The in-memory error list takes texts up to 1024 characters.
    dtm.CdsRptErrores->createDataSet();
    dtm.CdsRptErrores->append();
    dtm.CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).setAsString(QString(1500, QLatin1Char('e')));
    dtm.CdsRptErrores->post();
    // Of the 1500 characters assigned, 1024 remain. The longer text is cut without an error.
    EXPECT_EQ(dtm.CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO")).asString().size(), 1024);
}

TEST(TDtmGnLibre, FieldsStartEmpty)
{
    test::SuiteHomeGuard home;
    TDtmGnLibre dtm;
    // Plain numbers, flags and pointers have no defined value in C++ unless they are initialised,
    // so a new member of such a type needs an initial value too.
    EXPECT_EQ(dtm.gSmCodigoEmpresa, 0);
    EXPECT_FALSE(dtm.gBoBanderasAbierto);
    EXPECT_FALSE(dtm.gBoIndErro);
    EXPECT_FALSE(dtm.gBoArchivoAbierto);
    EXPECT_EQ(dtm.gQrTemporalB, nullptr);
    EXPECT_EQ(dtm.gDtsProvider, nullptr);
    EXPECT_TRUE(dtm.gStCodUsua.isEmpty());
    EXPECT_TRUE(dtm.gStCodProg.isEmpty());
    EXPECT_EQ(dtm.gDtFecProc, 0.0);
    EXPECT_EQ(dtm.gInRmtLogP, 0);
    EXPECT_EQ(dtm.gInRmtThrd, 0);
    EXPECT_TRUE(dtm.gDataIB.isEmpty());
    EXPECT_FALSE(dtm.gTxArcErro.isOpen());
    // Writing to the error file before it is opened throws; the line is not silently dropped.
    EXPECT_THROW(dtm.gTxArcErro.writeLine(QStringLiteral("x")), InOutError);
    TArrayVar range{Variant(1), Variant(9)};
    EXPECT_EQ(range[1], Variant(9));
    EXPECT_EQ(trPorAbajo, 2);
}

TEST(TDtmGnLibre, AfterConnectStatementsByDriver)
{
    struct Case
    {
        const char *driver;
        QStringList statements;
    };
    const Case cases[] = {
        {"MSSQL", {"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}},
        {"mssql", {"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}},
        {"ORA", {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"}},
        {"Ora", {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"}},
        {"SQLite", {}},
        {"PG", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        // Driver names match in any case, and an unknown or empty one gives an empty list, so
        // nothing is sent. Both sets of statements make the database read dates with the day
        // first. The order within a list counts in the comparison.
        EXPECT_EQ(SentenciasAfterConnect(QString::fromLatin1(c.driver)), c.statements);
    }
}

TEST(TDtmGnLibre, DirectConnectionSettings)
{
    test::SuiteHomeGuard home;
    {
        // The inner scope ends the life of this module before the files below are written, so it
        // shows the defaults that apply without a settings file.
        TDtmGnLibre dtm;
        EXPECT_EQ(dtm.DBGnLibre->driverName(), QStringLiteral("SQLite"));
        EXPECT_EQ(dtm.DBGnLibre->param(QStringLiteral("USER_NAME")), QStringLiteral("PRAMIX"));
        // The folder depends on the suite's home, so the check covers the file name alone.
        EXPECT_EQ(QFileInfo(dtm.DBGnLibre->param(QStringLiteral("DATABASE"))).fileName(), QStringLiteral("PRAMIX"));
        EXPECT_TRUE(dtm.DBGnLibre->param(QStringLiteral("SERVER")).isEmpty());
        EXPECT_FALSE(dtm.DBGnLibre->hasPassword());
        EXPECT_FALSE(dtm.DBGnLibre->STransac());
        // The file is not there: the first query fails clearly and nothing is created.
        EXPECT_THROW(dtm.QryGnProgr->open(), DatabaseError);
        EXPECT_FALSE(QFile::exists(dtm.DBGnLibre->param(QStringLiteral("DATABASE"))));
    }
    // An empty file is enough, as SQLite treats it as a new database. It has to exist because
    // connecting does not create it.
    home.writeFile(QStringLiteral("Version/gnlibre.sqlite"), QByteArray());
    home.writeFile(QStringLiteral("Version/textos.ini"),
                   "[DBGnLibre]\nDATABASE=gnlibre.sqlite\nUSER_NAME=nomina\nPASSWORD=no-se-lee\n");
    TDtmGnLibre dtm;
    EXPECT_EQ(dtm.DBGnLibre->param(QStringLiteral("USER_NAME")), QStringLiteral("nomina"));
    // The settings file has a PASSWORD entry, but it is ignored, while USER_NAME from the same
    // section is taken.
    EXPECT_FALSE(dtm.DBGnLibre->hasPassword());
    dtm.DBGnLibre->execDirect(QStringLiteral("create table gn_progr (cod_prog char(8))"));
    dtm.DBGnLibre->execSQL(QStringLiteral("insert into gn_progr values ('ZNMTALQO')"));
    // The value fills PSTCODPROG, the query's one parameter. UPPER on both sides turns ZnmTalqo
    // into ZNMTALQO, so the stored row is found. ReConsultar also leaves the query open, ready for
    // the field to be read.
    dtm.ReConsultar(dtm.QryGnProgr, {Variant(QStringLiteral("ZnmTalqo"))});
    EXPECT_EQ(dtm.QryGnProgr->fieldByName(QStringLiteral("COD_PROG")).asString(), QStringLiteral("ZNMTALQO"));
    // The handler ran on connecting; on SQLite it sends nothing, and the connection stays up.
    EXPECT_TRUE(dtm.DBGnLibre->connected());
}

} // namespace
