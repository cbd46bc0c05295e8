#pragma once

#include "support/EnvironmentGuard.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace pramix::test {

// A throw-away suite folder ($PRAMIX_HOME, with an empty Version/ folder) and user settings
// folder ($XDG_CONFIG_HOME) for one test.
class SuiteHomeGuard
{
public:
    SuiteHomeGuard();
    QString home() const { return m_dir.path() + QStringLiteral("/pramix"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    // Paths of a file in the suite's Version/ and lib/ folders.
    QString version(const QString &name) const { return home() + QStringLiteral("/Version/") + name; }
    QString lib(const QString &name) const { return home() + QStringLiteral("/lib/") + name; }
    // Writes a file under the suite folder (a path such as "Version/textos.ini") and returns its path.
    QString writeFile(const QString &relativePath, const QByteArray &content) const;
    // Copies a library into the suite's lib/ folder under `name`, replacing one there.
    void putLibrary(const QString &from, const QString &name) const;

private:
    QTemporaryDir m_dir;
    EnvironmentGuard m_home;
    EnvironmentGuard m_config;
};

} // namespace pramix::test
