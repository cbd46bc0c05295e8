#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

// A throw-away suite folder ($PRAMIX_HOME, with an empty Version/ folder) and user settings
// folder ($XDG_CONFIG_HOME) for one test.
class SuiteHomeGuard
{
public:
    SuiteHomeGuard();
    QString home() const { return m_dir.path() + QStringLiteral("/pramix"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    // Writes a file under the suite folder (a path such as "Version/textos.ini") and returns its path.
    QString writeFile(const QString &relativePath, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
    EnvironmentGuard m_home;
    EnvironmentGuard m_config;
};

} // namespace pramix::test
