// The window tests run inside one application object on the offscreen
// platform (ctest sets it; a direct run gets it here).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Captions with the version are checked with "." as decimal separator.
    QLocale::setDefault(QLocale::c());
    ::setenv("LC_ALL", "C", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
