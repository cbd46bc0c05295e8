/*
 * Turns suite-relative names, Windows paths and library names into real paths below one root
 * folder. The root comes from home(), and lookups below it run through resolveCaseInsensitive(),
 * which walks the path part by part and asks matchEntry() how each name is spelled on disk.
 * Nothing is cached, so a change of PRAMIX_HOME or of the folder's contents shows up in the next
 * call.
 */
#include "platform/core/SuiteFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

namespace pramix {

namespace {

// Finds the entry of dir named `part`, preferring the exact spelling.
QString matchEntry(const QString &dir, const QString &part)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + part))
        return part;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                        | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    // When several spellings differ just in case, the first in name order wins.
    for (const QString &e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

QString platformLibraryFolder()
{
    Dl_info info{};
    // Asks the dynamic linker which loaded object contains home(); that object need not be the
    // program itself.
    if (dladdr(reinterpret_cast<void *>(&SuiteFolder::home), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

} // namespace

QString SuiteFolder::home()
{
    const QString env = qEnvironmentVariable("PRAMIX_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.pramix");
}

QString SuiteFolder::resolveCaseInsensitive(const QString &base, const QString &relative)
{
    QString path = base;
    bool resolving = true;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString name = part;
        if (resolving) {
            const QString found = matchEntry(path, part);
            // Below a missing part nothing can exist, so the rest is appended as given without
            // further disk reads. With /s/Version on disk, "version/New/a.ini" under /s gives
            // /s/Version/New/a.ini.
            if (found.isEmpty())
                resolving = false;
            else
                name = found;
        }
        path += QLatin1Char('/') + name;
    }
    return path;
}

QString SuiteFolder::versionFolder()
{
    return resolveCaseInsensitive(home(), QStringLiteral("Version"));
}

QString SuiteFolder::versionFile(const QString &name)
{
    return resolveCaseInsensitive(home(), QStringLiteral("Version/") + name);
}

QString SuiteFolder::mapPath(const QString &windowsPath)
{
    static const QRegularExpression suiteRoot(QStringLiteral("^(?:[A-Za-z]:)?[\\\\/]pramix(?:[\\\\/]|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = suiteRoot.match(windowsPath);
    // A path that starts with "/" and has no backslash is already a native one, so "/pramix/x"
    // comes back as it is although the pattern matches it.
    if (!m.hasMatch() || (windowsPath.startsWith(QLatin1Char('/')) && !windowsPath.contains(QLatin1Char('\\'))))
        return windowsPath;
    // For "c:\pramix\version\textos.ini" the match covers the 10 characters "c:\pramix\" and
    // leaves "version\textos.ini".
    QString rest = windowsPath.mid(m.capturedLength());
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return resolveCaseInsensitive(home(), rest);
}

QString SuiteFolder::libraryPath(const QString &name)
{
    QString base = name;
    // The .dll ending is matched in any case, .so and lib exactly as written.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.endsWith(QLatin1String(".so")))
        base.chop(3);
    if (base.startsWith(QLatin1String("lib")))
        base.remove(0, 3);
    const QString file = QStringLiteral("lib") + base + QStringLiteral(".so");
    const QString inSuite = resolveCaseInsensitive(home(), QStringLiteral("lib/") + file);
    if (QFileInfo(inSuite).isFile())
        return inSuite;
    const QString folder = platformLibraryFolder();
    if (!folder.isEmpty() && QFileInfo(folder + QLatin1Char('/') + file).isFile())
        return folder + QLatin1Char('/') + file;
    return QString();
}

} // namespace pramix
