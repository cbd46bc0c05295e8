#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Exception.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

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

} // namespace librarytest
