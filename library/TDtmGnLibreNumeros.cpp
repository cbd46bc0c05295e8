// Numbers and text of TDtmGnLibre.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/StringUtils.h"

#include <algorithm>
#include <cmath>

using namespace pramix;

namespace {

// Ten to the power p held as a single-precision float, as the original holds it: exact for
// 0..10, the nearest single otherwise, and its error carries into the rounded result.
float potenciaSimple(int p)
{
    return float(std::pow(10.0L, (long double)p));
}

// The runtime raises on these instead of answering infinities or NaN.
[[noreturn]] void errorFlotante(const char16_t *texto)
{
    throw Exception(QString::fromUtf16(texto));
}

long double dividir(long double a, long double b)
{
    if (b == 0)
        errorFlotante(a == 0 ? u"Invalid floating point operation" : u"Floating point division by zero");
    return a / b;
}

long double parteEntera(long double x)
{
    return std::trunc(x);
}

long double parteFraccion(long double x)
{
    return x - std::trunc(x);
}

} // namespace

long double TDtmGnLibre::RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const
{
    const float f = potenciaSimple(pSmPotenciaDiez);
    if (std::isinf(f))
        errorFlotante(u"Floating point overflow");
    const long double q = dividir(pExNumero, f);
    long double r = parteEntera(q);
    // A negative quotient has a negative fraction, so it is truncated toward zero.
    if (parteFraccion(q) >= 0.5L)
        r += 1;
    return r * f;
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) const
{
    double q = double(dividir(pNumeroARedondear, pNumeroDeRedondeo));
    const double frac = q - std::trunc(q);
    // Negative quotients have no positive fraction and are left as they are.
    if (frac > 0) {
        switch (pTipoRedondeo) {
        case trNormal:
            q = std::trunc(q) + (frac >= 0.5 ? 1 : 0);
            break;
        case trPorArriba:
            q = std::trunc(q) + 1;
            break;
        case trPorAbajo:
            q = std::trunc(q);
            break;
        }
    }
    return (long double)pNumeroDeRedondeo * q;
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) const
{
    long double x = pExNumero;
    const qint64 t = Trunc(x);
    const long double c = (x - t) * 100;
    const double d = double(parteFraccion(c));
    // The thousandths, rounded with the digits after them, decide whether the hundredths go up.
    const qint64 e = Round((long double)d * 10);
    if (e >= 5)
        x = t + (parteEntera(c) + 1) / 100;
    const long double y = x * 100;
    return (parteEntera(y) + parteEntera(parteFraccion(y) * 2)) / 100;
}

long double TDtmGnLibre::FormatearFloat(const QString &pStFormato, long double pExNumero) const
{
    const QString texto = FormatFloat(pStFormato, pExNumero);
    long double valor = 0;
    if (!TryStrToFloat(texto, valor))
        StrToFloat(texto); // raises the runtime's conversion error for this text
    return valor;
}

QString TDtmGnLibre::FormatFloatDef(const QString &Format, const Variant &Value, long double Default) const
{
    if (EsNumero(Value))
        return FormatFloat(Format, (long double)Value.toDouble());
    return FormatFloat(Format, Default);
}

QString TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) const
{
    QString texto = FloatToStr(PExValFlot);
    const qsizetype coma = texto.indexOf(u',');
    if (coma >= 0)
        texto[coma] = u'.';
    return texto;
}

QString TDtmGnLibre::FormatearNumero(long double pExNumero, const QString &pStSeparador,
                                     qint16 pSmDecimales) const
{
    // The sign is written once, the integer digits are truncated, a fraction that rounds up to
    // a whole unit is carried and the decimals are always n digits: 2.7 gives 2,70, 1.05 gives
    // 1,05, 1.999 gives 2,00 and -1.25 gives -1,25.
    const bool negativo = pExNumero < 0;
    const long double ax = std::fabs(pExNumero);
    long double entero = parteEntera(ax);
    const float potencia = potenciaSimple(pSmDecimales);
    QString decimales = FormatFloat(QStringLiteral("0"), parteFraccion(ax) * potencia);
    if (decimales.toDouble() >= potencia) {
        entero += 1;
        decimales = QStringLiteral("0");
    }
    decimales = CorregirLongitud(pSmDecimales, decimales, u'D', u'0', u'D');
    QString texto = FormatFloat(QStringLiteral("0"), entero);
    const bool cero = entero == 0 && std::all_of(decimales.cbegin(), decimales.cend(),
                                                 [](QChar c) { return c == u'0'; });
    if (negativo && !cero)
        texto.prepend(u'-');
    if (!pStSeparador.isEmpty())
        texto += pStSeparador;
    return texto + decimales;
}

bool TDtmGnLibre::EsNumero(const Variant &pVrNumero) const
{
    try {
        (void)pVrNumero.toDouble();
        return true;
    } catch (...) {
        return false;
    }
}

bool TDtmGnLibre::EsFecha(const Variant &pVrFecha) const
{
    try {
        (void)pVrFecha.toDateTime();
        return true;
    } catch (const VariantConversionError &) {
        return false;
    }
}

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) const
{
    const qsizetype largo = pStCadena.size();
    if (pSmLongitud == largo)
        return pStCadena;
    if (pSmLongitud < largo) {
        if (pSmLongitud < 0)
            return QString();
        if (pChTruncamiento == u'D')
            return pStCadena.left(pSmLongitud);
        if (pChTruncamiento == u'I')
            return pStCadena.right(pSmLongitud);
        return QString();
    }
    const QString relleno(pSmLongitud - largo, pChRelleno);
    if (pChJustificacion == u'D')
        return relleno + pStCadena;
    if (pChJustificacion == u'I')
        return pStCadena + relleno;
    return QString();
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString &pStFrase) const
{
    TArrayPalabras palabras;
    QString actual;
    auto cerrar = [&] {
        if (!Trim(actual).isEmpty())
            palabras.append(actual);
        actual.clear();
    };
    for (const QChar c : pStFrase) {
        if (c == u' ')
            cerrar();
        else
            actual += c;
    }
    cerrar();
    return palabras;
}

TArrayVar TDtmGnLibre::IntersecRangNum(const Variant &pVrRango1Izq, const Variant &pVrRango1Der,
                                       const Variant &pVrRango2Izq, const Variant &pVrRango2Der) const
{
    const Variant bajo = pVrRango1Izq > pVrRango2Izq ? pVrRango1Izq : pVrRango2Izq;
    const Variant alto = pVrRango1Der < pVrRango2Der ? pVrRango1Der : pVrRango2Der;
    if (bajo <= alto)
        return {bajo, alto};
    return {Variant::null(), Variant::null()};
}
