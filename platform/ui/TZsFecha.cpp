/*
 * Turns a click into a modal calendar and keeps the outcome in two members, the text for the form
 * and the date for the next opening. Accepting updates both; cancelling resets only the text, so
 * the calendar still opens on the last accepted date.
 */
#include "platform/ui/TZsFecha.h"

#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace pramix {

TZsFecha::TZsFecha(QWidget *parent)
    : GlyphButton(parent)
{
    setText(QStringLiteral("..."));
    // First connection: the choice is made before any handler the form binds to clicked.
    connect(this, &QAbstractButton::clicked, this, &TZsFecha::elegirFecha);
}

void TZsFecha::elegirFecha()
{
    // No parent: the forms are disabled while a modal window is up.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ZsFechaCalendario"));
    dialog.setWindowTitle(toolTip().isEmpty() ? QStringLiteral("Fecha") : toolTip());
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("Calendario"));
    // m_ultima is invalid until a first date is accepted; the calendar then starts on today.
    calendar->setSelectedDate(m_ultima.isValid() ? m_ultima : QDate::currentDate());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day accepts it without the OK button.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);

    if (dialog.exec() == QDialog::Accepted) {
        m_ultima = calendar->selectedDate();
        m_texto = DateToStr(fromQDate(m_ultima));
    } else {
        m_texto = QStringLiteral("Unknown");
    }
}

} // namespace pramix
