// Concept rows, balances and withholding of the payslip data module.
#include "payslip/TDtmNmRddnp.h"

#include "payslip/TDtmNmRddnp_p.h"
#include "platform/core/Exception.h"

using namespace pramix;
using namespace rddnp;

namespace {

// An empty dataset or a SUM over no rows shows up here as a null field, and both count as 0 for
// the callers.
long double flotanteONulo(DataSet *ds, const QString &name)
{
    const Field &f = ds->fieldByName(name);
    return f.isNull() ? 0 : f.asFloat();
}

} // namespace

// Builds the text only: nothing is bound or opened here, so the five parameters must be given
// before QryNmAcumu is opened. The table name and the list of payroll types are spliced into the
// text because a table name cannot be a query parameter and an IN list has no fixed length.
void TDtmNmRddnp::GenerarSQLAcumu()
{
    // Read before the text is touched, so that a refused value leaves the old text.
    const QString tabla = gStNomTabl.sql();
    const QString tipos = gStTipNomi.sql();

    // The old rows go before the text changes, so rows of one query are never shown under the text
    // of another.
    QryNmAcumu->close();
    SqlLines &sql = QryNmAcumu->SQL();
    sql.clear();
    if (!gBoAgrupar) {
        sql.append(QStringLiteral("SELECT A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,"));
    } else {
        // The accumulating code is returned under the alias COD_CONC, so readers of the rows find
        // the same column names with or without grouping.
        sql.append(QStringLiteral("SELECT A.COD_ACUM COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC,"));
    }
    sql.append(QStringLiteral("       SUM(A.NUM_DIAS) AS NUM_DIAS,"));
    sql.append(QStringLiteral("       SUM(A.CAN_ACUM) AS CAN_ACUM,"));
    sql.append(QStringLiteral("       SUM(A.VAL_ACUM) AS VAL_ACUM"));
    sql.append(QStringLiteral("FROM ") + tabla + QStringLiteral(" A, NM_CONCE B"));
    sql.append(QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"));
    // The join uses the same code as the SELECT, so when grouping, the name and type shown are
    // those of the accumulating concept and not of the concepts added into it.
    if (!gBoAgrupar)
        sql.append(QStringLiteral("  AND A.COD_CONC = B.COD_CONC"));
    else
        sql.append(QStringLiteral("  AND A.COD_ACUM = B.COD_CONC"));
    sql.append(QStringLiteral("  AND A.COD_EMPR = :CODEMPR"));
    sql.append(QStringLiteral("  AND A.COD_EMPL = :CODEMPL"));
    sql.append(QStringLiteral("  AND A.NRO_CONT = :NROCONT"));
    sql.append(QStringLiteral("  AND A.FEC_ACUM >=:FECINIC"));
    sql.append(QStringLiteral("  AND A.FEC_ACUM <=:FECFINA"));
    sql.append(QStringLiteral("  AND A.TIP_NOMI IN (") + tipos + u')');
    if (!gBoAgrupar) {
        // GROUP BY has to repeat the plain columns of the SELECT; a column added above must be
        // added in both branches here too.
        sql.append(QStringLiteral("GROUP BY A.COD_CONC, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC"));
        sql.append(QStringLiteral("ORDER BY A.COD_CONC"));
    } else {
        sql.append(QStringLiteral("GROUP BY A.COD_ACUM, B.NOM_CONC, B.TIP_CONC, B.RES_SALD, B.UNI_CONC"));
        sql.append(QStringLiteral("ORDER BY A.COD_ACUM "));
    }
}

// Requeries QryNmNoved for the company, employee, contract and concept. The values are matched by
// position, so their order must stay that of the query's parameters.
long double TDtmNmRddnp::CalculaSaldo(long double pExCodEmpl, const QString &pStNroCont, qint16 pSmCodConc)
{
    libreria().ReConsultar(QryNmNoved,
                           {Variant(empresaActual()), Variant(double(pExCodEmpl)), Variant(pStNroCont), Variant(pSmCodConc)});
    if (QryNmNoved->isEmpty())
        return 0;
    return flotanteONulo(QryNmNoved, QStringLiteral("sal_nove"));
}

// Finds the withholding concept by joining the payroll table with NM_PARCO on COD_RETE. The rows
// are limited by the two report dates, both included, but not by payroll type. It rewrites
// QryTemporal, which SumarAcumulados also uses, and leaves it open.
long double TDtmNmRddnp::PorcentajeRetencion(long double pExCodEmpl, const QString &pStNroCont)
{
    // Taken first, so that a refused table name leaves QryTemporal as it was.
    const QString tabla = gStNomTabl.sql();

    QryTemporal->close();
    SqlLines &sql = QryTemporal->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT A.CAN_ACUM"));
    sql.append(QStringLiteral("FROM ") + tabla + QStringLiteral(" A, NM_PARCO B"));
    sql.append(QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"));
    sql.append(QStringLiteral("  AND A.COD_CONC = B.COD_RETE"));
    sql.append(QStringLiteral("  AND A.COD_EMPR = :CODEMPR"));
    sql.append(QStringLiteral("  AND A.COD_EMPL = :CODEMPL"));
    sql.append(QStringLiteral("  AND A.NRO_CONT = :NROCONT"));
    sql.append(QStringLiteral("  AND A.FEC_ACUM >=:FECINIC"));
    sql.append(QStringLiteral("  AND A.FEC_ACUM <=:FECFINA"));
    // The parameter names must be those in the text just written.
    QryTemporal->paramByName(QStringLiteral("CODEMPR")).setAsInteger(empresaActual());
    QryTemporal->paramByName(QStringLiteral("CODEMPL")).setAsFloat(double(pExCodEmpl));
    QryTemporal->paramByName(QStringLiteral("NROCONT")).setAsString(pStNroCont);
    QryTemporal->paramByName(QStringLiteral("FECINIC")).setAsDateTime(gDtFecInic);
    QryTemporal->paramByName(QStringLiteral("FECFINA")).setAsDateTime(gDtFecFina);
    QryTemporal->open();
    // The first row the server answers decides; with none the field is null.
    return flotanteONulo(QryTemporal, QStringLiteral("CAN_ACUM"));
}

// Runs the same sum twice on QryTemporal, over NM_PRENO and then NM_ACUMU. A table without rows
// adds 0: 50000 in the first and none in the second gives 50000.
long double TDtmNmRddnp::SumarAcumulados(long double pExCodEmpl, const QString &pStNroCont, qint16 pSmCodConc)
{
    // Only the FROM line differs between the two runs, so it is the one argument.
    const auto consultar = [&](const QString &desde) {
        QryTemporal->close();
        SqlLines &sql = QryTemporal->SQL();
        sql.clear();
        sql.append(QStringLiteral("SELECT SUM(VAL_ACUM) AS VALOR"));
        sql.append(desde);
        sql.append(QStringLiteral("WHERE COD_EMPR = :CODEMPR"));
        sql.append(QStringLiteral("  AND COD_EMPL = :CODEMPL"));
        sql.append(QStringLiteral("  AND NRO_CONT = :NROCONT"));
        sql.append(QStringLiteral("  AND COD_CONC = :CODCONC"));
        QryTemporal->paramByName(QStringLiteral("CODEMPR")).setAsInteger(empresaActual());
        QryTemporal->paramByName(QStringLiteral("CODEMPL")).setAsFloat(double(pExCodEmpl));
        QryTemporal->paramByName(QStringLiteral("NROCONT")).setAsString(pStNroCont);
        QryTemporal->paramByName(QStringLiteral("CODCONC")).setAsSmallInt(pSmCodConc);
        QryTemporal->open();
    };

    consultar(QStringLiteral("FROM NM_PRENO"));
    // Read before the second run, which closes the dataset and replaces its text.
    long double resultado = flotanteONulo(QryTemporal, QStringLiteral("VALOR"));
    consultar(QStringLiteral("FROM NM_ACUMU"));
    resultado += flotanteONulo(QryTemporal, QStringLiteral("VALOR"));
    QryTemporal->close();
    return resultado;
}

QString TDtmNmRddnp::NombreNivel(qint16 pSmNumNive, qint16 pSmCodArbo, const QString &pStIdeArbo, qint32 pInCodNive)
{
    // In the order of the query's parameters, not of the arguments.
    libreria().ReConsultar(QryGnNivel, {Variant(empresaActual()), Variant(pSmCodArbo), Variant(pStIdeArbo),
                                        Variant(pSmNumNive), Variant(pInCodNive)});
    if (QryGnNivel->isEmpty())
        return QStringLiteral("NO EXISTE EN BASE DE DATOS");
    return QryGnNivel->fieldByName(QStringLiteral("nom_nive")).asString();
}
