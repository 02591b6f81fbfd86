// The window and update tests run inside one application object on the
// offscreen platform (ctest sets it; a direct run gets it here).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>

// Under AddressSanitizer: Qt keeps caches of its own until the process ends,
// which LeakSanitizer would report as leaks of every run, the listing of the
// tests at build time included. The programs' own objects have Qt parents or
// live on the stack.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Captions with the version are checked with "." as decimal separator.
    QLocale::setDefault(QLocale::c());
    ::setenv("LC_ALL", "C", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
