/*
 * Keeps the payroll table name within a fixed set: assignment filters what goes in, and sql()
 * refuses to hand out an empty one.
 */
#include "payslip/TablaNomina.h"

#include "platform/core/Exception.h"

bool TablaNomina::valida(QStringView texto)
{
    // The match is case-sensitive, so "NM_PRENO" is refused.
    return texto.isEmpty() || texto == u"nm_preno" || texto == u"nm_acumu";
}

TablaNomina &TablaNomina::operator=(const QString &texto)
{
    // Checked before storing, so a refused text leaves the earlier table in place.
    if (!valida(texto))
        throw pramix::Exception(
            QStringLiteral("Tabla de datos no válida: «%1» (solo nm_preno o nm_acumu)").arg(texto));
    m_texto = texto;
    return *this;
}

const QString &TablaNomina::sql() const
{
    if (m_texto.isEmpty())
        throw pramix::Exception(QStringLiteral("No se ha asignado la tabla de datos (nm_preno o nm_acumu)"));
    return m_texto;
}
