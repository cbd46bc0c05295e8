/*
 * Checks that the platform version text has exactly three parts separated by dots, each readable
 * as an integer.
 */
#include "platform/core/Version.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(Version, IsSemantic)
{
    const QStringList parts = pramix::platformVersion().split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 3);
    for (const QString &p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << p.toStdString();
    }
}
