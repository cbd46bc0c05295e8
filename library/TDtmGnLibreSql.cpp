// Component, server and SQL helpers of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/StringUtils.h"
#include "platform/data/DCOMConnection.h"
#include "platform/ui/Application.h"

using namespace pramix;

namespace {

// Also serves as a marker: LocalQuerys compares a returned name with it to recognise a failed
// lookup.
const QString kNoExiste = QStringLiteral("NO EXISTE");

// Opens a lookup list on the first call; once loaded it stays for the life of the module.
void abrirLista(SClientDataSet *lista, DCOMConnection *conexion)
{
    // An open list ignores conexion, so a later call through another connection still reads the
    // rows fetched by the first.
    if (lista->active())
        return;
    lista->setRemoteServer(conexion);
    lista->setProviderName(QStringLiteral("DtsPTemporal"));
    lista->open();
}

// The field names in campos are separated by semicolons and pair by position with codigos, so both
// need the same order and count.
QString nombreEn(SClientDataSet *lista, const QString &campos, const QList<Variant> &codigos,
                 const QString &campoNombre)
{
    if (lista->locate(campos, codigos))
        return lista->fieldByName(campoNombre).asString();
    return kNoExiste;
}

} // namespace

// Returns pDataset itself, null included, unless its owner's name has an underscore. For an owner
// such as "Dtm_1" it looks among the application's components for one of that name and returns its
// direct child named like pDataset.
DataSet *TDtmGnLibre::BuscarDataset(DataSet *pDataset) const
{
    const QObject *dueno = pDataset ? pDataset->parent() : nullptr;
    const QString nombreDueno = dueno ? dueno->objectName() : QString();
    if (!nombreDueno.contains(u'_'))
        return pDataset;
    for (QObject *componente : Application::instance().components()) {
        if (componente && componente->objectName() == nombreDueno) {
            auto *encontrado =
                componente->findChild<DataSet *>(pDataset->objectName(), Qt::FindDirectChildrenOnly);
            if (encontrado)
                return encontrado;
            // Only the first component with the name is searched; if it lacks the data set, the
            // exception below follows.
            break;
        }
    }
    throw Exception(QStringLiteral("No se encontró el conjunto de datos %1 de %2")
                        .arg(pDataset->objectName(), nombreDueno));
}

// Each level is located by its own code together with the codes above it, so an equal code under
// another parent does not match.
void TDtmGnLibre::LocalQuerys(DCOMConnection *DComConnection, const Variant &Pais, const Variant &Dpto,
                              const Variant &Mpio, const Variant &Loca, QString &NomPais, QString &NomDpto,
                              QString &NomMpio, QString &NomLoca)
{
    for (SClientDataSet *lista : {QryPais, QryDpto, QryMpio, QryLoca})
        abrirLista(lista, DComConnection);
    NomPais = nombreEn(QryPais, QStringLiteral("cod_pais"), {Pais}, QStringLiteral("nom_pais"));
    NomDpto = nombreEn(QryDpto, QStringLiteral("cod_pais;cod_dpto"), {Pais, Dpto}, QStringLiteral("nom_mpio"));
    NomMpio = nombreEn(QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"), {Pais, Dpto, Mpio},
                       QStringLiteral("nom_mpio"));
    NomLoca.clear();
    if (!Loca.isNull()) {
        NomLoca = nombreEn(QryLoca, QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"), {Pais, Dpto, Mpio, Loca},
                           QStringLiteral("nom_mpio"));
        // Code 0 without a row counts as no locality and gives an empty name, like a null code;
        // any other unknown code keeps the marker text.
        if (NomLoca == kNoExiste && Loca == Variant(0))
            NomLoca.clear();
    }
}

// Sends the codes to the server, nulls as 0, and writes answer element i to field pStCampos[i].
// The call fills respuesta and mensaje; a non-zero result raises mensaje before any field is
// touched.
void TDtmGnLibre::DiviPol(DCOMConnection *DComConnection, DataSet *pDataSet, const QList<Variant> &pVaValores,
                          const QStringList &pStCampos) const
{
    QList<Variant> codigos;
    codigos.reserve(pVaValores.size());
    for (const Variant &v : pVaValores)
        codigos.append(v.isNull() ? Variant(0) : v);
    Variant empacados = Variant::arrayOf(codigos);
    Variant respuesta = Variant::arrayOf(QList<Variant>());
    QString mensaje;
    const Variant resultado =
        DComConnection->appServer().call(QStringLiteral("DiviPol"), empacados, respuesta, mensaje);
    if (resultado.toInt() != 0)
        throw Exception(mensaje);
    // Counted from the array's low bound: with a bound of 1, the first field takes element 1.
    for (qsizetype i = 0; i < pStCampos.size(); ++i) {
        Field &campo = pDataSet->fieldByName(pStCampos[i]);
        // A short answer fails here, after the earlier fields were written.
        campo.setAsString(respuesta.at(respuesta.lowBound() + int(i)).toString());
    }
}

// Positions are found in an upper-case copy but cut from the original, which keeps its case. In
// "select a from t where a=1 order by a" WHERE is at 17 and ORDER BY at 27, so fin is 26 and the 9
// characters "where a=1" are returned. Without WHERE the result is empty.
QString TDtmGnLibre::SentenciaWhere(SClientDataSet *pQry) const
{
    const QString texto = pQry->commandText();
    const QString mayusculas = UpperCase(texto);
    const int inicio = Pos(QStringLiteral("WHERE"), mayusculas);
    if (inicio == 0)
        return QString();
    int fin = int(texto.size());
    if (const int grupo = Pos(QStringLiteral("GROUP BY"), mayusculas); grupo > 0)
        fin = grupo - 1;
    // When both keywords are present this assignment wins, and the returned text runs on through
    // the GROUP BY clause.
    if (const int orden = Pos(QStringLiteral("ORDER BY"), mayusculas); orden > 0)
        fin = orden - 1;
    // One character short of the end: the blank or line break before the keyword, or the
    // text's last character, stays out.
    return Copy(texto, inicio, fin - inicio);
}

// Replaces the query's order and opens it again. Everything from the first ORDER BY on is dropped,
// so a blank pStFiltro leaves the query unordered.
void TDtmGnLibre::VerOrden(SQuery *pQuery, const QString &pStFiltro) const
{
    pQuery->close();
    const QString texto = pQuery->sql().text();
    const int orden = Pos(QStringLiteral("ORDER BY"), UpperCase(texto));
    // Positions count from 1, so orden - 1 is the number of characters before the keyword.
    if (orden > 0)
        pQuery->sql().setLines({Copy(texto, 1, orden - 1)});
    if (!Trim(pStFiltro).isEmpty())
        pQuery->sql().append(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery->open();
}
