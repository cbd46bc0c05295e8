#pragma once

#include "platform/core/FormatSettings.h"
#include "support/TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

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

using pramix::test::messageOf;

} // namespace coretest
