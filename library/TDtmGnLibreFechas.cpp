// Dates and the commercial calendar of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringUtils.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SuiteFolder.h"

using namespace pramix;

namespace {

// Splits and builds dates, adds amounts of time, counts the days between two dates and formats the
// result. The public methods are mostly thin wrappers around the helpers in the unnamed namespace,
// where encodeDateC corrects the impossible dates that adding months or years can produce.
// Calendar kind "A" counts real days, and "C" counts 30-day months in 360-day years. The methods
// keep no state in the module; FechaServidor alone reads a setting from disk.
const QString kUnidadInvalida = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");

struct Ymd
{
    quint16 y = 0, m = 0, d = 0;
};

Ymd decode(DateTime value)
{
    Ymd r;
    DecodeDate(value, r.y, r.m, r.d);
    return r;
}

bool esBisiesto(int year)
{
    return year % 4 == 0;
}

// Months outside 1..12 roll the year; days past the month's end are clamped. The parts are
// held wide so that a caller's 16-bit amount added to a year or month cannot wrap here.
DateTime encodeDateC(int year, int month, int day)
{
    // Month 14 of 2023 becomes month 2 of 2024; month 0 of 2024, January minus one, becomes month
    // 12 of 2023.
    const int step = month > 0 ? 1 : -1;
    while (month < 1 || month > 12) {
        year += step;
        month -= 12 * step;
    }
    // One month after 31 January is thus 29 February in 2024 and 28 February in 2023. A day of 0
    // or 32 is not corrected and reaches EncodeDate unchanged.
    if (month == 2) {
        if (day >= 29 && day <= 31)
            day = esBisiesto(year) ? 29 : 28;
    } else if (month == 4 || month == 6 || month == 9 || month == 11) {
        if (day == 31)
            day = 30;
    }
    // Parts that do not fit a 16-bit unsigned number are out of the calendar anyway: the
    // platform's encoder refuses them with its own error.
    auto part = [](int v) { return v < 0 || v > 0xFFFF ? quint16(0) : quint16(v); };
    return EncodeDate(part(year), part(month), part(day));
}

// Years and months are rebuilt from the date parts and lose the time of day; weeks (S) and days
// are added to the value and keep it.
DateTime sumaAFecha(qint16 cantidad, QChar unidad, DateTime fecha, bool ajusteUnDia, bool comercial)
{
    // The extra day comes first, which matters at a month's end: 31 January 2024 plus one month
    // gives 1 March with it and 29 February without.
    if (ajusteUnDia)
        fecha += 1;
    const QChar u = unidad.toUpper();
    if (u == u'A' || u == u'Y') {
        const Ymd p = decode(fecha);
        return encodeDateC(p.y + cantidad, p.m, p.d);
    }
    if (u == u'M') {
        const Ymd p = decode(fecha);
        return encodeDateC(p.y, p.m + cantidad, p.d);
    }
    if (u == u'S')
        return fecha + 7.0 * cantidad;
    if (u == u'D') {
        if (!comercial)
            return fecha + cantidad;
        // Commercial days skip every 31st met in the range d .. d + n; the range is not
        // widened by the days skipped.
        int extra = 0;
        // 30 January 2024 plus 3 meets one 31st and lands on 3 February instead of 2 February. A
        // negative amount never enters the loop and is added as plain days.
        for (int i = 0; i <= cantidad; ++i)
            if (decode(fecha + i).d == 31)
                ++extra;
        return fecha + cantidad + extra;
    }
    throw Exception(kUnidadInvalida);
}

// Gives the real length only for February. The 31 returned for 30-day months suits
// ValidarLimFecCalCom, since their day 30 already is the commercial limit.
quint16 ultimoDia(int year, int month)
{
    if (month == 2)
        return esBisiesto(year) ? 29 : 28;
    return 31;
}

// Whole days between two moments, whatever their order, on millisecond-rounded values so that
// a span of exactly n days never reads as n - 1.
qint64 daysBetween(DateTime a, DateTime b)
{
    const DateTimeParts pa = SplitDateTime(a);
    const DateTimeParts pb = SplitDateTime(b);
    const qint64 ms = (pa.day - pb.day) * 86400000LL + (pa.msecs - pb.msecs);
    return (ms < 0 ? -ms : ms) / 86400000LL;
}

// The two rules differ only for the February pair called especial in diasEntre: SalvoFebrero
// raises its start day to 30, SoloTreintaYUno leaves it at 28 or 29.
enum class InicioComercial { SalvoFebrero, SoloTreintaYUno };

qint16 diasEntre(const TDtmGnLibre &lib, DateTime ini, DateTime fin, const QString &tipo,
                 InicioComercial inicio)
{
    if (tipo.isEmpty() || tipo.at(0) != u'C')
        return 0;
    Ymd a = decode(ini);
    Ymd b = decode(fin);
    // The start is the last day of a February and the end the last but one, as from 28 February
    // 2023 to 28 February 2024. UltimoDiaDelMes carries no time of day, so dates that do carry one
    // fail the test.
    const bool especial = a.m == 2 && b.m == 2 && ini == lib.UltimoDiaDelMes(ini)
                          && fin == lib.UltimoDiaDelMes(fin) - 1;
    int inclusivo = 1;
    if (especial) {
        // Under SalvoFebrero both ends become 30 and the inclusive day is dropped, so 28 February
        // 2023 to 28 February 2024 gives 360, one commercial year, where the plain count would
        // give 361.
        b.d = ultimoDia(b.y, b.m);
        inclusivo = 0;
    }
    if (inicio == InicioComercial::SoloTreintaYUno)
        lib.ValidarLimFecCalComInic(a.y, a.m, a.d);
    else if (especial || a.m != 2)
        lib.ValidarLimFecCalCom(a.y, a.m, a.d);
    lib.ValidarLimFecCalCom(b.y, b.m, b.d);
    // 1 to 31 January gives 29 + 1 = 30. Dates in reverse order are not swapped, so the result can
    // be negative.
    const int dias = 360 * (b.y - a.y) + 30 * (b.m - a.m) + (b.d - a.d) + inclusivo;
    return qint16(dias);
}

} // namespace

quint16 TDtmGnLibre::Year(DateTime pTDFecha) const
{
    return decode(pTDFecha).y;
}

quint16 TDtmGnLibre::Month(DateTime pTDFecha) const
{
    return decode(pTDFecha).m;
}

quint16 TDtmGnLibre::Day(DateTime pTDFecha) const
{
    return decode(pTDFecha).d;
}

DateTime TDtmGnLibre::EneroPrimero(DateTime pDTFecha) const
{
    return EncodeDate(decode(pDTFecha).y, 1, 1);
}

DateTime TDtmGnLibre::DiciembreUltimo(DateTime pDTFecha) const
{
    return EncodeDate(decode(pDTFecha).y, 12, 31);
}

DateTime TDtmGnLibre::PrimerDiaDelMes(DateTime pDTFecha) const
{
    const Ymd p = decode(pDTFecha);
    return EncodeDate(p.y, p.m, 1);
}

DateTime TDtmGnLibre::UltimoDiaDelMes(DateTime pDTFecha) const
{
    // 31 January 2024 is clamped to 29 February, taken to 1 February and stepped back to 31
    // January; the clamping keeps the sum from sliding into March.
    return PrimerDiaDelMes(SumaAFecha(1, u'm', pDTFecha, false)) - 1;
}

bool TDtmGnLibre::EsBisiesto(quint16 pWoYear) const
{
    return esBisiesto(pWoYear);
}

DateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const
{
    return encodeDateC(pSmAno, pSmMes, pSmDia);
}

DateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, DateTime pTDFecha,
                                 bool pBoAjusteUnDia) const
{
    return sumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia, false);
}

DateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, DateTime pTDFecha,
                                       bool pBoAjusteUnDia, QChar pChTipoCalen) const
{
    return sumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia, pChTipoCalen == u'C');
}

void TDtmGnLibre::ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const
{
    if (pWoDay == ultimoDia(pWoYear, pWoMonth))
        pWoDay = 30;
}

void TDtmGnLibre::ValidarLimFecCalComInic(quint16 &, quint16 &, quint16 &pWoDay) const
{
    if (pWoDay == 31)
        pWoDay = 30;
}

qint16 TDtmGnLibre::DiasEntre(DateTime pDTFechaIni, DateTime pDTFechaFin,
                              const QString &pStTipoDeCalentario) const
{
    // The order of the dates does not matter here, and equal dates count as 1 day.
    if (pStTipoDeCalentario.startsWith(u'A'))
        return qint16(daysBetween(pDTFechaFin, pDTFechaIni) + 1);
    return diasEntre(*this, pDTFechaIni, pDTFechaFin, pStTipoDeCalentario, InicioComercial::SalvoFebrero);
}

qint16 TDtmGnLibre::DiasEntreConsol(DateTime pDTFechaIni, DateTime pDTFechaFin,
                                    const QString &pStTipoDeCalentario) const
{
    // Unlike in DiasEntre, the sign is kept: an end 5 days before the start gives -4, not 6.
    if (pStTipoDeCalentario.startsWith(u'A'))
        return qint16(Trunc((long double)pDTFechaFin - pDTFechaIni + 1));
    return diasEntre(*this, pDTFechaIni, pDTFechaFin, pStTipoDeCalentario,
                     InicioComercial::SoloTreintaYUno);
}

QString TDtmGnLibre::NombreMes(qint16 pSmMes, QChar pChTipo) const
{
    static const char16_t *const largos[12] = {u"ENERO", u"FEBRERO", u"MARZO", u"ABRIL",
                                               u"MAYO", u"JUNIO", u"JULIO", u"AGOSTO",
                                               u"SEPTIEMBRE", u"OCTUBRE", u"NOVIEMBRE", u"DICIEMBRE"};
    static const char16_t *const cortos[12] = {u"ENE", u"FEB", u"MAR", u"ABR", u"MAY", u"JUN",
                                               u"JUL", u"AGO", u"SEP", u"OCT", u"NOV", u"DIC"};
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    return QString::fromUtf16(pChTipo == u'C' ? largos[pSmMes - 1] : cortos[pSmMes - 1]);
}

QString TDtmGnLibre::FormatearFecha(DateTime pTDFecha, const QString &pStFormato) const
{
    // The whole format is lowered, including any literal text in it; FechaServidor passes its
    // configured format unchanged.
    return FormatDateTime(LowerCase(pStFormato), pTDFecha);
}

QString TDtmGnLibre::FechaServidor(DateTime pDTFecha) const
{
    // Read on every call, so that a change of the setting takes effect at once.
    const IniFile ini(SuiteFolder::versionFile(QStringLiteral("Textos.ini")));
    const QString formato = ini.readString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"),
                                           QString());
    if (formato.isEmpty())
        throw Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return FormatDateTime(formato, pDTFecha);
}
