// Stopwatches and times of day of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"

using namespace pramix;

namespace {

// Start moments of stopwatches 1 to 5; one table for the whole process.
DateTime gDtCronometros[5] = {0, 0, 0, 0, 0};

// Floor division, so that a negative part borrows from the next one.
void acarrear(int &parte, int &siguiente, int base)
{
    int q = parte / base;
    int r = parte % base;
    if (r < 0) {
        r += base;
        --q;
    }
    parte = r;
    siguiente += q;
}

} // namespace

DateTime TDtmGnLibre::Cronometro(quint8 pByCronometro, QChar pChAccion)
{
    if (pByCronometro < 1 || pByCronometro > 5)
        throw Exception(QStringLiteral("Cronómetro %1 inválido para la función Cronometro: use 1 a 5")
                            .arg(pByCronometro));
    DateTime &inicio = gDtCronometros[pByCronometro - 1];
    if (pChAccion == u'I') {
        inicio = Now();
        return inicio;
    }
    if (pChAccion == u'R')
        return Now() - inicio;
    throw Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(quint8 pByCronometro)
{
    Cronometro(pByCronometro, u'I');
}

DateTime TDtmGnLibre::GetTiempoCronometro(quint8 pByCronometro)
{
    return Cronometro(pByCronometro, u'R');
}

DateTime TDtmGnLibre::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, DateTime pTDTiempo) const
{
    quint16 h0, m0, s0, ms0;
    DecodeTime(pTDTiempo, h0, m0, s0, ms0);
    int h = h0, m = m0, s = s0, ms = ms0;
    QChar u = pChUnidad;
    if (u >= u'a' && u <= u'z')
        u = QChar(u.unicode() - (u'a' - u'A'));
    if (u == u'H')
        h += pSmCantidad;
    else if (u == u'M')
        m += pSmCantidad;
    else if (u == u'S')
        s += pSmCantidad;
    else if (u == u'L')
        ms += pSmCantidad;
    acarrear(ms, s, 1000);
    acarrear(s, m, 60);
    acarrear(m, h, 60);
    // Hours do not carry into days: 24 or more, or a borrow below midnight, is refused by the
    // platform's time encoder with its own error (a negative hour is handed over as 24).
    if (h < 0)
        h = 24;
    return EncodeTime(quint16(h), quint16(m), quint16(s), quint16(ms));
}

QString TDtmGnLibre::TimeEllapsed(DateTime pDtHorInic, DateTime pDtHorFina) const
{
    // Truncated, not rounded: 999.99 ms are no second yet.
    const long double span = ((long double)pDtHorFina - (long double)pDtHorInic) * 86400000.0L;
    const qint64 total = Trunc(span);
    const qint64 dias = total / 86400000;
    qint64 resto = total - dias * 86400000;
    const qint64 horas = resto / 3600000;
    resto -= horas * 3600000;
    const qint64 minutos = resto / 60000;
    resto -= minutos * 60000;
    const qint64 segundos = resto / 1000;
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(dias).arg(horas).arg(minutos).arg(segundos);
}
