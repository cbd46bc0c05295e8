/*
 * Scans the text once with a single index: each turn takes one quoted or plain entry, then skips
 * blanks and at most one comma, so a,,b gives a, an empty entry and b.
 */
#include "frame/TextoComas.h"

namespace {

// Blanks and control characters; a NUL ends the text.
bool esBlanco(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

} // namespace

QStringList LeerTextoComas(const QString &Texto)
{
    const qsizetype fin = Texto.indexOf(QChar(0)) >= 0 ? Texto.indexOf(QChar(0)) : Texto.size();
    // Reading past the end yields NUL, so the look-ahead at p + 1 needs no check of its own.
    auto en = [&](qsizetype i) { return i < fin ? Texto[i] : QChar(0); };
    QStringList lista;
    qsizetype p = 0;
    while (p < fin && esBlanco(en(p)))
        ++p;
    while (p < fin) {
        QString entrada;
        if (en(p) == u'"') {
            // A quote that is never closed takes the rest of the text.
            ++p;
            while (p < fin) {
                if (en(p) == u'"') {
                    if (en(p + 1) != u'"') {
                        ++p;
                        break;
                    }
                    ++p;
                }
                entrada += en(p);
                ++p;
            }
        } else {
            const qsizetype inicio = p;
            while (p < fin && !esBlanco(en(p)) && en(p) != u',')
                ++p;
            entrada = Texto.mid(inicio, p - inicio);
        }
        lista.append(entrada);
        while (p < fin && esBlanco(en(p)))
            ++p;
        if (en(p) == u',') {
            // A comma in the last position has no entry after it to be read, so the empty one is
            // added here.
            if (p + 1 >= fin)
                lista.append(QString());
            do
                ++p;
            while (p < fin && esBlanco(en(p)));
        }
    }
    return lista;
}
