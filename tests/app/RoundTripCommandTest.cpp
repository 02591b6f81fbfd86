// Every create format through the command line: "-c" makes the patch from
// (a, b), "-a" applies it to a copy of a, and the copy becomes b.

#include <gtest/gtest.h>

#include <sstream>

#include "CommandLine.h"
#include "Operations.h"
#include "Options.h"
#include "RegistryFile.h"
#include "TempDir.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// The parameter is the index of a create format, taken from 0 up to kCreateFormatCount.
class CommandRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CommandRoundTrip, CreateThenApplyGivesThePatchedFile) {
    test::TTempDir dir;
    TRegistryFile settings(dir / "registry.reg");
    // The create step takes its format from the stored "Format" value, so each run makes a patch
    // of a different kind.
    settings.WriteInteger(TRootKey::LocalMachine, kSettingsKey, "Format", GetParam());
    std::string a(300000, '\0');
    // Each byte is i * 31 % 253, so neighbouring bytes differ: i = 1 gives 31 and i = 9 gives 279
    // % 253 = 26.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(i * 31 % 253);
    std::string b = a;
    // Three changes: a 700-byte run of one byte at offset 5, three bytes at 100000, and the very
    // last byte.
    b.replace(5, 700, std::string(700, 'r'));
    b.replace(100000, 3, "abc");
    b[a.size() - 1] = 'z';
    const auto unpatched = dir.Write("a.bin", a);
    const auto patched = dir.Write("b.bin", b);
    const auto target = dir.Write("target.bin", a);

    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    // The output is named "out" with no extension; the format decides the actual file name.
    ASSERT_EQ(RunCommandLine({"-c", unpatched, patched, dir / "out"}, reporter, settings), 0)
        << err.str();
    // Uses the same naming rule as the create step to find the patch it wrote.
    const fs::path patch = OutputNameForFormat((dir / "out").string(), GetParam());
    ASSERT_TRUE(fs::exists(patch));
    ASSERT_EQ(RunCommandLine({"-a", target, patch}, reporter, settings), 0) << err.str();
    // Compares with == so that a failure does not print both 300000-byte strings.
    EXPECT_TRUE(test::ReadFile(target) == b);
    // Applying left a backup that holds the target as it was before patching.
    EXPECT_EQ(test::ReadFile(dir / "target.bak"), a);
}

INSTANTIATE_TEST_SUITE_P(Formats, CommandRoundTrip, ::testing::Range(0, kCreateFormatCount),
                         [](const auto& p) {
                             // Drops the first character of the format's extension and adds the
                             // index, so each format gets its own test name.
                             return std::string(kCreateFormats[p.param].Extension + 1) +
                                    std::to_string(p.param);
                         });

} // namespace
} // namespace tarnix

namespace tarnix {
namespace {

TEST(CommandRoundTrip, NinjaPatchRefusesAnotherFileAndLeavesItAsItWas) {
    test::TTempDir dir;
    TRegistryFile settings(dir / "registry.reg");
    // Format 3 makes the patch that the apply step finds as fix.rup.
    settings.WriteInteger(TRootKey::LocalMachine, kSettingsKey, "Format", 3);
    const auto a = dir.Write("a.bin", "the unpatched file");
    const auto b = dir.Write("b.bin", "the patched file!!");
    // All three files are 18 bytes long, so the refusal comes from the checksum and not from the
    // size.
    const auto other = dir.Write("other.bin", "some other file...");
    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    ASSERT_EQ(RunCommandLine({"-c", a, b, dir / "fix.bin"}, reporter, settings), 0);
    EXPECT_EQ(RunCommandLine({"-a", other, dir / "fix.rup"}, reporter, settings), 1);
    EXPECT_EQ(err.str(), "The file to patch has an invalid checksum.\n");
    EXPECT_EQ(test::ReadFile(other), "some other file...");
    // The refusal comes before any log is written beside the target.
    EXPECT_FALSE(fs::exists(dir / "other.log"));
}

} // namespace
} // namespace tarnix
