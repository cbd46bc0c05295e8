/*
 * Fills the text objects of a cost-centre report and counts its contracts while it prints. bind()
 * ties the methods to the report's events, and the two counters carry the state between them: each
 * detail row raises them, the group footer writes them out, and the event after the footer clears
 * them. The layout decides whether the group header is bound and whether detail lines are shown.
 */
#include "payslip/CentrosScript.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/StringUtils.h"
#include "platform/core/Variant.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/TextObject.h"

using namespace pramix;
using pramix::report::Report;

namespace {

Variant contrato(Report &r, const char *campo)
{
    return r.field(QStringLiteral("QryNmContr"), QString::fromLatin1(campo));
}

Variant variable(Report &r, const char *nombre)
{
    return r.variable(QString::fromLatin1(nombre));
}

void poner(Report &r, const char *objeto, const QString &texto)
{
    r.text(QString::fromLatin1(objeto)).setText(texto);
}

} // namespace

// The bound procedures hold this object's pointer, so it must outlive the report's use of them.
void CentrosScript::bind(Report &report)
{
    report.bindProcedure(QStringLiteral("Page1OnBeforePrint"), [this](Report &r) { Page1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("PageHeader1OnBeforePrint"),
                         [this](Report &r) { PageHeader1OnBeforePrint(r); });
    if (m_layout == Listado)
        report.bindProcedure(QStringLiteral("GroupHeader1OnBeforePrint"),
                             [this](Report &r) { GroupHeader1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("MasterData1OnBeforePrint"),
                         [this](Report &r) { MasterData1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("GroupFooter1OnBeforePrint"),
                         [this](Report &r) { GroupFooter1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("GroupFooter1OnAfterPrint"),
                         [this](Report &r) { GroupFooter1OnAfterPrint(r); });
}

// Clears what a run that stopped before its last footer may have left.
void CentrosScript::Page1OnBeforePrint(Report &)
{
    gSmCountDesprendible = 0;
    gSmCountEmpleado = 0;
}

void CentrosScript::PageHeader1OnBeforePrint(Report &r)
{
    const QString formato = QStringLiteral("dd/mmm/yyyy");
    poner(r, "QRLbPeriodo",
          QStringLiteral("De ") + FormatDateTime(formato, variable(r, "gDtFecInic").toDateTime()) +
              QStringLiteral(" al ") + FormatDateTime(formato, variable(r, "gDtFecFina").toDateTime()));
    // A date: its text in the short date format in force.
    poner(r, "QRLblFecImpr", VarToStr(variable(r, "gDtFecImpr")));
}

void CentrosScript::GroupHeader1OnBeforePrint(Report &r)
{
    poner(r, "QRLblCentroHead", VarToStr(variable(r, "gStCentroHead")));
}

// Each row counts as an employee, and also as a payslip when gInAcumRecord is above zero: rows
// with 4, 0 and 2 give 3 employees and 2 payslips.
void CentrosScript::MasterData1OnBeforePrint(Report &r)
{
    // The consolidation's line has no height: its rows only count.
    report::Band *linea = m_layout == Listado ? &r.band(QStringLiteral("MasterData1")) : nullptr;
    // Hidden first, so that a row leaving at the check below prints no line.
    if (linea)
        linea->setVisible(false);
    if (variable(r, "gInAcumRecord").toInt() <= 0) {
        ++gSmCountEmpleado;
        return;
    }
    ++gSmCountDesprendible;
    ++gSmCountEmpleado;
    // In the consolidation the work ends with the counting; the texts below belong to the list's
    // line.
    if (!linea)
        return;
    linea->setVisible(true);
    // Both parts are trimmed so that padding in the fields does not widen the gap between them.
    poner(r, "QRLblNombres",
          Trim(VarToStr(contrato(r, "ape_empl"))) + u' ' + Trim(VarToStr(contrato(r, "nom_empl"))));
    poner(r, "QRLblCodEmpl", FormatFloat(QStringLiteral("0"), contrato(r, "cod_empl").toDouble()));
    poner(r, "QRLblEntPension", VarToStr(variable(r, "gStEntPension")));
    poner(r, "QRLblNeto", FormatFloat(QStringLiteral("$#,##0.00"), variable(r, "gExNeto").toDouble()));
}

// Has to run before the counters are cleared, since it copies them into the footer's texts. The
// centre's name comes from a different report variable in each layout.
void CentrosScript::GroupFooter1OnBeforePrint(Report &r)
{
    poner(r, "QRLblCentro", VarToStr(variable(r, m_layout == Listado ? "gStCentroHead" : "gStCentro")));
    poner(r, "QRLNumEmpleados", QString::number(gSmCountEmpleado));
    poner(r, "QRLNumDesprendible", QString::number(gSmCountDesprendible));
}

// Clearing waits until the footer is printed, so that the next centre starts from zero without
// spoiling this one's figures.
void CentrosScript::GroupFooter1OnAfterPrint(Report &)
{
    gSmCountDesprendible = 0;
    gSmCountEmpleado = 0;
}
