// The apply operation as the command line runs it, in-process.

#include <gtest/gtest.h>

#include <sstream>

#include "CommandLine.h"
#include "Operations.h"
#include "RegistryFile.h"
#include "TempDir.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// Exit status of one in-process command-line run, plus everything the reporter wrote to standard
// output and standard error, kept as text so tests can compare whole messages.
struct TRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line with a console reporter writing into string streams and a registry file in
// a fresh temporary folder, so every run starts from empty settings and nothing stored leaks
// between tests.
TRun RunTarnix(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    test::TTempDir settingsDir;
    TRegistryFile settings(settingsDir / "registry.reg");
    const int status = RunCommandLine(arguments, reporter, settings);
    return {status, out.str(), err.str()};
}

// The patch every case here uses; by the expectations below, it turns "0123456789" into
// "0AB3456789" and logs one item at position 1 of size 2.
const std::string kPatch = test::Hex("50 41 54 43 48 00 00 01 00 02 41 42 45 4F 46");

// A plain "-a" run patches in place, keeps the original as "game.bak" and writes "game.log" beside
// the target. Both names come from the target's stem. The second run uses the "/a" spelling and
// shows that an existing backup is kept: the new backup takes the next numbered name, "game
// (1).bak".
TEST(ApplyCommand, PatchesWithBackupAndLog) {
    test::TTempDir dir;
    const auto target = dir.Write("game.bin", "0123456789");
    const auto patch = dir.Write("fix.ips", kPatch);
    const TRun run = RunTarnix({"-a", target, patch});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "The file has been patched successfully\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::ReadFile(target), "0AB3456789");
    EXPECT_EQ(test::ReadFile(dir / "game.bak"), "0123456789");
    // The log ends its lines with CRLF, so the searched line includes "\r\n".
    EXPECT_NE(test::ReadFile(dir / "game.log").find("POS: 1 SIZE: 2\r\n"), std::string::npos);
    EXPECT_EQ(RunTarnix({"/a", target, patch}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "game (1).bak"));
}

// One failing apply. backupMade separates failures found before the backup step (missing or
// unusable files) from those found after it (bad extension or contents). The later failures leave
// "game.bak" behind while the target stays unchanged.
struct TFailCase {
    const char* name;
    std::vector<std::string> arguments; // "$" stands for the test folder
    std::string message;                // as printed, "$" for the test folder
    bool backupMade;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const TFailCase& c, std::ostream* out) {
    *out << c.name;
}

class ApplyFailureTest : public ::testing::TestWithParam<TFailCase> {};

// Every case gets the same folder: a target, a valid patch, the same bytes under a ".txt" name, a
// cut-short IPS, a ".ppf" name holding text, and a subfolder. A case therefore picks its failure
// only through its arguments. "$" is replaced by the folder path before the run and before the
// comparison.
TEST_P(ApplyFailureTest, ReportsOnStderrAndExits1) {
    test::TTempDir dir;
    dir.Write("game.bin", "0123456789");
    dir.Write("fix.ips", kPatch);
    dir.Write("fix.txt", kPatch);
    dir.Write("bad.ips", "PATCH\x00\x00\x01");
    dir.Write("bad.ppf", "not a ppf");
    fs::create_directory(dir / "folder");
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(test::InFolder(argument, dir.Path()));
    const TRun run = RunTarnix(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, test::InFolder(GetParam().message, dir.Path()) + "\n");
    EXPECT_EQ(fs::exists(dir / "game.bak"), GetParam().backupMade);
    EXPECT_EQ(test::ReadFile(dir / "game.bin"), "0123456789");
}

// An empty target or no target at all is reported as 'unknown'. Arguments are counted up to the
// first empty one, so the patch after an empty target is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyFailureTest,
    ::testing::Values(
        TFailCase{"NoArguments", {"-a"}, "Can't locate the file to patch 'unknown'", false},
        TFailCase{"MissingTarget",
                  {"-a", "$/nope.bin", "$/fix.ips"},
                  "Can't locate the file to patch '$/nope.bin'",
                  false},
        TFailCase{"FolderAsTarget",
                  {"-a", "$/folder", "$/fix.ips"},
                  "Can't locate the file to patch '$/folder'",
                  false},
        TFailCase{"MissingPatch",
                  {"-a", "$/game.bin", "$/nope.ips"},
                  "Can't locate the patch file '$/nope.ips'",
                  false},
        TFailCase{"UnknownExtension",
                  {"-a", "$/game.bin", "$/fix.txt"},
                  "An invalid patch filename extension has been detected.",
                  true},
        TFailCase{"DamagedIps",
                  {"-a", "$/game.bin", "$/bad.ips"},
                  "The patch file is of unknown format.",
                  true},
        TFailCase{"PpfNameWithOtherContent",
                  {"-a", "$/game.bin", "$/bad.ppf"},
                  "The patch file is of unknown format.",
                  true},
        TFailCase{"EmptyFirstArgumentHidesTheRest",
                  {"-a", "", "$/fix.ips"},
                  "Can't locate the file to patch 'unknown'",
                  false}),
    [](const auto& p) { return p.param.name; });

// The format comes from the last extension of the file name alone, in any letter case.
// "x.ips.bak", a trailing dot and a dot in a folder name give no format.
TEST(ApplyCommand, ExtensionTable) {
    const struct {
        std::string name;
        std::optional<TPatchFormat> format;
    } cases[] = {
        {"x.IPS", TPatchFormat::Ips},
        {"dir/x.ppf", TPatchFormat::Ppf},
        {"x.Rup", TPatchFormat::Ninja},
        {"x.ips.bak", std::nullopt},
        {"x", std::nullopt},
        {"x.", std::nullopt},
        {"my.patches/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOfPatchName(c.name), c.format) << c.name;
}

// With no arguments, usage is a normal outcome: it goes to standard output with status 0. rfind at
// position 0 checks that the text starts with the usage line.
TEST(ApplyCommand, NoArgumentPrintsUsageOnTheOutput) {
    const TRun run = RunTarnix({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage\t: tarnix [-ac] <files>\n\n", 0), 0u);
    EXPECT_EQ(run.err, "");
}

// A mistyped command in a script must fail, not pass for success.
TEST(ApplyCommand, UnrecognisedCommandsPrintUsageAsAnError) {
    // Command letters are case sensitive and a bare file name is no command. Each of these prints
    // "Unknown command" and then the usage on standard error, exiting with kUsageErrorStatus.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-A", "x", "y"}, {"/A"}, {"-HELP"}, {"game.bin"}}) {
        const TRun run = RunTarnix(arguments);
        EXPECT_EQ(run.status, kUsageErrorStatus) << arguments[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("Unknown command \"" + arguments[0] +
                                    "\".\n\nUsage\t: tarnix [-ac] <files>\n\n",
                                0),
                  0u)
            << run.err;
    }
}

// "-delete" with a path that doesn't exist still ends with status 0 and prints nothing on either
// stream.
TEST(ApplyCommand, RestartAfterSelfCopyEndsQuietly) {
    const TRun run = RunTarnix({"-delete", "/nowhere/upd-tarnix"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
}

// "-l" needs the window, so through RunCommandLine it fails with status 1 and
// kWindowNeedsDisplayText followed by a period.
TEST(ApplyCommand, OpenPatchNeedsTheWindow) {
    const TRun run = RunTarnix({"-l", "fix.ips"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(kWindowNeedsDisplayText) + ".\n");
}

} // namespace
} // namespace tarnix
