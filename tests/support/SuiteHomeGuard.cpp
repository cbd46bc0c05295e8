/*
 * Points the suite and user settings variables at subfolders of one temporary folder, then puts
 * the files a test asks for into the suite folder, creating missing parent folders on the way.
 */
#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pramix::test {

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

void SuiteHomeGuard::putLibrary(const QString &from, const QString &name) const
{
    QDir().mkpath(home() + QStringLiteral("/lib"));
    // QFile::copy refuses to replace an existing file, so the old one goes first.
    QFile::remove(lib(name));
    QFile::copy(from, lib(name));
}

} // namespace pramix::test
