// The payslip layout's variable and function handlers, asked as the engine asks them.

#include "DesprendiblesFixture.h"

#include "platform/core/Exception.h"
#include "platform/report/PreparedPages.h"

using namespace pramix;
using namespace pramix::test;

namespace {

// An answer as "type:text", so that a date, a number and a text of the same digits differ.
QString answer(const Variant &v)
{
    // The text part follows the Colombian settings of the run, hence the decimal comma in
    // Double:4,5.
    return QStringLiteral("%1:%2").arg(VarTypeAsText(v.basicType()), VarToStr(v));
}

// The contract to stand on, the report order in force, and the variable asked for with its
// expected answer.
struct VariableCase
{
    const char *name;
    double empleado;
    const char *contrato;
    qint16 orden;
    const char *variable;
    const char *expected; // answer(), or nullptr: the value is left as it was
};

class PayslipVariables : public ::testing::Test
{
protected:
    // The run is fully constructed before this body. Only these four employees are selected, so a
    // case about another contract needs its employee added here.
    PayslipVariables() { run.preparar({QStringLiteral("3010, 3011, 3031, 3050")}); }
    PayslipLayoutRun run;
};

TEST_F(PayslipVariables, AnswerFromTheCurrentRows)
{
    // The order decides what the centre variables show: 0, 1 and 3 give the cost centre, 4 the
    // dependency, while 5 and -1 give empty texts. A missing job or centre and a missing
    // dependency have different texts. gInTotalReg is the number of the last row counted from 0:
    // the two rows of K1 give 1, and K0 without rows gives -1.
    const VariableCase cases[] = {
        {"IncFijo", 3011, "K1", 0, "gBoIncFijo", "Boolean:True"},
        {"PrintDateInTheShortFormat", 3011, "K1", 0, "gDtFecImpr", "UnicodeString:05/08/2024"},
        {"Withholding", 3011, "K1", 0, "gDoPorRet", "Double:4,5"},
        {"WithholdingNone", 3050, "K5", 0, "gDoPorRet", "Double:0"},
        {"Job", 3011, "K1", 0, "gStNomCargo", "UnicodeString:GERENTE"},
        {"JobTrimmedNotCut", 3031, "K3", 0, "gStNomCargo", "UnicodeString:JEFE DEL AREA DE GESTION HUMANA NORTE"},
        {"JobMissing", 3050, "K5", 0, "gStNomCargo", "UnicodeString:NO EXISTE BASE DE DATOS"},
        {"CentreCaption", 3011, "K1", 3, "gStLblCentCost", "UnicodeString:Centro de Costos"},
        // The first 35 characters, untrimmed.
        {"CentreCut", 3011, "K1", 0, "gStCentro", "UnicodeString:CENTRO DE COSTOS DE ADMINISTRACION "},
        {"CentreMissing", 3050, "K5", 1, "gStCentro", "UnicodeString:NO EXISTE BASE DE DATOS"},
        {"DependencyCaption", 3011, "K1", 4, "gStLblCentCost", "UnicodeString:Dependencia"},
        {"Dependency", 3011, "K1", 4, "gStCentro", "UnicodeString:GERENCIA"},
        {"DependencyCut", 3031, "K3", 4, "gStCentro", "UnicodeString:DIRECCION NACIONAL DE GESTION HUMAN"},
        {"DependencyMissing", 3050, "K5", 4, "gStCentro", "UnicodeString:NO ASIGNADO"},
        {"OtherOrderCaption", 3011, "K1", 5, "gStLblCentCost", "UnicodeString:"},
        {"OtherOrderCentre", 3011, "K1", -1, "gStCentro", "UnicodeString:"},
        // Two payment accounts: the first the server returns.
        {"Account", 3011, "K1", 0, "gStCuenta", "UnicodeString:111-222"},
        {"Bank", 3011, "K1", 0, "gStBanco", "UnicodeString:BANCO SIETE"},
        {"AccountNone", 3050, "K5", 0, "gStCuenta", "UnicodeString:"},
        {"BankNone", 3050, "K5", 0, "gStBanco", "UnicodeString:"},
        {"Pension", 3011, "K1", 0, "gStEntPension", "UnicodeString:FONDO DOS"},
        {"Health", 3011, "K1", 0, "gStEntSalud", "UnicodeString:SALUD CINCO"},
        {"Severance", 3011, "K1", 0, "gStEntCesantias", "UnicodeString:CESANTIAS SEIS"},
        {"PensionNone", 3050, "K5", 0, "gStEntPension", "UnicodeString:"},
        {"Table", 3011, "K1", 0, "gStNomTabl", "UnicodeString:nm_preno"},
        {"PeriodStart", 3011, "K1", 0, "gDtFecInic", "Date:01/07/2024"},
        {"PeriodEnd", 3011, "K1", 0, "gDtFecFina", "Date:31/07/2024"},
        {"FirstNumber", 3011, "K1", 0, "gExSecuenc", "Double:1"},
        {"LastRowNumber", 3011, "K1", 0, "gInTotalReg", "Integer:1"},
        {"LastRowNumberWithoutRows", 3010, "K0", 0, "gInTotalReg", "Integer:-1"},
        // Exact names only; the declared variables that this handler does not answer.
        {"OtherCase", 3011, "K1", 0, "gstnomcargo", nullptr},
        {"UpperCase", 3011, "K1", 0, "GSTNOMCARGO", nullptr},
        {"DeclaredUser", 3011, "K1", 0, "gStCodUsua", nullptr},
        {"DeclaredCompany", 3011, "K1", 0, "gSmCodEmpr", nullptr},
    };
    for (const VariableCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler takes its answers from the current rows, so the move to the contract comes
        // before the question.
        run.m.irAContrato(c.empleado, QString::fromLatin1(c.contrato));
        run.dtm.gByOrden = c.orden;
        // The handler writes into this value. A marker renewed for each case tells a variable left
        // unanswered from one answered with an empty text.
        Variant value(QStringLiteral("sin cambio"));
        run.dtm.frxRptRddnpGetValue(QString::fromLatin1(c.variable), value);
        EXPECT_EQ(answer(value),
                  c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("UnicodeString:sin cambio"));
    }
}

TEST_F(PayslipVariables, AskTheServerOnlyWhenTheEntityChanges)
{
    run.m.irAContrato(3011, QStringLiteral("K1"));
    Variant value;
    // A first question opens the account and entity results, and its requests are cleared so that
    // only later ones count.
    run.dtm.frxRptRddnpGetValue(QStringLiteral("gStEntSalud"), value);
    run.m.server.clearRequests();
    run.dtm.frxRptRddnpGetValue(QStringLiteral("gStEntSalud"), value);
    EXPECT_EQ(run.m.requests("DtsPNmCuent2"), 0);
    EXPECT_EQ(run.m.requests("DtsPNmEntid"), 0);
    // Another kind of entity on the same contract: the account and the entity are each fetched
    // once more.
    run.dtm.frxRptRddnpGetValue(QStringLiteral("gStEntPension"), value);
    EXPECT_EQ(run.m.requests("DtsPNmCuent2"), 1);
    EXPECT_EQ(run.m.requests("DtsPNmEntid"), 1);
    EXPECT_EQ(VarToStr(value), QStringLiteral("FONDO DOS"));
}

TEST_F(PayslipVariables, FunctionsInAnyLetterCase)
{
    // Parameters arrive in whatever numeric type the caller has, so the same key is passed as
    // double, int and short and must give the same balance. Zero has a wording of its own, without
    // the asterisks, and an unknown function answers an empty Variant instead of failing.
    const struct
    {
        const char *function;
        std::vector<Variant> params;
        const char *expected;
    } cases[] = {
        {"CalculaSaldo",
         {Variant(3030.0), Variant(QStringLiteral("K2")), Variant(short(50))},
         "Double:300000"},
        {"calculasaldo", {Variant(3030), Variant(QStringLiteral("K2")), Variant(50.0)}, "Double:300000"},
        {"CALCULASALDO", {Variant(3031.0), Variant(QStringLiteral("K3")), Variant(50)}, "Double:0"},
        {"MontoEscrito", {Variant(1500000.0)}, "UnicodeString:UN MILLON QUINIENTOS MIL PESOS  MCTE *****"},
        {"montoEscrito", {Variant(0)}, "UnicodeString:CERO PESOS MCTE"},
        {"Saldo", {Variant(1)}, "Empty:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(answer(run.dtm.frxRptRddnpUserFunction(QString::fromLatin1(c.function), c.params)),
                  QString::fromUtf8(c.expected));
    }
    // The script reaches them through the report, by their declared names in any case.
    EXPECT_EQ(VarToStr(run.dtm.frxRptRddnp->evaluate(QStringLiteral("montoescrito(21)"))),
              QStringLiteral("VEINTIUN PESOS  MCTE *****"));
    // A missing parameter is reported as an Exception, not read past the end of the list.
    EXPECT_THROW(run.dtm.frxRptRddnpUserFunction(QStringLiteral("MontoEscrito"), {}), Exception);
}

TEST_F(PayslipVariables, LookupErrorsReachTheReportRun)
{
    // The pages prepared by the fixture's constructor, kept to compare with after the failed run.
    const QString before = run.dtm.frxRptRddnp->preparedPages().dump();
    // With the job dataset closed, the lookup of the job name fails in the middle of preparing the
    // report.
    run.dtm.QryBiCargo->close();
    EXPECT_THROW(run.dtm.frxRptRddnp->PrepareReport(true), Exception);
    // The failure must also end the running state; otherwise the report would still count as busy
    // after the exception.
    EXPECT_FALSE(run.dtm.frxRptRddnp->isRunning());
    // A failed run leaves the earlier pages in place instead of half-prepared ones.
    EXPECT_EQ(run.dtm.frxRptRddnp->preparedPages().dump(), before);
}

} // namespace
