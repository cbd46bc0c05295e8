/*
 * Checks and holds a list of quoted one-letter codes meant for SQL text. Assignment stores a text
 * only after valida() has accepted it against the codes of the list's kind, and sql() refuses to
 * hand out an empty list.
 */
#include "payslip/ListaCodigos.h"

#include "platform/core/Exception.h"

namespace {

QString nombre(ListaCodigos::Clase clase)
{
    return clase == ListaCodigos::FormasPago ? QStringLiteral("formas de pago") : QStringLiteral("tipos de nómina");
}

} // namespace

QStringView ListaCodigos::codigos(Clase clase)
{
    return clase == FormasPago ? QStringView(u"GEDC") : QStringView(u"NEACPXVD");
}

// 'X' or 'X', 'Y', ... with every X a code of the kind; empty is valid too.
bool ListaCodigos::valida(Clase clase, QStringView texto)
{
    const QStringView permitidos = codigos(clase);
    qsizetype i = 0;
    // For 'G', 'C' the index goes from 0 to 3 over the first code, to 5 over the separator and to
    // 8, the end, over the second.
    while (i < texto.size()) {
        if (i > 0) {
            if (texto.mid(i, 2) != u", ")
                return false;
            i += 2;
        }
        // The length test comes first and keeps both index accesses in range; it also rejects a
        // text ending in a separator. Repeated codes pass.
        if (i + 3 > texto.size() || texto[i] != u'\'' || texto[i + 2] != u'\'' || !permitidos.contains(texto[i + 1]))
            return false;
        i += 3;
    }
    return true;
}

ListaCodigos &ListaCodigos::operator=(const QString &texto)
{
    if (!valida(m_clase, texto))
        throw pramix::Exception(QStringLiteral("Lista de %1 no válida: «%2»").arg(nombre(m_clase), texto));
    m_texto = texto;
    return *this;
}

const QString &ListaCodigos::sql() const
{
    if (m_texto.isEmpty())
        throw pramix::Exception(QStringLiteral("La lista de %1 está vacía").arg(nombre(m_clase)));
    return m_texto;
}
