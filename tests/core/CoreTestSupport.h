#pragma once

#include "platform/core/FormatSettings.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace coretest {

// Day-month-year settings with point decimals and comma grouping and English names, so that
// a test states only what it changes.
inline pramix::FormatSettings plainSettings()
{
    pramix::FormatSettings fs = pramix::FormatSettings::fromLocale(QLocale::c());
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    fs.shortTimeFormat = QStringLiteral("hh:nn");
    return fs;
}

inline pramix::FormatSettings colombianSettings()
{
    return pramix::FormatSettings::fromLocale(QLocale(QStringLiteral("es_CO")));
}

// Runs f and returns the message of the exception of type E it raises; fails when it raises none.
template <typename E, typename F>
QString messageOf(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return e.message();
    }
    ADD_FAILURE() << "no exception raised";
    return QString();
}

} // namespace coretest
