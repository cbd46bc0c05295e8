#pragma once

#include <QString>

namespace pramix {

// Where the suite keeps its files on this machine: $PRAMIX_HOME (default ~/.pramix), whose
// Version/ folder holds textos.ini and help.ini and whose lib/ folder may hold the suite's
// libraries. Names in it are found without regard to letter case, as on the original system.
class SuiteFolder
{
public:
    static QString home();
    // The Version folder (its name matched without regard to case).
    static QString versionFolder();
    // A file of the Version folder: the existing file whose name matches without regard to
    // case, else the path with the name as given (for messages and for creating it).
    static QString versionFile(const QString &name);
    // The real path of a Windows path under the suite's folder, such as
    // "c:\pramix\version\textos.ini"; each part is matched without regard to case. Any other
    // path comes back unchanged.
    static QString mapPath(const QString &windowsPath);
    // The suite library of that name ("ZOpParams", "ZOpParams.dll" or "libZOpParams.so"):
    // $PRAMIX_HOME/lib/libZOpParams.so, else the one next to the platform library; empty when
    // neither exists.
    static QString libraryPath(const QString &name);

    // Resolves `relative` (parts separated by "/") under `base`, matching each existing part
    // without regard to case; parts that do not exist are kept as given.
    static QString resolveCaseInsensitive(const QString &base, const QString &relative);
};

} // namespace pramix
