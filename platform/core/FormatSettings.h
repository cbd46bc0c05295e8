#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace pramix {

// The separators, patterns and names that formatting and parsing use. There is one
// process-wide set (formatSettings()), read from the system locale on first use and changed at
// run time by whoever needs to (the login sets the short date format for the whole process).
// In the patterns "/" stands for dateSeparator and ":" for timeSeparator.
struct FormatSettings
{
    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;
    QChar thousandSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    QStringList shortMonthNames;   // 12, January first
    QStringList longMonthNames;
    QStringList shortDayNames;     // 7, Sunday first
    QStringList longDayNames;
    // Two-digit years read as within this many years before the current one, or after it.
    int twoDigitYearCenturyWindow = 50;

    // The set for a locale; "C" and "POSIX" give day-month-year dates with English names.
    static FormatSettings fromLocale(const QLocale &locale);
    // The set for the locale named by LC_ALL, else LANG (as the C library picks it).
    static FormatSettings fromEnvironment();
};

// The process-wide set. Not locked: everything runs on the user-interface thread.
FormatSettings &formatSettings();

// Saves the process-wide set and puts it back when it goes out of scope, so that a test can
// change it without leaking into the next one.
class FormatSettingsGuard
{
public:
    FormatSettingsGuard();
    explicit FormatSettingsGuard(const FormatSettings &replacement);
    ~FormatSettingsGuard();
    FormatSettingsGuard(const FormatSettingsGuard &) = delete;
    FormatSettingsGuard &operator=(const FormatSettingsGuard &) = delete;

private:
    FormatSettings m_saved;
};

} // namespace pramix
