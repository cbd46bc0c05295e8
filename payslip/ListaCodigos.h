#pragma once

#include <QString>
#include <QStringView>

// A list of one-letter codes as the parameter form builds it from its check boxes and the SQL
// text takes it: each code in single quotes, joined by a comma and a blank ('G', 'C'). A list
// can only hold the codes of its kind (payment forms G, E, D, C; payroll types N, E, A, C, P, X,
// V, D) in that form, or nothing; assigning any other text is a programming error and raises
// pramix::Exception, leaving the list as it was.
class ListaCodigos
{
public:
    enum Clase { FormasPago, TiposNomina };

    explicit ListaCodigos(Clase clase) : m_clase(clase) {}
    ListaCodigos(const ListaCodigos &) = default;
    // Keeps this list's kind: the other's text must be valid for it.
    ListaCodigos &operator=(const ListaCodigos &otra) { return *this = otra.m_texto; }
    ListaCodigos &operator=(const QString &texto);

    Clase clase() const { return m_clase; }
    const QString &texto() const { return m_texto; }
    operator const QString &() const { return m_texto; }
    bool isEmpty() const { return m_texto.isEmpty(); }
    // The list for the SQL text; raises when it holds no code.
    const QString &sql() const;

    // The codes of a kind, in check-box order.
    static QStringView codigos(Clase clase);
    static bool valida(Clase clase, QStringView texto);

    friend bool operator==(const ListaCodigos &a, QStringView b) { return QStringView(a.m_texto) == b; }
    friend bool operator==(const ListaCodigos &a, const QString &b) { return a.m_texto == b; }

private:
    Clase m_clase;
    QString m_texto;
};
