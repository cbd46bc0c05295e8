/*
 * Fills the payslip's text objects while the bands print and adds up earnings and deductions per
 * contract. The group header opens a stub, each detail row adds its amount to one of two totals,
 * and the group footer prints the totals, the net pay and its words. When a row closes a stub
 * early, its after-print procedure raises gBoOtroDesp and shows footer and header itself. The
 * footer must run before the header, because the footer reads that flag and the header clears it.
 */
#include "payslip/RddnpScript.h"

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

// Both the filler height and the places where a stub is cut follow from this count, so changing it
// moves both.
constexpr int kFilasPorDesprendible = 16;
// One concept row: 12.09 units of 1/96 inch.
constexpr double kAltoFila = 12.09 * 25.4 / 96.0;

Variant contrato(Report &r, const char *campo)
{
    return r.field(QStringLiteral("QryNmContr"), QString::fromLatin1(campo));
}

Variant concepto(Report &r, const char *campo)
{
    return r.field(QStringLiteral("QryNmAcumu"), QString::fromLatin1(campo));
}

// Objects are found by their layout name, so renaming one in the layout means changing its literal
// in this script too.
void poner(Report &r, const char *objeto, const QString &texto)
{
    r.text(QString::fromLatin1(objeto)).setText(texto);
}

// A null amount counts as nothing.
long double monto(const Variant &v)
{
    return v.isEmptyOrNull() ? 0.0L : (long double)v.toDouble();
}

} // namespace

// The lambdas hold a pointer to this script, not a copy, so the script must stay alive as long as
// the report can call them.
void RddnpScript::bind(Report &report)
{
    report.bindProcedure(QStringLiteral("Page1OnBeforePrint"), [this](Report &r) {
        *this = RddnpScript();
        // Comes after the reset, which would otherwise put the starting stub number read here back
        // to zero.
        Page1OnBeforePrint(r);
    });
    report.bindProcedure(QStringLiteral("GroupHeader2OnBeforePrint"),
                         [this](Report &r) { GroupHeader2OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("MasterData1OnBeforePrint"),
                         [this](Report &r) { MasterData1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("DetailData1OnBeforePrint"),
                         [this](Report &r) { DetailData1OnBeforePrint(r); });
    report.bindProcedure(QStringLiteral("DetailData1OnAfterPrint"),
                         [this](Report &r) { DetailData1OnAfterPrint(r); });
    report.bindProcedure(QStringLiteral("GroupFooter2OnBeforePrint"),
                         [this](Report &r) { GroupFooter2OnBeforePrint(r); });
}

void RddnpScript::Page1OnBeforePrint(Report &r)
{
    gExNumDespre = r.variable(QStringLiteral("gExSecuenc")).toDouble();
}

void RddnpScript::GroupHeader2OnBeforePrint(Report &r)
{
    // A continuation keeps the contract's totals.
    if (!gBoOtroDesp) {
        gExDevengado = 0;
        gExDeducido = 0;
    }
    // Used up here, so that the next contract's header starts from zero totals unless another cut
    // raises the flag again.
    gBoOtroDesp = false;
    // Restarts on every stub, also on a continuation, while the totals run on over the whole
    // contract.
    lInCont = 0;

    poner(r, "QRLblNombres",
          Trim(VarToStr(contrato(r, "ape_empl"))) + u' ' + Trim(VarToStr(contrato(r, "nom_empl"))));
    // The code is held as a floating-point number; the format "0" prints it without decimals.
    poner(r, "QRLblCodEmpl", FormatFloat(QStringLiteral("0"), contrato(r, "cod_empl").toDouble()));
    poner(r, "QRLblProce", Trim(VarToStr(contrato(r, "tip_rete"))));
    poner(r, "QRLblFecImpr", VarToStr(r.variable(QStringLiteral("gDtFecImpr"))));
    poner(r, "QRLblPorRete",
          FormatFloat(QStringLiteral("0.00"), r.variable(QStringLiteral("gDoPorRet")).toDouble()));
    poner(r, "QRLblCodCarg", VarToStr(contrato(r, "cod_carg")));
    poner(r, "QRLblNomCargo", VarToStr(r.variable(QStringLiteral("gStNomCargo"))));
    poner(r, "QRLblCentroTit", VarToStr(r.variable(QStringLiteral("gStLblCentCost"))));
    poner(r, "QRLblCentro", VarToStr(r.variable(QStringLiteral("gStCentro"))));
    poner(r, "QRLblCuenta", VarToStr(r.variable(QStringLiteral("gStCuenta"))));
    poner(r, "QRLblBanco", VarToStr(r.variable(QStringLiteral("gStBanco"))));
    poner(r, "QRLblEntPension", VarToStr(r.variable(QStringLiteral("gStEntPension"))));
    poner(r, "QRLblEntSalud", VarToStr(r.variable(QStringLiteral("gStEntSalud"))));
    poner(r, "QRLblEntCesantias", VarToStr(r.variable(QStringLiteral("gStEntCesantias"))));
    const QString formatoFecha = QStringLiteral("dd/mmm/yyyy");
    poner(r, "QRLbPeriodo",
          QStringLiteral("De ") +
              FormatDateTime(formatoFecha, r.variable(QStringLiteral("gDtFecInic")).toDateTime()) +
              QStringLiteral(" al ") +
              FormatDateTime(formatoFecha, r.variable(QStringLiteral("gDtFecFina")).toDateTime()));
    // The number is printed first and raised after. Starting from 100, a contract with two stubs
    // prints 100 and 101, and the next contract starts at 102.
    poner(r, "QRLNumComprobante", FloatToStr(gExNumDespre));
    gExNumDespre += 1;

    // The base salary is always included, the three fixed concepts only when gBoIncFijo is set.
    // With a salary of 1000000, a con_fij1 of 50000 and the other two null, the sum is 1050000.
    long double fijos = monto(contrato(r, "sue_basi"));
    if (r.variable(QStringLiteral("gBoIncFijo")).toBool())
        fijos +=
            monto(contrato(r, "con_fij1")) + monto(contrato(r, "con_fij2")) + monto(contrato(r, "con_fij3"));
    poner(r, "QRLblFijos", FormatFloat(QStringLiteral("$#,##0.00"), fijos));
}

void RddnpScript::MasterData1OnBeforePrint(Report &) {}

void RddnpScript::DetailData1OnBeforePrint(Report &r)
{
    // Counted before it is used, so the current row is included: on a stub's first row the count
    // is 1 and 15 rows are lacking.
    ++lInCont;

    // The filler after the contract's last row pads the stub to the height of 16 rows.
    report::Band &relleno = r.band(QStringLiteral("Child1"));
    report::Band &fila = r.band(QStringLiteral("DetailData1"));
    // The bands keep their state from row to row, so the filler is hidden here and attached or
    // detached below on every row.
    relleno.setVisible(false);
    const int faltan = kFilasPorDesprendible - lInCont;
    // Only the last record gets a filler. If it is the 10th row of its stub, 6 rows are lacking
    // and the filler is 6 times 12.09 units high, about 19.19 mm. On a full stub nothing is
    // lacking and no filler is attached.
    if (r.recNo(QStringLiteral("QryNmAcumu")) == r.variable(QStringLiteral("gInTotalReg")).toInt() &&
        faltan > 0) {
        const double alto = faltan * kAltoFila;
        relleno.setHeight(alto);
        relleno.setVisible(true);
        fila.setChild(&relleno);
        for (report::ReportObject *o : relleno.objects())
            o->setHeight(alto);
    } else {
        fila.setChild(nullptr);
    }

    const long double valor = monto(concepto(r, "val_acum"));
    QString saldo;
    // A balance is shown only for concepts marked S and only when the run reads nm_preno;
    // otherwise the text stays empty.
    if (VarToStr(concepto(r, "res_sald")) == u"S" &&
        VarToStr(r.variable(QStringLiteral("gStNomTabl"))) == u"nm_preno") {
        // The row's own amount is taken off the balance, and the result stops at zero: 500 less
        // 120 prints 380, while 100 less 120 prints 0.
        long double pendiente =
            r.callFunction(QStringLiteral("CalculaSaldo"),
                           {contrato(r, "cod_empl"), contrato(r, "nro_cont"), concepto(r, "cod_conc")})
                .toDouble() -
            valor;
        if (pendiente < 0)
            pendiente = 0;
        saldo = FormatFloat(QStringLiteral("#,##0.00"), pendiente);
    }
    // Set on every row, even when empty, so that the previous row's balance does not stay in the
    // object.
    poner(r, "QrlblSaldo", saldo);

    // The health, pension and fund concepts show their days.
    const Variant codigo = concepto(r, "cod_conc");
    const QString parametros = QStringLiteral("QryNmParco");
    const bool conDias = codigo == r.field(parametros, QStringLiteral("cod_salu")) ||
                         codigo == r.field(parametros, QStringLiteral("cod_pens")) ||
                         codigo == r.field(parametros, QStringLiteral("cod_fons"));
    const Variant cantidad = concepto(r, "can_acum");
    if (conDias)
        poner(r, "QrlblCantidad", VarToStr(concepto(r, "num_dias")));
    else if (!cantidad.isEmptyOrNull() && cantidad.toDouble() > 0)
        poner(r, "QrlblCantidad", VarToStr(cantidad));
    else
        poner(r, "QrlblCantidad", QString());

    poner(r, "QrlblUnidad", VarToStr(concepto(r, "uni_conc")));

    const QString importe = FormatFloat(QStringLiteral("#,##0.00"), valor);
    if (VarToStr(concepto(r, "tip_conc")) == u"I") {
        poner(r, "QrlblDevengado", importe);
        poner(r, "QrlblDeducido", QString());
        gExDevengado += valor;
    } else {
        poner(r, "QrlblDeducido", importe);
        poner(r, "QrlblDevengado", QString());
        gExDeducido += valor;
    }
}

void RddnpScript::DetailData1OnAfterPrint(Report &r)
{
    // The 16th row closes the stub. Later stubs close after every further 16 rows, but only
    // while rows remain, so that no stub holds more than 16 rows and none is left empty after
    // the 16th.
    const int fila = r.recNo(QStringLiteral("QryNmAcumu"));
    const bool primerCorte = fila == kFilasPorDesprendible - 1;
    const bool otroCorte = fila > kFilasPorDesprendible && (fila + 1) % kFilasPorDesprendible == 0 &&
                           fila < r.variable(QStringLiteral("gInTotalReg")).toInt();
    if (primerCorte || otroCorte) {
        // Must be raised before the footer is shown: the footer reads it to leave out the totals,
        // and the header then reads it to keep them.
        gBoOtroDesp = true;
        r.showBand(QStringLiteral("GroupFooter2"));
        r.showBand(QStringLiteral("GroupHeader2"));
    }
}

void RddnpScript::GroupFooter2OnBeforePrint(Report &r)
{
    // The flag is left standing here, since the header that follows still needs it.
    if (gBoOtroDesp) {
        poner(r, "QRLblTotDevengado", QString());
        poner(r, "QRLblTotDeducido", QString());
        poner(r, "QRLblNeto", QString());
        poner(r, "QRLblMonto", QString());
        return;
    }
    poner(r, "QRLblTotDevengado", FormatFloat(QStringLiteral("#,##0.00"), gExDevengado));
    poner(r, "QRLblTotDeducido", FormatFloat(QStringLiteral("#,##0.00"), gExDeducido));
    const long double neto = gExDevengado - gExDeducido;
    poner(r, "QRLblNeto", FormatFloat(QStringLiteral("$#,##0.00"), neto));
    // The words are made from the same net value as the figure above, through the report function
    // that the data module declares.
    poner(r, "QRLblMonto", VarToStr(r.callFunction(QStringLiteral("MontoEscrito"), {Variant(neto)})));
}
