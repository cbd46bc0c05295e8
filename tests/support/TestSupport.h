#pragma once

// What tests of every folder share: readable QStrings in assertion messages and the message of
// an expected exception.

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace pramix::test {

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

} // namespace pramix::test
