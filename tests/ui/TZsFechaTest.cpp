/*
 * Tests the date button TZsFecha: a click opens a modal calendar, and TextoFecha() then gives the
 * chosen date in the short date format, or "Unknown" when there is none. Each click needs
 * answerCalendar() called first, since the click does not return until the calendar closes.
 */
#include "platform/core/FormatSettings.h"
#include "platform/ui/TZsFecha.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using pramix::TZsFecha;

namespace {

// Answers the next calendar: picks `date`, or cancels when it is invalid.
void answerCalendar(QDate date)
{
    // The date is captured by value because this function returns before the timer fires.
    QTimer::singleShot(0, [date] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!date.isValid()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QCalendarWidget *>()->setSelectedDate(date);
        dialog->accept();
    });
}

} // namespace

TEST(TZsFecha, ClickChoosesADateInTheShortDateFormatOrUnknown)
{
    pramix::FormatSettingsGuard guard;
    pramix::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    pramix::formatSettings().dateSeparator = QLatin1Char('/');

    TZsFecha picker;
    EXPECT_EQ(picker.TextoFecha(), QStringLiteral("Unknown"));
    QString seenByHandler;
    QObject::connect(&picker, &QAbstractButton::clicked, [&] { seenByHandler = picker.TextoFecha(); });

    answerCalendar(QDate(2024, 7, 5));
    picker.click();
    EXPECT_EQ(picker.TextoFecha(), QStringLiteral("05/07/2024"));
    EXPECT_EQ(seenByHandler, QStringLiteral("05/07/2024")) << "handlers run after the choice";

    // Changed after the picker was built, so the format cannot be fixed at construction.
    pramix::formatSettings().shortDateFormat = QStringLiteral("yyyy-mm-dd");
    pramix::formatSettings().dateSeparator = QLatin1Char('-');
    answerCalendar(QDate(2024, 12, 31));
    picker.click();
    EXPECT_EQ(picker.TextoFecha(), QStringLiteral("2024-12-31"));

    // Cancelling discards the earlier date instead of keeping it, and the clicked handler still
    // runs and sees "Unknown".
    answerCalendar(QDate());
    picker.click();
    EXPECT_EQ(picker.TextoFecha(), QStringLiteral("Unknown"));
    EXPECT_EQ(seenByHandler, QStringLiteral("Unknown"));
}
