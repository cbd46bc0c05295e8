/*
 * Builds the settings for formatting and parsing from a locale and holds the one set the process
 * shares. The locale name comes from the environment, Qt supplies its names, separators and
 * patterns, and convertQtPattern rewrites the patterns in the letters that FormatDateTime reads.
 * formatSettings() does this on its first call and then hands out the same object by reference. A
 * guard copies that object and writes the copy back at the end, so guards must end in the reverse
 * order of their creation, as nested scopes do.
 */
#include "platform/core/FormatSettings.h"

#include <cstdlib>

namespace pramix {

namespace {

// Qt's date and time patterns in this runtime's letters, with the locale's separators
// replaced by the "/" and ":" placeholders.
QString convertQtPattern(const QString &qt, QChar dateSep, QChar timeSep, bool twelveHour)
{
    // With "." as the date separator, "dd.MM.yy" becomes "dd/mm/yyyy".
    QString out;
    const int n = int(qt.size());
    for (int i = 0; i < n;) {
        const QChar c = qt.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; '' inside or alone is a quote character.
            int j = i + 1;
            QString lit;
            while (j < n) {
                if (qt.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && qt.at(j + 1) == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += qt.at(j++);
            }
            // Double quotes are used because FormatDateTime has no escape for a quote inside
            // quotes of its own kind.
            if (i + 1 < n && qt.at(i + 1) == QLatin1Char('\'') && lit.isEmpty())
                out += QStringLiteral("\"'\"");
            else
                out += QLatin1Char('"') + lit + QLatin1Char('"');
            // j stands on the closing quote, or at n if there is none, which ends the loop.
            i = j + 1;
            continue;
        }
        // Runs are compared with case, because Qt's "M" is a month and "m" is minutes.
        int run = 1;
        while (i + run < n && qt.at(i + run) == c)
            ++run;
        const QString rep(run, c);
        switch (c.unicode()) {
        case 'd':
            // Capped at four, since five or six "d" would name a whole date format in this
            // runtime.
            out += QString(qMin(run, 4), QLatin1Char('d'));
            break;
        case 'M':
            out += QString(qMin(run, 4), QLatin1Char('m'));
            break;
        case 'y':
            // Dates are read and shown with four-digit years, as desktop settings usually do.
            out += QStringLiteral("yyyy");
            break;
        case 'h':
        case 'H':
            // Both letters give "h": the 12-hour clock is chosen by the "ampm" marker, not by the
            // hour letter.
            out += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h");
            break;
        case 'm':
            // Minutes become "n", which means minutes wherever it stands, while "m" does so only
            // after an hour.
            out += run >= 2 ? QStringLiteral("nn") : QStringLiteral("n");
            break;
        case 's':
            out += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
            break;
        case 'z':
            out += run >= 2 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case 'A':
        case 'a':
            // "AP" and "ap" are one marker, as is a lone "A" or "a".
            if (i + run < n && (qt.at(i + run) == QLatin1Char('P') || qt.at(i + run) == QLatin1Char('p')))
                ++run;
            // Without the 12-hour clock the marker is dropped, and FormatDateTime then shows hours
            // from 0 to 23.
            if (twelveHour)
                out += QStringLiteral("ampm");
            break;
        case 't':
            break; // time zone: not kept
        default:
            // A null separator means that the caller wants no placeholder of that kind, as for the
            // long date.
            if (c == dateSep && !dateSep.isNull())
                out += QString(run, QLatin1Char('/'));
            else if (c == timeSep && !timeSep.isNull())
                out += QString(run, QLatin1Char(':'));
            else
                out += rep;
        }
        i += run;
    }
    // A dropped marker or time zone can leave a blank at either end.
    return out.trimmed();
}

// The first character outside quotes that is neither a letter nor a blank, so "d.M.yyyy" gives
// ".". A null result tells the caller to use its default.
QChar firstSeparator(const QString &pattern)
{
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && c != QLatin1Char(' '))
            return c;
    }
    return QChar();
}

QString localeNameFromEnvironment()
{
    // The order matters: LC_ALL overrides LANG. A variable that is set but empty counts as not
    // set.
    for (const char *var : {"LC_ALL", "LANG"}) {
        const char *value = std::getenv(var);
        if (value && *value)
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    FormatSettings fs;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const bool neutral = locale.language() == QLocale::C;
    // The "C" locale takes its names from US English, but its patterns are the fixed ones below.
    const QLocale &names = neutral ? english : locale;
    for (int m = 1; m <= 12; ++m) {
        fs.shortMonthNames << names.monthName(m, QLocale::ShortFormat);
        fs.longMonthNames << names.monthName(m, QLocale::LongFormat);
    }
    // Qt counts Monday as 1 and Sunday as 7; the lists start on Sunday.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {
        fs.shortDayNames << names.dayName(d, QLocale::ShortFormat);
        fs.longDayNames << names.dayName(d, QLocale::LongFormat);
    }
    if (neutral) {
        fs.dateSeparator = QLatin1Char('/');
        fs.timeSeparator = QLatin1Char(':');
        fs.decimalSeparator = QLatin1Char('.');
        fs.thousandSeparator = QLatin1Char(',');
        fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        fs.longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
        fs.shortTimeFormat = QStringLiteral("hh:nn");
        fs.longTimeFormat = QStringLiteral("hh:nn:ss");
        fs.timeAMString = QStringLiteral("AM");
        fs.timePMString = QStringLiteral("PM");
        return fs;
    }
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // The separators must be known before the patterns are converted, because conversion replaces
    // them with placeholders.
    fs.dateSeparator = firstSeparator(shortDate);
    if (fs.dateSeparator.isNull())
        fs.dateSeparator = QLatin1Char('/');
    fs.timeSeparator = firstSeparator(longTime);
    if (fs.timeSeparator.isNull())
        fs.timeSeparator = QLatin1Char(':');
    const QString dp = locale.decimalPoint();
    const QString gs = locale.groupSeparator();
    // Only the first character is kept, as the setting holds just one.
    fs.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
    fs.thousandSeparator = gs.isEmpty() ? QLatin1Char(',') : gs.at(0);
    // Taken from the long pattern and applied to both time patterns, so that they agree on the
    // clock.
    const bool twelveHour = longTime.contains(QLatin1Char('A'), Qt::CaseInsensitive);
    fs.shortDateFormat = convertQtPattern(shortDate, fs.dateSeparator, fs.timeSeparator, false);
    fs.longDateFormat = convertQtPattern(locale.dateFormat(QLocale::LongFormat), QChar(), QChar(), false);
    fs.longTimeFormat = convertQtPattern(longTime, QChar(), fs.timeSeparator, twelveHour);
    fs.shortTimeFormat = convertQtPattern(shortTime, QChar(), fs.timeSeparator, twelveHour);
    fs.timeAMString = locale.amText();
    fs.timePMString = locale.pmText();
    return fs;
}

FormatSettings FormatSettings::fromEnvironment()
{
    QString name = localeNameFromEnvironment();
    // Cuts the encoding and the modifier: "pt_BR.UTF-8" becomes "pt_BR" and "de_DE@euro" becomes
    // "de_DE". "C.UTF-8" becomes "C" and so takes the neutral branch.
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return fromLocale(QLocale::c());
    return fromLocale(QLocale(name));
}

FormatSettings &formatSettings()
{
    // Built once, so later changes of the environment have no effect.
    static FormatSettings settings = FormatSettings::fromEnvironment();
    return settings;
}

// Changes nothing yet; the caller may edit the set freely until the guard ends.
FormatSettingsGuard::FormatSettingsGuard() : m_saved(formatSettings()) {}

// The old set is copied in the initializer, before the body overwrites it.
FormatSettingsGuard::FormatSettingsGuard(const FormatSettings &replacement) : m_saved(formatSettings())
{
    formatSettings() = replacement;
}

FormatSettingsGuard::~FormatSettingsGuard()
{
    // Restores the whole set, so any change made during the guard's life is lost, whoever made it.
    formatSettings() = m_saved;
}

} // namespace pramix
