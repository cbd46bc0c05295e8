#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include "platform/data/RemoteServerRegistry.h"
#include "platform/data/SDCOMConnection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pramix;

// Both ways of naming a political division, the cached lists and the server's method, agree on
// every division of a demo database served by the stand-in server.
TEST(LibraryOnTheServer, LookupListsAndDiviPolAgree)
{
    QTemporaryDir dir;
    const db::DatabaseUrl url = db::DatabaseUrl::parse(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.sqlite")));
    QList<QList<Variant>> divisiones;
    {
        // This scope destroys the QSqlDatabase and QSqlQuery handles before removeDatabase runs;
        // Qt warns that a connection is still in use if a handle outlives it.
        QSqlDatabase sql = url.open(QStringLiteral("library-divipol"));
        db::Schema::create(sql);
        db::DemoGenerator::generate(sql, {5, 1});
        QSqlQuery q(sql);
        ASSERT_TRUE(q.exec(QStringLiteral("select cod_pais, cod_dpto, cod_mpio, cod_loca from gn_divip")));
        while (q.next())
            divisiones.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        sql.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("library-divipol"));
    // Without this check an empty demo table would leave just the two made-up codes below to
    // compare.
    ASSERT_GT(divisiones.size(), 3);
    divisiones.append({169, 5, 1, 999}); // a locality that does not exist
    divisiones.append({169, 99, 0, 0});  // nor does this department

    auto server = std::make_shared<appserver::StandInServer>(url);
    RemoteServerRegistration registration(QStringLiteral("Test.Library.Server"),
                                          [server](const ServerIdentity &) { return server; });
    SDCOMConnection connection;
    connection.SetServerName(QStringLiteral("Test.Library.Server"));
    TDtmGnLibre lib;
    ClientDataSet destino;
    destino.setFieldDefs({{QStringLiteral("PAIS"), ftString, 40},
                          {QStringLiteral("DPTO"), ftString, 30},
                          {QStringLiteral("MPIO"), ftString, 30},
                          {QStringLiteral("LOCA"), ftString, 30}});
    destino.createDataSet();
    // The record is never posted, so each round of the loop overwrites the same four fields.
    destino.append();

    for (const QList<Variant> &d : divisiones) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(d[0].toInt()).arg(d[1].toInt()).arg(d[2].toInt()).arg(d[3].toInt())
                         .toStdString());
        QString pais, dpto, mpio, loca;
        lib.LocalQuerys(&connection, d[0], d[1], d[2], d[3], pais, dpto, mpio, loca);
        lib.DiviPol(&connection, &destino, d,
                    {QStringLiteral("PAIS"), QStringLiteral("DPTO"), QStringLiteral("MPIO"), QStringLiteral("LOCA")});
        EXPECT_EQ(destino.fieldByName(QStringLiteral("PAIS")).asString(), pais);
        EXPECT_EQ(destino.fieldByName(QStringLiteral("DPTO")).asString(), dpto);
        EXPECT_EQ(destino.fieldByName(QStringLiteral("MPIO")).asString(), mpio);
        EXPECT_EQ(destino.fieldByName(QStringLiteral("LOCA")).asString(), loca);
        // Equality alone would also hold if both ways failed alike. Country 169 is valid in the
        // two made-up codes too, so the country must be found in each round.
        EXPECT_NE(pais, QStringLiteral("NO EXISTE"));
    }
}
