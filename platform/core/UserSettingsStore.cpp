/*
 * Keeps string values in one ini file, grouped by a key that has to be opened first. openKey()
 * stores the normalised key in m_current, and the value calls fetch it through requireKey(), which
 * throws when it is empty. Each access builds a new IniFile from m_fileName, so no file contents
 * are held between calls. Writers call prepareFile() beforehand and set the owner-only permissions
 * again afterwards.
 */
#include "platform/core/UserSettingsStore.h"

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pramix {

namespace {

QString normalKey(const QString &key)
{
    // Turns "\Software\Pramix\" into "Software\Pramix"; a key of nothing but backslashes becomes
    // empty, which the callers refuse.
    QString k = key.trimmed();
    while (k.startsWith(QLatin1Char('\\')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('\\')))
        k.chop(1);
    return k;
}

} // namespace

UserSettingsStore::UserSettingsStore() : m_fileName(defaultFileName()) {}

UserSettingsStore::UserSettingsStore(const QString &fileName) : m_fileName(fileName) {}

QString UserSettingsStore::defaultFileName()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since it would make the location depend on the
    // working directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/pramix/hkcu.ini");
}

void UserSettingsStore::prepareFile() const
{
    const QString dir = QFileInfo(m_fileName).absolutePath();
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            throw InOutError(QStringLiteral("Unable to write to %1").arg(m_fileName));
        // Applies to a folder made here; one that already existed keeps its permissions.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!QFileInfo::exists(m_fileName)) {
        QFile f(m_fileName);
        if (!f.open(QIODevice::WriteOnly))
            throw InOutError(QStringLiteral("Unable to write to %1").arg(m_fileName), f.error());
    }
    // Runs before the caller writes a value, so a file just created empty is restricted by the
    // time it gets contents.
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool UserSettingsStore::keyExists(const QString &key) const
{
    const QString k = normalKey(key);
    return !k.isEmpty() && IniFile(m_fileName).sectionExists(k);
}

bool UserSettingsStore::createKey(const QString &key)
{
    const QString k = normalKey(key);
    if (k.isEmpty())
        return false;
    prepareFile();
    IniFile(m_fileName).addSection(k);
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool UserSettingsStore::openKey(const QString &key, bool canCreate)
{
    m_current.clear();
    const QString k = normalKey(key);
    if (k.isEmpty())
        return false;
    // createKey() is reached when the key is missing and canCreate is true. m_current was cleared
    // above, so a refusal leaves no key open.
    if (!keyExists(k) && !(canCreate && createKey(k)))
        return false;
    m_current = k;
    return true;
}

void UserSettingsStore::closeKey()
{
    m_current.clear();
}

const QString &UserSettingsStore::requireKey() const
{
    if (m_current.isEmpty())
        throw Exception(QStringLiteral("No key is open"));
    return m_current;
}

bool UserSettingsStore::valueExists(const QString &name) const
{
    return IniFile(m_fileName).valueExists(requireKey(), name);
}

QString UserSettingsStore::readString(const QString &name) const
{
    return IniFile(m_fileName).readString(requireKey(), name, QString());
}

void UserSettingsStore::writeString(const QString &name, const QString &value)
{
    // Checked first, so a call with no open key throws before prepareFile() can create anything.
    const QString &key = requireKey();
    prepareFile();
    IniFile(m_fileName).writeString(key, name, value);
    // The file was replaced: keep it private.
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace pramix
