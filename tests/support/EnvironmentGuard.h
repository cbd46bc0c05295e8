#pragma once

#include <QString>

#include <optional>
#include <string>

namespace pramix::test {

// Sets (or, with a null value, removes) one environment variable for a scope.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const char *value);
    EnvironmentGuard(const char *name, const QString &value);
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace pramix::test
