// A few runs of the real program: exit status, streams, and the self-update
// hand-over between two processes.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "TempDir.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

struct TResult {
    int status;
    std::string out;
};

// Runs a shell command line in `folder`, capturing stdout (stderr joins it
// when asked in the command). Without a display, as on a server: the program
// reports on the console even when no terminal is attached. `environment`
// ("NAME=value ...") is set for the command.
TResult Shell(const std::string& command, const fs::path& folder,
              const std::string& environment = "") {
    const std::string full = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                             environment + " " + command;
    std::FILE* pipe = ::popen(full.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Program, ExitStatusAndStreams) {
    test::TTempDir dir;
    const std::string exe = TARNIX_EXE;
    dir.Write("t.bin", "abc");
    dir.Write("p.ips", test::Hex("50 41 54 43 48 00 00 00 00 01 7A 45 4F 46"));
    EXPECT_EQ(Shell(exe + " -a t.bin p.ips 2>/dev/null", dir.Path()).out,
              "The file has been patched successfully\n");
    EXPECT_EQ(test::ReadFile(dir / "t.bin"), "zbc");
    const TResult missing = Shell(exe + " -a t.bin none.ips 2>&1 >/dev/null", dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "Can't locate the patch file 'none.ips'\n");
    const TResult help = Shell(exe + " --help", dir.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Applying\t: tarnix  -a <file_to_patch> <patch_file>"),
              std::string::npos);
}

// Past a file-size limit ("ulimit -f", in blocks of 512 bytes under sh) the
// program is not killed by SIGXFSZ: the write fails with a message, and the
// cut backup is not left behind.
TEST(Program, FileSizeLimitGivesAMessageAndNoCutBackup) {
    test::TTempDir dir;
    dir.Write("t.bin", std::string(200000, 't'));
    dir.Write("p.ips", test::Hex("50 41 54 43 48 00 00 00 00 01 7A 45 4F 46"));
    const TResult run = Shell(
        "sh -c 'ulimit -f 100 && " + std::string(TARNIX_EXE) + " -a t.bin p.ips' 2>&1", dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Cannot make a backup copy of \"t.bin\"; the file was not patched. Cannot "
                       "write to file \"" +
                           (dir / "t.bak").string() + "\". File too large.\n");
    EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"p.ips", "t.bin"}));
}

// Running out of memory is a sentence that names the patch. The patch is a
// sparse file of 4 GiB - 1 that begins like an IPS patch; address space is
// limited to 512 MiB, which AddressSanitizer's shadow memory can't live with.
TEST(Program, OutOfMemoryNamesThePatch) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space";
#endif
    test::TTempDir dir;
    dir.Write("t.bin", "abc");
    const fs::path patch = dir.Write("big.ips", "PATCH");
    fs::resize_file(patch, 0xFFFFFFFFu);
    const TResult run =
        Shell("sh -c 'ulimit -v 524288 && " + std::string(TARNIX_EXE) + " -a t.bin big.ips' 2>&1",
              dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "There is not enough memory to apply the patch file \"" + patch.string() + "\".\n");
    EXPECT_EQ(test::ReadFile(dir / "t.bin"), "abc");
}

// A release saved under its own name runs the command where it is.
TEST(Program, AReleaseUnderAnotherNameRunsTheCommand) {
    test::TTempDir dir;
    fs::copy_file(TARNIX_EXE, dir / "tarnix-0.60");
    dir.Write("t.bin", "abc");
    dir.Write("p.ips", test::Hex("50 41 54 43 48 00 00 00 00 01 7A 45 4F 46"));
    const TResult run = Shell("./tarnix-0.60 -a t.bin p.ips", dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "The file has been patched successfully\n");
    EXPECT_EQ(test::ReadFile(dir / "t.bin"), "zbc");
    EXPECT_FALSE(fs::exists(dir / "tarnix"));
}

TEST(Program, UpdateCopiesItselfOverTheCanonicalNameAndIsDeleted) {
    test::TTempDir dir;
    fs::copy_file(TARNIX_EXE, dir / "upd-tarnix");
    test::WriteFile(dir / "tarnix", "old program");
    EXPECT_EQ(Shell("./upd-tarnix", dir.Path()).status, 0);
    EXPECT_EQ(test::ReadFile(dir / "tarnix"), test::ReadFile(TARNIX_EXE));
    // The restarted copy waits 1.5 s before it deletes the update.
    for (int i = 0; i < 100 && fs::exists(dir / "upd-tarnix"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "upd-tarnix"));
}

// An update whose module isn't the release's (here: unsigned) would meet the
// old module of another release: it stays out, and the program in place
// removes both downloads.
TEST(Program, AnUpdateWithoutItsModuleLeavesTheInstalledProgram) {
    test::TTempDir dir;
    fs::copy_file(TARNIX_EXE, dir / "upd-tarnix");
    fs::copy_file(TARNIX_EXE, dir / "tarnix");
    test::WriteFile(dir / "tarnix", test::ReadFile(dir / "tarnix") + "installed");
    fs::copy_file(TARNIX_FAKE_OTHER_VERSION, dir / "tarnix_window.so");
    fs::copy_file(TARNIX_FAKE_SAME_VERSION, dir / "upd-tarnix_window.so");
    const std::string installed = test::ReadFile(dir / "tarnix");
    EXPECT_EQ(Shell("./upd-tarnix", dir.Path()).status, 0);
    for (int i = 0; i < 100 && fs::exists(dir / "upd-tarnix_window.so"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "upd-tarnix_window.so"));
    EXPECT_FALSE(fs::exists(dir / "upd-tarnix"));
    EXPECT_EQ(test::ReadFile(dir / "tarnix"), installed);
    EXPECT_EQ(test::ReadFile(dir / "tarnix_window.so"), test::ReadFile(TARNIX_FAKE_OTHER_VERSION));
}

// A console run never loads the window toolkit.
TEST(Program, ConsoleRunsLoadNoWindowLibrary) {
    test::TTempDir dir;
    dir.Write("t.bin", "abc");
    dir.Write("p.ips", test::Hex("50 41 54 43 48 00 00 00 00 01 7A 45 4F 46"));
    const TResult run =
        Shell(std::string(TARNIX_EXE) + " -a t.bin p.ips 2>&1", dir.Path(), "LD_DEBUG=files");
    EXPECT_EQ(run.status, 0);
    // The C library is loaded in every build (the C++ one only in some).
    EXPECT_NE(run.out.find("libc.so"), std::string::npos) << "no loader trace";
    EXPECT_EQ(run.out.find("Qt6"), std::string::npos);
    EXPECT_EQ(run.out.find("tarnix_window"), std::string::npos);
}

// Started from a launcher (no terminal) on a desktop, the program needs its
// window module; without it, it says so and fails.
TEST(Program, WithoutItsWindowModuleADesktopStartFails) {
    test::TTempDir dir;
    fs::copy_file(TARNIX_EXE, dir / "tarnix");
    const TResult run = Shell("./tarnix </dev/null 2>&1", dir.Path(), "DISPLAY=:987");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("The window module \"" + (dir / "tarnix_window.so").string() +
                           "\" can't be loaded"),
              std::string::npos)
        << run.out;
}

} // namespace
} // namespace tarnix
