#pragma once

// Tests run on both database engines: the engine by name in messages and in test names.

#include "db/DatabaseUrl.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pramix::db {
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace pramix::db

namespace pramix::test {

inline const char *engineName(db::Engine engine)
{
    return engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// For INSTANTIATE_TEST_SUITE_P: ".../SQLite" and ".../PostgreSQL".
inline std::string engineParamName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return engineName(info.param);
}

} // namespace pramix::test
