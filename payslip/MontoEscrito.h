#pragma once

#include <QString>

namespace pramix {
class DataSet;
}

// An amount of money in upper-case Spanish words, as the payslip prints it under the net pay:
// «UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  MCTE *****». The currency, cents and closing
// words and the cents format come from section [MONTO0] of the suite's textos.ini, read on every
// call; the number words are fixed. The routines share unit-level state (the texts, the word
// table and the digit buffer), so they are not reentrant: call them on the user-interface thread.

// The amount in words. An integer part of 10^15 or more raises ConversionError.
QString MontoEscrito(long double Valor);

// Loads the texts: from the company table through pDataSet when one is given (GN_EMPRE of the
// company), else, or when that fails in any way, from textos.ini when the file exists; without
// the file the texts keep what they hold. Fills the word table in every case.
void CargarTextos(int pInEmpresa, pramix::DataSet *pDataSet);

// The words of digits 1 to pSmCantidad of the digit buffer, each followed by a blank.
QString NumeroALetras(qint16 pSmCantidad);

// Writes the decimal digits of a whole value below 10^15 into the digit buffer and gives their
// count; larger values raise ConversionError before anything is written.
void DescomponerDigitos(long double pExValor, qint16 &pSmCantidad);

// "ONCE" to "DIECINUEVE" for the texts «11» to «19»; empty for any other text.
QString NombreOnceDiecinueve(const QString &pStTexto);

// The field of the current row as text, or pStDefecto when it is null or there is no row.
// Raises "DataSet No Asignado" without a dataset and "Campo No Asignado" for a missing field.
QString LeerCampo(pramix::DataSet *pDataSet, const QString &pStCampo, const QString &pStDefecto);

// Replaces the whole text of the dataset's string-list property of that name (a QStringList
// property, found without regard to case). False when there is none or anything fails.
bool AsignarTextoPropiedad(pramix::DataSet *pDataSet, const QString &pStPropiedad, const QString &pStTexto);

// The unit's state as the module has it when loaded: every text empty.
void InicializarMontoEscrito();
