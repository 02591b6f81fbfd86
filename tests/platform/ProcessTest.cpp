// Starting other programs.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "Process.h"
#include "TempDir.h"

namespace tarnix {
namespace {

// Starting a program must not change how the rest of the process waits for
// its own children: their exit statuses stay readable.
TEST(StartProgram, LeavesOtherChildrenStatusesAlone) {
    test::TTempDir dir;
    const auto script = dir.Write("touch.sh", "#!/bin/sh\ntouch \"$1\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ASSERT_TRUE(StartProgram(script.string(), {(dir / "started").string()}));
    std::FILE* pipe = ::popen("exit 3", "r");
    ASSERT_NE(pipe, nullptr);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "started"); ++i)
        SleepMilliseconds(20);
    EXPECT_TRUE(std::filesystem::exists(dir / "started"));
}

} // namespace
} // namespace tarnix
