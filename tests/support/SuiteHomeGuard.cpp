#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace pramix::test {

EnvironmentGuard::EnvironmentGuard(const char *name, const char *value) : m_name(name)
{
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

SuiteHomeGuard::SuiteHomeGuard()
    : m_home("PRAMIX_HOME", m_dir.path() + QStringLiteral("/pramix")),
      m_config("XDG_CONFIG_HOME", m_dir.path() + QStringLiteral("/config"))
{
    QDir().mkpath(home() + QStringLiteral("/Version"));
}

QString SuiteHomeGuard::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString path = home() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return path;
}

} // namespace pramix::test
