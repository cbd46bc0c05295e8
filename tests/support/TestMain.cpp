#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// One main for every test executable: widgets need a QApplication, and tests must run without
// a display, so the offscreen platform is the default unless the caller chose another.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
