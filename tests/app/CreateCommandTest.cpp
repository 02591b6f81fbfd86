// The create operation as the command line runs it, with the stored format.

#include <gtest/gtest.h>

#include <sstream>

#include "CommandLine.h"
#include "Operations.h"
#include "Options.h"
#include "RegistryFile.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// Exit status and captured text of one create run.
struct TCreateRun {
    int status;
    std::string out;
    std::string err;
};

// One temporary folder and one registry file inside it are shared by every Create call of a test,
// so a format stored with StoreFormat is seen by the runs that follow it.
class CreateCommandTest : public ::testing::Test {
protected:
    // Runs the command line against the fixture's settings, capturing both streams.
    TCreateRun Create(const std::vector<std::string>& arguments) {
        std::ostringstream out, err;
        TConsoleReporter reporter(out, err);
        const int status = RunCommandLine(arguments, reporter, settings_);
        return {status, out.str(), err.str()};
    }
    // Stores the format index as the integer value "Format" under kSettingsKey in the
    // local-machine root, where create reads it.
    void StoreFormat(int index) {
        settings_.WriteInteger(TRootKey::LocalMachine, kSettingsKey, "Format", index);
    }

    test::TTempDir dir_;
    TRegistryFile settings_{dir_ / "registry.reg"};
};

// The output is given as ".bin" and written as ".ips" because, with nothing stored, the format
// index is 0. Only the renamed file exists afterwards. The expected bytes are the whole patch for
// these inputs.
TEST_F(CreateCommandTest, WritesAnIpsPatchThatReproducesThePatchedFile) {
    const auto a = dir_.Write("a.bin", "0123456789");
    const auto b = dir_.Write("b.bin", "0AAAA56789");
    const TCreateRun run = Create({"-c", a, b, (dir_ / "out.bin").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "The patch was created successfully\n");
    EXPECT_EQ(test::ReadFile(dir_ / "out.ips"),
              test::Hex("50 41 54 43 48 00 00 01 00 00 00 04 41 45 4F 46"));
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
}

// The disk fills up at each byte of the new patch in turn: the patch of an
// earlier run stays whole, and no temporary file is left.
TEST_F(CreateCommandTest, FullDiskLeavesTheOldPatch) {
    const auto a = dir_.Write("a.bin", "0123456789");
    const auto b = dir_.Write("b.bin", "0AAAA5678x");
    // A first run with no limit measures the new patch, so the loop can fail the write at every
    // byte count from 0 to one short of its size.
    ASSERT_EQ(Create({"-c", a, b, (dir_ / "new.ips").string()}).status, 0);
    const std::string newPatch = test::ReadFile(dir_ / "new.ips");
    fs::remove(dir_ / "new.ips");
    // A different, valid patch already sits at the output name; every failed run must leave these
    // bytes as they are.
    const std::string oldPatch = test::Hex("50 41 54 43 48 00 00 01 00 01 41 45 4F 46");
    const auto output = dir_.Write("out.ips", oldPatch);
    // The folder listing with the old patch present. A failed run must leave exactly these names,
    // so no temporary file may survive.
    const auto names = test::FileNames(dir_.Path());
    for (std::uint64_t budget = 0; budget < newPatch.size(); ++budget) {
        TCreateRun run;
        {
            // Writes fail after budget bytes while this object lives. The block ends it before the
            // checks and before the final run.
            const TWriteFailureAfter full(budget);
            run = Create({"-c", a, b, output});
        }
        EXPECT_EQ(run.err,
                  "Cannot write to file \"" + output.string() + "\". No space left on device.\n");
        EXPECT_EQ(test::ReadFile(output), oldPatch) << budget;
        EXPECT_EQ(test::FileNames(dir_.Path()), names) << budget;
    }
    // With no limit, the same command now replaces the old patch with the new one.
    EXPECT_EQ(Create({"-c", a, b, output}).status, 0);
    EXPECT_EQ(test::ReadFile(output), newPatch);
}

// Cases run in order against the shared registry, and the first runs before any value is stored. A
// missing or out-of-range index (9, -1) and 0 all give ".ips"; 1 gives ".ppf".
TEST_F(CreateCommandTest, StoredFormatChoosesTheExtension) {
    const auto a = dir_.Write("a.bin", "0123456789");
    const auto b = dir_.Write("b.bin", "01234x6789");
    const struct {
        std::optional<int> stored;
        std::string written;
    } cases[] = {
        {std::nullopt, "out.ips"}, {9, "out.ips"}, {-1, "out.ips"}, {0, "out.ips"}, {1, "out.ppf"}};
    for (const auto& c : cases) {
        if (c.stored)
            StoreFormat(*c.stored);
        // The "/c" spelling works like "-c".
        EXPECT_EQ(Create({"/c", a, b, (dir_ / "out.bin").string()}).status, 0);
        EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.written;
        fs::remove(dir_ / c.written);
    }
    // A "Format" stored as a string instead of an integer is read as index 0.
    settings_.WriteString(TRootKey::LocalMachine, kSettingsKey, "Format", "1");
    EXPECT_EQ(StoredFormatIndex(settings_), 0);
}

// One failing create: the contents of a.bin and b.bin, the arguments, and the exact error line.
struct TCreateFailCase {
    const char* name;
    std::string a, b;
    std::vector<std::string> arguments; // "$" is the test folder
    std::string message;
};

void PrintTo(const TCreateFailCase& c, std::ostream* out) {
    *out << c.name;
}

class CreateFailureTest : public ::testing::TestWithParam<TCreateFailCase> {};

// Each case must exit with status 1, print its message on standard error, and leave no "out.ips".
TEST_P(CreateFailureTest, ReportsAndWritesNothing) {
    test::TTempDir dir;
    dir.Write("a.bin", GetParam().a);
    dir.Write("b.bin", GetParam().b);
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(test::InFolder(argument, dir.Path()));
    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    TRegistryFile settings(dir / "registry.reg");
    EXPECT_EQ(RunCommandLine(arguments, reporter, settings), 1);
    EXPECT_EQ(err.str(), test::InFolder(GetParam().message, dir.Path()) + "\n");
    EXPECT_FALSE(fs::exists(dir / "out.ips"));
}

// Equal files and files of different sizes are refused. With no arguments, the unpatched file is
// named 'unknown'. When both inputs are missing, only the first is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFailureTest,
    ::testing::Values(
        TCreateFailCase{"Match",
                        "same",
                        "same",
                        {"-c", "$/a.bin", "$/b.bin", "$/out"},
                        "The two comparing files match."},
        TCreateFailCase{"Sizes",
                        "short",
                        "longer",
                        {"-c", "$/a.bin", "$/b.bin", "$/out"},
                        "The two comparing files are different sizes."},
        TCreateFailCase{
            "NoArguments", "a", "b", {"-c"}, "Can't locate the unpatched file 'unknown'"},
        TCreateFailCase{"MissingUnpatchedFirst",
                        "a",
                        "b",
                        {"-c", "$/x", "$/y", "$/out"},
                        "Can't locate the unpatched file '$/x'"},
        TCreateFailCase{"MissingPatched",
                        "a",
                        "b",
                        {"-c", "$/a.bin", "$/y", "$/out"},
                        "Can't locate the patched file '$/y'"}),
    [](const auto& p) { return p.param.name; });

// IPS offsets take three bytes. A 0x1000000-byte original is refused with code 12 and a message
// asking for another format. One byte less is accepted, and a change at offset 0xFFFFFE is still
// written.
TEST(CreatePatch, IpsSizeLimitAndNoOverwriteOfInputs) {
    test::TTempDir dir;
    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    const auto big = dir / "big.bin";
    // Resizing an empty file gives zero bytes without writing them, and the copy makes an
    // identical second file.
    test::WriteFile(big, "");
    fs::resize_file(big, 0x1000000);
    const auto bigPatched = dir / "big2.bin";
    fs::copy_file(big, bigPatched);
    const TPatchError error = test::ErrorOf([&] {
        CreatePatch({big, bigPatched, dir / "out.ips", 0, true}, reporter);
    });
    EXPECT_EQ(error.Code(), 12);
    EXPECT_EQ(std::string(error.what()), "The original file '" + big.string() +
                                             "' is too large please use another patch format.");
    fs::resize_file(big, 0xFFFFFF);
    fs::resize_file(bigPatched, 0xFFFFFF);
    {
        // Changes the byte at 0xFFFFFE, which is the last one after the shrink, so the only
        // difference lies at the highest offset.
        std::FILE* f = std::fopen(bigPatched.c_str(), "r+b");
        std::fseek(f, 0xFFFFFE, SEEK_SET);
        std::fputc('x', f);
        std::fclose(f);
    }
    CreatePatch({big, bigPatched, dir / "out.ips", 0, true}, reporter);
    EXPECT_EQ(test::ReadFile(dir / "out.ips"),
              test::Hex("50 41 54 43 48 FF FF FE 00 01 78 45 4F 46"));

    // An output named the same as the unpatched input throws TPatchError, and the input keeps its
    // bytes.
    const auto a = dir.Write("a.ips", "abc");
    const auto b = dir.Write("b.ips", "abd");
    EXPECT_THROW(CreatePatch({a, b, a, 0, true}, reporter), TPatchError);
    EXPECT_EQ(test::ReadFile(a), "abc");
}

// Only the last extension of the file name is replaced: index 0 gives ".ips", 1 gives ".ppf", and
// 4 and 5 give ".rup". A name without an extension gains one, a dot in a folder name stays, an
// empty name stays empty, and in "d/.bin" the ".bin" counts as the extension.
TEST(OutputName, TakesTheFormatsExtension) {
    const struct {
        std::string output;
        int format;
        std::string result;
    } cases[] = {
        {"/p/out.bin", 0, "/p/out.ips"},       {"/p/out.bin", 1, "/p/out.ppf"},
        {"/p/out.ips", 4, "/p/out.rup"},       {"/p/out", 0, "/p/out.ips"},
        {"/p/v1.2/out", 0, "/p/v1.2/out.ips"}, {"", 2, ""},
        {"out.tar.gz", 5, "out.tar.rup"},      {"d/.bin", 0, "d/.ips"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputNameForFormat(c.output, c.format), c.result) << c.output;
}

} // namespace
} // namespace tarnix
