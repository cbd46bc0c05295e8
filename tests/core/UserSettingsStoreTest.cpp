/*
 * Checks a registry-like store of keys and string values kept in an ini file under the user's
 * config folder. A key has to be opened or created before its values are read or written. The
 * tests point the config folder elsewhere through guards, so the user's own settings stay out of
 * reach, and they use a second store object to prove that written values reach the file.
 */
#include "platform/core/Exception.h"
#include "platform/core/UserSettingsStore.h"

#include "support/SuiteHomeGuard.h"

#include "CoreTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pramix;

TEST(UserSettingsStore, LivesUnderTheUserConfigFolder)
{
    {
        test::EnvironmentGuard config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(UserSettingsStore::defaultFileName(), QStringLiteral("/tmp/cfg/pramix/hkcu.ini"));
    }
    test::EnvironmentGuard config("XDG_CONFIG_HOME", nullptr);
    test::EnvironmentGuard home("HOME", "/home/nomina");
    EXPECT_EQ(UserSettingsStore::defaultFileName(), QStringLiteral("/home/nomina/.config/pramix/hkcu.ini"));
}

// The hand-off token: open without creating, read, write back empty.
TEST(UserSettingsStore, OpensReadsAndWritesKeys)
{
    test::SuiteHomeGuard suite;
    UserSettingsStore store;
    EXPECT_EQ(store.fileName(), suite.configHome() + QStringLiteral("/pramix/hkcu.ini"));
    EXPECT_FALSE(store.keyExists(QStringLiteral("CoSymUndoAsq")));
    // With false, opening a missing key fails and leaves no key open.
    EXPECT_FALSE(store.openKey(QStringLiteral("CoSymUndoAsq"), false));
    EXPECT_FALSE(store.hasOpenKey());
    EXPECT_FALSE(QFileInfo::exists(store.fileName())); // nothing is created by looking

    // Backslashes around the name are dropped, so currentKey returns the bare name.
    ASSERT_TRUE(store.openKey(QStringLiteral("\\CoSymUndoAsq\\"), true));
    EXPECT_EQ(store.currentKey(), QStringLiteral("CoSymUndoAsq"));
    EXPECT_FALSE(store.valueExists(QStringLiteral("CusVerZ")));
    // A missing value reads as empty text, so valueExists is what tells it from a stored empty
    // one.
    EXPECT_EQ(store.readString(QStringLiteral("CusVerZ")), QString());
    store.writeString(QStringLiteral("CusVerZ"), QStringLiteral("token-123"));
    store.closeKey();

    // A separate object has to see the value through the file, under key and value names in
    // another letter case.
    UserSettingsStore other;
    EXPECT_TRUE(other.keyExists(QStringLiteral("cosymundoasq")));
    ASSERT_TRUE(other.openKey(QStringLiteral("COSYMUNDOASQ"), false));
    EXPECT_EQ(other.readString(QStringLiteral("cusverz")), QStringLiteral("token-123"));
    other.writeString(QStringLiteral("CusVerZ"), QString());
    // Writing empty text keeps the value in place; it doesn't delete it.
    EXPECT_TRUE(other.valueExists(QStringLiteral("CusVerZ")));
    EXPECT_EQ(other.readString(QStringLiteral("CusVerZ")), QString());

    EXPECT_TRUE(store.createKey(QStringLiteral("Software\\Pramix\\Menu")));
    EXPECT_TRUE(store.keyExists(QStringLiteral("software\\pramix\\menu")));
    // Creating a nested key doesn't make its parent exist as a key of its own.
    EXPECT_FALSE(store.keyExists(QStringLiteral("Software\\Pramix")));

    // It holds tokens: only its owner may read it.
    struct stat st{};
    ASSERT_EQ(stat(store.fileName().toLocal8Bit().constData(), &st), 0);
    // The mask leaves out the file type bits that stat returns in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(QFileInfo(store.fileName()).absolutePath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(UserSettingsStore, ValuesNeedAnOpenKey)
{
    test::SuiteHomeGuard suite;
    UserSettingsStore store;
    // Reading without an open key raises, while reading a missing value under an open key gives
    // empty text.
    EXPECT_EQ(coretest::messageOf<Exception>([&] { store.readString(QStringLiteral("x")); }),
              QStringLiteral("No key is open"));
    EXPECT_THROW(store.writeString(QStringLiteral("x"), QStringLiteral("y")), Exception);
    // Once its backslashes are dropped this name is empty, so even a request to create it is
    // refused.
    EXPECT_FALSE(store.openKey(QStringLiteral("\\"), true));
}
