/*
 * Checks how the suite folder is located and how Windows-style paths and library names are turned
 * into real files under it. The environment decides the home, so each test sets it through a guard
 * before calling SuiteFolder. The lookup tests create real files and expect the path as spelled on
 * disk.
 */
#include "platform/core/SuiteFolder.h"

#include "support/SuiteHomeGuard.h"

#include "CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace pramix;

TEST(SuiteFolder, HomeComesFromTheEnvironment)
{
    {
        // The inner block ends this guard before the next one sets the same variable. The trailing
        // slash is dropped, so paths joined to home don't get a double slash.
        test::EnvironmentGuard env("PRAMIX_HOME", "/srv/pramix/");
        EXPECT_EQ(SuiteFolder::home(), QStringLiteral("/srv/pramix"));
    }
    // Without PRAMIX_HOME the home falls back to .pramix under HOME, so HOME is fixed too;
    // otherwise the result would depend on who runs the test.
    test::EnvironmentGuard env("PRAMIX_HOME", nullptr);
    test::EnvironmentGuard home("HOME", "/home/nomina");
    EXPECT_EQ(SuiteFolder::home(), QStringLiteral("/home/nomina/.pramix"));
    EXPECT_EQ(SuiteFolder::versionFile(QStringLiteral("textos.ini")), QStringLiteral("/home/nomina/.pramix/Version/textos.ini"));
}

// The original code spells one file several ways; each finds the file as it is on disk.
TEST(SuiteFolder, FindsFilesWithoutRegardToCase)
{
    test::SuiteHomeGuard suite;
    const QString real = suite.writeFile(QStringLiteral("Version/Textos.ini"), "[VERSION]\n");
    // The spellings vary in letter case, in slash direction and in having a drive letter or not.
    const char *spellings[] = {"c:\\pramix\\version\\textos.ini", "C:\\Pramix\\Version\\Textos.ini",
                               "c:/PRAMIX/VERSION/TEXTOS.INI", "\\pramix\\Version\\textos.ini"};
    for (const char *s : spellings) {
        SCOPED_TRACE(s);
        EXPECT_EQ(SuiteFolder::mapPath(QString::fromUtf8(s)), real);
    }
    EXPECT_EQ(SuiteFolder::versionFile(QStringLiteral("textos.ini")), real);
    EXPECT_EQ(SuiteFolder::versionFile(QStringLiteral("TEXTOS.INI")), real);
    EXPECT_EQ(SuiteFolder::versionFolder(), suite.home() + QStringLiteral("/Version"));
    // A file that does not exist keeps the name it was asked by, under the real folders.
    EXPECT_EQ(SuiteFolder::mapPath(QStringLiteral("c:\\Pramix\\VERSION\\help.ini")),
              suite.home() + QStringLiteral("/Version/help.ini"));
    // Paths outside the suite folder are not touched.
    EXPECT_EQ(SuiteFolder::mapPath(QStringLiteral("c:\\temp\\x.txt")), QStringLiteral("c:\\temp\\x.txt"));
    // With no drive, a leading backslash marks a suite path but a leading slash is an ordinary
    // Unix path. The next check shows that the whole folder name has to match, not just its first
    // letters.
    EXPECT_EQ(SuiteFolder::mapPath(QStringLiteral("/pramix/x")), QStringLiteral("/pramix/x"));
    EXPECT_EQ(SuiteFolder::mapPath(QStringLiteral("c:\\pramixotro\\x")), QStringLiteral("c:\\pramixotro\\x"));
}

TEST(SuiteFolder, FindsSuiteLibrariesInTheSuiteFolderFirst)
{
    test::SuiteHomeGuard suite;
    EXPECT_EQ(SuiteFolder::libraryPath(QStringLiteral("ZOpNoExiste")), QString());
    const QString inSuite = suite.writeFile(QStringLiteral("lib/libZOpError.so"), "x");
    // The bare name, the .dll name in either case and the full .so file name lead to the same
    // file.
    for (const char *name : {"ZOpError", "ZOpError.dll", "zoperror.DLL", "libZOpError.so"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SuiteFolder::libraryPath(QString::fromUtf8(name)), inSuite);
    }
    // Next to the platform library, when the suite folder has none: the build tree's lib/.
    const QString platformDir = QStringLiteral(PRAMIX_BINARY_DIR) + QStringLiteral("/lib");
    // The search beside the platform library means nothing if that library isn't there, so the
    // test stops here.
    ASSERT_TRUE(QFileInfo::exists(platformDir + QStringLiteral("/libpramix-platform.so")));
    const QString nextToPlatform = platformDir + QStringLiteral("/libZOpPruebaCore.so");
    QFile f(nextToPlatform);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough, as the lookup returns a path and doesn't load the library.
    f.close();
    const QString found = SuiteFolder::libraryPath(QStringLiteral("ZOpPruebaCore.dll"));
    // The file sits in the build tree, so it is removed once the lookup has answered. The
    // comparison below works on path text and doesn't need it to exist.
    QFile::remove(nextToPlatform);
    EXPECT_EQ(QFileInfo(found).absoluteFilePath(), QFileInfo(nextToPlatform).absoluteFilePath());
}
