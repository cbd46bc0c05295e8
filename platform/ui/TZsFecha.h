#pragma once

#include <QDate>
#include "platform/ui/GlyphButton.h"

namespace pramix {

// The date picker button: a click shows a calendar; TextoFecha then holds the chosen date as
// text in the short date format in force, or "Unknown" when none was chosen. The button's own
// clicked handlers run after the choice, so they read the new TextoFecha.
class TZsFecha : public GlyphButton {
    Q_OBJECT
public:
    explicit TZsFecha(QWidget *parent = nullptr);

    QString TextoFecha() const { return m_texto; }

private:
    void elegirFecha();

    QString m_texto = QStringLiteral("Unknown");
    QDate m_ultima;
};

} // namespace pramix
