/*
 * Writes an amount in Spanish capitals with its currency unit, cents and closing text.
 * MontoEscrito loads the texts, splits the amount into whole units and cents, and sends each
 * through DescomponerDigitos, which fills the digit buffer, and NumeroALetras, which reads it.
 * Both parts share that one buffer, so the whole units must be in words before the cents are
 * decomposed. Texts, words and buffer are single copies for the module, so two conversions must
 * not run at the same time.
 */
#include "payslip/MontoEscrito.h"

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/StringUtils.h"
#include "platform/core/SuiteFolder.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlQuery.h"

#include <QMetaProperty>
#include <QStringList>

#include <cmath>

using namespace pramix;

namespace {

// Unit-level state, one copy for the module.
QString Palabras[9][3];
// Digit characters, most significant first. A shorter number leaves older digits behind it, so
// readers must stay within the count that DescomponerDigitos returned.
char16_t Digitos[16];
QString gStUnidad;
QString gStUnidades;
QString gStCentavos;
QString gStTerminal;
QString gStFormatoCentavo;
qint16 gSmIndiceMonto = 0;

// The row is the digit less one; the columns are units, tens and hundreds. NumeroALetras forms 11
// to 19, the VEINTI forms and the hundreds with digit 1 apart from this table.
const char16_t *const kPalabras[9][3] = {
    {u"UN", u"DIEZ", u"CIEN"},
    {u"DOS", u"VEINTE", u"DOSCIENTOS"},
    {u"TRES", u"TREINTA", u"TRESCIENTOS"},
    {u"CUATRO", u"CUARENTA", u"CUATROCIENTOS"},
    {u"CINCO", u"CINCUENTA", u"QUINIENTOS"},
    {u"SEIS", u"SESENTA", u"SEISCIENTOS"},
    {u"SIETE", u"SETENTA", u"SETECIENTOS"},
    {u"OCHO", u"OCHENTA", u"OCHOCIENTOS"},
    {u"NUEVE", u"NOVENTA", u"NOVECIENTOS"},
};

// Each scale word ends in a blank because it is put directly in front of the text built so far.
const QString kMil = QStringLiteral("MIL ");
const QString kMillon = QStringLiteral("MILLON ");
const QString kMillones = QStringLiteral("MILLONES ");
const QString kBillon = QStringLiteral("BILLON ");
const QString kBillones = QStringLiteral("BILLONES ");
const QString kDe = QStringLiteral("DE ");

void llenarPalabras()
{
    for (int d = 0; d < 9; ++d)
        for (int c = 0; c < 3; ++c)
            Palabras[d][c] = QString::fromUtf16(kPalabras[d][c]);
}

// The digit at a position counted from the right (1 = units) of a number of L digits.
int digitoDesdeDerecha(int r, int L)
{
    // Positions outside the number count as 0, so grupo() may ask for incomplete or absent groups:
    // for 1234, group 2 is 1.
    return r >= 1 && r <= L ? Digitos[L - r] - u'0' : 0;
}

// Group k counted from the right (1 = units, 2 = thousands, 3 = millions, 4 = thousands of
// millions, 5 = billions), as a number from 0 to 999.
int grupo(int k, int L)
{
    return digitoDesdeDerecha(3 * k, L) * 100 + digitoDesdeDerecha(3 * k - 1, L) * 10
           + digitoDesdeDerecha(3 * k - 2, L);
}

// The scale word that follows the completion of a group of three digits.
QString finDeGrupo(int completos, int L)
{
    // The word stands to the left of the group just finished and names the scale of the next one.
    // The caller uses it only if a further digit follows.
    switch (completos) {
    case 1:
        // With 4 to 6 digits the leading digit lies in the thousands, so that group needs no test
        // for zero.
        if (L <= 6)
            return kMil;
        if (grupo(2, L) != 0)
            return kMil;
        // Thousands and units both zero: 1000000 reads UN MILLON DE, while 1000500 reads UN MILLON
        // QUINIENTOS.
        if (grupo(1, L) == 0)
            return kDe;
        return QString();
    case 2:
        if (L <= 12)
            return L == 7 && Digitos[0] == u'1' ? kMillon : kMillones;
        // Beyond a billion the millions word follows only a non-zero millions part, in the
        // singular for exactly one million.
        if (grupo(3, L) == 0 && grupo(4, L) == 0)
            return QString();
        return grupo(4, L) == 0 && grupo(3, L) == 1 ? kMillon : kMillones;
    case 3:
        if (L <= 9)
            return QString();
        // Position 10 is the units digit of the thousands of millions.
        if (digitoDesdeDerecha(10, L) != 0)
            return kMil;
        // For 11 and 12 digits the "MIL " comes right after the zero units digit of the group;
        // beyond them, one "MIL " after a non-zero thousands-of-millions group.
        if (L >= 13 && grupo(4, L) != 0)
            return kMil;
        return QString();
    case 4:
        return L == 13 && Digitos[0] == u'1' ? kBillon : kBillones;
    default:
        return QString();
    }
}

QString iniSeccion()
{
    // Index 1 gives the section MONTO; others add their number, so 0 gives MONTO0 and 2 gives
    // MONTO2.
    if (gSmIndiceMonto == 1)
        return QStringLiteral("MONTO");
    return QStringLiteral("MONTO") + QString::number(gSmIndiceMonto);
}

} // namespace

// Leaves words and texts empty. CargarTextos has to run before NumeroALetras is used again;
// MontoEscrito calls it itself.
void InicializarMontoEscrito()
{
    for (auto &fila : Palabras)
        for (auto &palabra : fila)
            palabra.clear();
    std::fill(std::begin(Digitos), std::end(Digitos), u'\0');
    gStUnidad.clear();
    gStUnidades.clear();
    gStCentavos.clear();
    gStTerminal.clear();
    gStFormatoCentavo.clear();
    gSmIndiceMonto = 0;
}

// Takes the two digits as text: "15" gives index 4, QUINCE. Anything outside "11" to "19", "10"
// included, gives an empty string.
QString NombreOnceDiecinueve(const QString &pStTexto)
{
    static const char16_t *const nombres[9] = {u"ONCE", u"DOCE", u"TRECE", u"CATORCE", u"QUINCE",
                                               u"DIECISEIS", u"DIECISIETE", u"DIECIOCHO", u"DIECINUEVE"};
    if (pStTexto.size() != 2 || pStTexto.at(0) != u'1' || pStTexto.at(1) < u'1' || pStTexto.at(1) > u'9')
        return QString();
    return QString::fromUtf16(nombres[pStTexto.at(1).unicode() - u'1']);
}

// Accepts up to 15 plain digits, so a sign or a decimal part is refused. Zero is stored as one
// digit, with a count of 1.
void DescomponerDigitos(long double pExValor, qint16 &pSmCantidad)
{
    const QString texto = FloatToStr(pExValor);
    bool soloDigitos = !texto.isEmpty();
    for (const QChar c : texto)
        soloDigitos = soloDigitos && c >= u'0' && c <= u'9';
    // From 10^15 on the general format has an exponent: refused as a text that is no integer,
    // before the buffer is touched.
    if (!soloDigitos || texto.size() > 15) {
        // Raises its own error for a text such as 12.5; the throw after it covers what it would
        // accept, such as -5.
        StrToInt(texto);
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    }
    for (qsizetype i = 0; i < texto.size(); ++i)
        Digitos[i] = texto.at(i).unicode();
    pSmCantidad = qint16(texto.size());
}

// Works from the units leftwards, putting each word in front. posicion is the place within a group
// of three, completos the number of groups finished. For 1234 it collects CUATRO, TREINTA Y and
// DOSCIENTOS, then MIL and UN, giving UN MIL DOSCIENTOS TREINTA Y CUATRO and a trailing blank.
// Zero gives an empty text.
QString NumeroALetras(qint16 pSmCantidad)
{
    const int L = pSmCantidad;
    auto digito = [](int i) { return Digitos[i - 1] - u'0'; }; // i from 1, most significant first
    QString letras;
    QString pendiente;
    int posicion = 1;
    int completos = 0;
    for (int i = L; i >= 1; --i) {
        // The scale word is added one digit late, so it appears only when the number goes on: 999
        // never gets MIL.
        letras.prepend(pendiente);
        const int d = digito(i);
        if (d != 0) {
            switch (posicion) {
            case 1:
                // A 1 in the tens turns both digits into one word, such as QUINCE for 15.
                if (i > 1 && digito(i - 1) == 1) {
                    letras.prepend(NombreOnceDiecinueve(QString(QChar(Digitos[i - 2])) + QChar(Digitos[i - 1]))
                                   + u' ');
                    // Skips the tens digit already used; with the steps at the loop's end, the
                    // next digit is treated as hundreds.
                    --i;
                    ++posicion;
                } else {
                    letras.prepend(Palabras[d - 1][0] + u' ');
                }
                break;
            case 2:
                // digito(i + 1) is the units digit to the right: 20 gives VEINTE, 24 joins VEINTI
                // to CUATRO without a blank, 34 gives TREINTA Y CUATRO.
                if (digito(i + 1) == 0)
                    letras.prepend(Palabras[d - 1][1] + u' ');
                else if (d == 2)
                    letras.prepend(QStringLiteral("VEINTI"));
                else
                    letras.prepend(Palabras[d - 1][1] + QStringLiteral(" Y "));
                break;
            default:
                // 100 is CIEN, but 105 needs CIENTO, so both lower digits are examined.
                if (d == 1)
                    letras.prepend(digito(i + 1) == 0 && digito(i + 2) == 0 ? QStringLiteral("CIEN ")
                                                                            : QStringLiteral("CIENTO  "));
                else
                    letras.prepend(Palabras[d - 1][2] + u' ');
                break;
            }
        }
        ++posicion;
        if (posicion > 3) {
            posicion = 1;
            ++completos;
            pendiente = finDeGrupo(completos, L);
        } else if (L - i + 1 == 10 && d == 0 && (L == 11 || L == 12)) {
            // L - i + 1 is the position from the right. In 20000000000 the tenth digit is 0, and
            // MIL set here gives VEINTE MIL MILLONES DE.
            pendiente = kMil;
        } else {
            pendiente.clear();
        }
    }
    return letras;
}

// The default replaces only a null; an empty stored text is returned as it is. A missing data set
// or field raises, which CargarTextos turns into its fallback.
QString LeerCampo(DataSet *pDataSet, const QString &pStCampo, const QString &pStDefecto)
{
    if (!pDataSet)
        throw Exception(QStringLiteral("DataSet No Asignado"));
    Field *campo = pDataSet->findField(pStCampo);
    if (!campo)
        throw Exception(QStringLiteral("Campo No Asignado"));
    if (campo->isNull())
        return pStDefecto;
    return campo->asString();
}

// Finds the property by name, ignoring case, and writes the text as a list of lines. Returns false
// for a null data set, an unknown name, a property of another type, a refused write or an
// exception.
bool AsignarTextoPropiedad(DataSet *pDataSet, const QString &pStPropiedad, const QString &pStTexto)
{
    if (!pDataSet)
        return false;
    try {
        const QMetaObject *meta = pDataSet->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty propiedad = meta->property(i);
            if (QString::fromLatin1(propiedad.name()).compare(pStPropiedad, Qt::CaseInsensitive) != 0)
                continue;
            if (propiedad.metaType() != QMetaType::fromType<QStringList>())
                return false;
            QString texto = pStTexto;
            // The pair is replaced first; otherwise each CR LF would become two line breaks.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            QStringList lineas = texto.split(u'\n');
            // A final line break ends the last line and does not start an empty one.
            if (texto.endsWith(u'\n'))
                lineas.removeLast();
            return propiedad.write(pDataSet, QVariant::fromValue(lineas));
        }
    } catch (...) {
    }
    return false;
}

// Reads the texts from the company's row, or from textos.ini when anything on that path raises, a
// null data set included. Without the ini file the texts keep the values they had. The number
// words are filled in either case.
void CargarTextos(int pInEmpresa, DataSet *pDataSet)
{
    try {
        if (!pDataSet)
            throw Exception(QStringLiteral("DataSet No Asignado"));
        pDataSet->close();
        const QString sql =
            QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ")
            + QString::number(pInEmpresa);
        if (auto *cds = qobject_cast<ClientDataSet *>(pDataSet))
            cds->setCommandText(sql);
        else if (auto *query = qobject_cast<SqlQuery *>(pDataSet))
            query->sql().setText(sql);
        else
            AsignarTextoPropiedad(pDataSet, QStringLiteral("SQL"), sql);
        pDataSet->open();
        gStUnidad = LeerCampo(pDataSet, QStringLiteral("UNI_DADE"), QStringLiteral("PESO"));
        gStUnidades = LeerCampo(pDataSet, QStringLiteral("UNI_DADS"), QStringLiteral("PESOS"));
        gStCentavos = LeerCampo(pDataSet, QStringLiteral("CEN_TAVO"), QStringLiteral("CENTAVOS"));
        gStTerminal = LeerCampo(pDataSet, QStringLiteral("TER_MINA"), QStringLiteral("MCTE"));
        gStFormatoCentavo = LeerCampo(pDataSet, QStringLiteral("FOR_CTVO"), QStringLiteral("$U"));
    } catch (...) {
        // Replaces all five texts, so none read from the row before the failure is mixed with
        // those of the file.
        const IniFile ini(SuiteFolder::versionFile(QStringLiteral("textos.ini")));
        if (ini.exists()) {
            const QString seccion = iniSeccion();
            gStUnidad = ini.readString(seccion, QStringLiteral("unidad"), QStringLiteral("PESO"));
            gStUnidades = ini.readString(seccion, QStringLiteral("unidades"), QStringLiteral("PESOS"));
            gStCentavos = ini.readString(seccion, QStringLiteral("Centavos"), QStringLiteral("CENTAVOS"));
            gStTerminal = ini.readString(seccion, QStringLiteral("terminal"), QStringLiteral("MCTE"));
            gStFormatoCentavo = ini.readString(seccion, QStringLiteral("formato_centavo"), QStringLiteral("$U"));
        }
    }
    llenarPalabras();
}

QString MontoEscrito(long double Valor)
{
    // The null data set leads straight to textos.ini, so where that file exists its texts replace
    // those loaded earlier.
    CargarTextos(0, nullptr);
    // Handled apart because NumeroALetras gives no words for zero.
    if (Valor == 0)
        return QStringLiteral("CERO ") + gStUnidades + u' ' + gStTerminal;
    QString signo;
    // The sign is kept as a word, since DescomponerDigitos refuses a minus.
    if (Valor < 0) {
        signo = QStringLiteral("MENOS ");
        Valor = -Valor;
    }
    long double entero = std::trunc(Valor);
    // Ties to even, in extended precision on the value as received: 10.125 gives 12 cents.
    qint64 centavos = Round((Valor - entero) * 100);
    // A fraction that rounds to a whole unit is carried: 5.999 is SEIS PESOS, not CINCO PESOS
    // CON CIEN CENTAVOS.
    if (centavos >= 100) {
        entero += 1;
        centavos -= 100;
    }
    qint16 cantidad = 0;
    DescomponerDigitos(entero, cantidad);
    // Taken now, because the next call overwrites the digits with those of the cents.
    const QString letras = NumeroALetras(cantidad);
    DescomponerDigitos((long double)centavos, cantidad);
    QString textoCentavos;
    if (centavos > 0) {
        // Exactly "$U" asks for the cents in words; other formats show them as a figure.
        if (gStFormatoCentavo == u"$U") {
            textoCentavos = QStringLiteral("CON ") + NumeroALetras(cantidad) + gStCentavos + u' ';
        } else {
            // The figure takes the place of the first U: "U/100" with 25 cents gives CON 25/100
            // before the cents text.
            const qsizetype u = gStFormatoCentavo.indexOf(u'U');
            if (u < 0) {
                textoCentavos = QStringLiteral("CON ") + QString::number(centavos) + gStCentavos + u' ';
            } else {
                // The format keeps "%s" in place of the "U" until the texts are loaded again.
                gStFormatoCentavo.replace(u, 1, QStringLiteral("%s"));
                textoCentavos = QStringLiteral("CON ") + Format(gStFormatoCentavo, {Variant(QString::number(centavos))})
                                + u' ' + gStCentavos + u' ';
            }
        }
    }
    // letras already ends in a blank, so none is added after it. textoCentavos is empty when there
    // are no cents.
    return signo + letras + gStUnidades + u' ' + textoCentavos + u' ' + gStTerminal + QStringLiteral(" *****");
}
