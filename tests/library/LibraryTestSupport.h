#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"
#include "support/TestSupport.h"

#include <QString>

#include <gtest/gtest.h>

namespace librarytest {

inline pramix::DateTime ymd(int y, int m, int d)
{
    return pramix::EncodeDate(quint16(y), quint16(m), quint16(d));
}

inline pramix::DateTime hms(int h, int n, int s = 0, int ms = 0)
{
    return pramix::EncodeTime(quint16(h), quint16(n), quint16(s), quint16(ms));
}

// A date-time as text, so that a failing comparison says which moment it got.
inline QString show(pramix::DateTime value)
{
    return pramix::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), value);
}

using pramix::test::messageOf;

} // namespace librarytest
