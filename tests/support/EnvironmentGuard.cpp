/*
 * Saves one environment variable, changes it, and on destruction restores the old value or removes
 * the variable, so overlapping guards must end in reverse order.
 */
#include "support/EnvironmentGuard.h"

#include <cstdlib>

namespace pramix::test {

EnvironmentGuard::EnvironmentGuard(const char *name, const char *value) : m_name(name)
{
    // An unset variable leaves m_old without a value, which is distinct from an empty one.
    if (const char *old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

EnvironmentGuard::EnvironmentGuard(const char *name, const QString &value)
    : EnvironmentGuard(name, value.toLocal8Bit().constData())
{
}

EnvironmentGuard::~EnvironmentGuard()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace pramix::test
