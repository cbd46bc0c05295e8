#pragma once

#include <QString>
#include <QStringView>

// The data source of the concept rows, written into SQL text as a table name: it can only hold
// "nm_preno" (pre-payroll), "nm_acumu" (posted payroll) or nothing (before the first "Datos").
// Assigning any other text is a programming error and raises pramix::Exception.
class TablaNomina
{
public:
    TablaNomina() = default;
    TablaNomina(const QString &texto) { *this = texto; }
    TablaNomina &operator=(const QString &texto);

    const QString &texto() const { return m_texto; }
    operator const QString &() const { return m_texto; }
    bool isEmpty() const { return m_texto.isEmpty(); }
    // The name for the SQL text; raises when no table was chosen.
    const QString &sql() const;

    static bool valida(QStringView texto);

    friend bool operator==(const TablaNomina &a, QStringView b) { return QStringView(a.m_texto) == b; }
    friend bool operator==(const TablaNomina &a, const QString &b) { return a.m_texto == b; }

private:
    QString m_texto;
};
