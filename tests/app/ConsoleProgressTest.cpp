// The console's progress line: only on a terminal, only after half a
// second, redrawn when the percentage changes, cleared before a report.

#include <gtest/gtest.h>

#include <sstream>

#include "ConsoleProgress.h"

namespace tarnix {
namespace {

TEST(ConsoleProgress, ShowsAfterHalfASecondAndClearsBeforeAReport) {
    double now = 10;
    std::ostringstream out, err;
    TConsoleProgress progress(err, true, [&] { return now; });
    const TProgress sink = progress.Sink();
    ASSERT_TRUE(sink);
    now = 10.4;
    sink(10, 100);
    EXPECT_EQ(err.str(), "");
    now = 10.6;
    sink(25, 100);
    EXPECT_EQ(err.str(), "\rWorking: 25%");
    now = 10.65; // too soon to redraw
    sink(30, 100);
    now = 10.8;
    sink(30, 100);
    sink(31, 100); // same moment
    now = 11.0;
    sink(30, 100); // same percentage
    EXPECT_EQ(err.str(), "\rWorking: 25%\rWorking: 30%");
    TConsoleReporter console(out, err);
    TProgressClearingReporter reporter(console, progress);
    reporter.Information("The file has been patched successfully", "Success");
    EXPECT_EQ(err.str(), "\rWorking: 25%\rWorking: 30%\r            \r");
    EXPECT_EQ(out.str(), "The file has been patched successfully\n");
}

TEST(ConsoleProgress, NothingWithoutATerminalOrForQuickWork) {
    std::ostringstream err;
    double now = 0;
    TConsoleProgress off(err, false, [&] { return now; });
    EXPECT_FALSE(off.Sink());
    TConsoleProgress quick(err, true, [&] { return now; });
    now = 0.3;
    quick.Sink()(100, 100);
    quick.Clear();
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace tarnix
