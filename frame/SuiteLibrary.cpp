/*
 * Finds a suite library by trying two folders in order and returning the first path that exists.
 */
#include "frame/SuiteLibrary.h"

#include "platform/ui/Application.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

QString ubicarLibreriaSuite(const QString &fileName)
{
    QString home = qEnvironmentVariable("PRAMIX_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.pramix");
    QStringList dirs{home + QStringLiteral("/lib")};
    Dl_info info{};
    // The address of a function inside the shared runtime leads dladdr to that library's own file,
    // hence its folder.
    if (dladdr(reinterpret_cast<void *>(&pramix::Application::instance), &info) && info.dli_fname)
        dirs.append(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}
