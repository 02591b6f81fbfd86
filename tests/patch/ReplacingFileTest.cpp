// Putting a complete new file in place of another: what is replaced, what
// is refused before anything is written, and what a failure leaves.

#include <gtest/gtest.h>

#include "ReplacingFile.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::FileNames;
using test::ReadFile;
using TNames = std::vector<std::string>;

// The old file stays whole until the commit; the temporary file beside it
// is hidden and goes with the commit.
TEST(ReplacingFile, OldFileStaysUntilTheCommit) {
    test::TTempDir dir;
    const fs::path name = dir.Write("out.ips", "old");
    TReplacingFile file(name);
    EXPECT_EQ(file.TemporaryName().parent_path(), dir.Path());
    EXPECT_EQ(file.TemporaryName().filename().string().rfind(".out.ips.tarnix-", 0), 0u);
    file.Stream().Write("new");
    file.Finish();
    EXPECT_EQ(ReadFile(name), "old");
    file.Commit();
    EXPECT_EQ(ReadFile(name), "new");
    EXPECT_EQ(FileNames(dir.Path()), TNames{"out.ips"});
}

TEST(ReplacingFile, EndWithoutCommitLeavesNothing) {
    test::TTempDir dir;
    {
        TReplacingFile file(dir / "out.ips");
        file.Stream().Write("half");
    }
    EXPECT_EQ(FileNames(dir.Path()), TNames{});
}

TEST(ReplacingFile, KeepsThePermissionsOfTheFileItReplaces) {
    test::TTempDir dir;
    const fs::path name = dir.Write("out.ips", "old");
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(name, kept);
    TReplacingFile file(name);
    file.Commit();
    EXPECT_EQ(fs::status(name).permissions(), kept);
}

// Names that a rename would handle wrongly are refused before anything is
// created.
TEST(ReplacingFile, RefusesWhatIsNotAFileAndNamesTooLong) {
    test::TTempDir dir;
    fs::create_directory(dir / "folder");
    const std::string tooLong(256, 'n');
    const struct {
        fs::path name;
        std::string reason;
    } cases[] = {
        {dir / "folder", "Is a directory"},
        {dir / tooLong, "File name too long"},
        {"/dev/null", "Something that is not a file has that name"},
        {"", "No such file or directory"},
        {dir / "new-folder/", "No such file or directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText([&] { TReplacingFile file(c.name); }),
                  "Cannot create file \"" + c.name.string() + "\". " + c.reason);
    EXPECT_EQ(FileNames(dir.Path()), TNames{"folder"});
}

// The longest name the folder takes still gets a temporary file beside it.
TEST(ReplacingFile, LongestNameStillGetsItsTemporaryFile) {
    test::TTempDir dir;
    const fs::path name = dir / std::string(255, 'n');
    TReplacingFile file(name);
    file.Stream().Write("x");
    file.Commit();
    EXPECT_EQ(ReadFile(name), "x");
}

TEST(ReplacingFile, ReadOnlyFileIsNotReplaced) {
    test::TTempDir dir;
    const fs::path name = dir.Write("out.ips", "old");
    fs::permissions(name, fs::perms::owner_read);
    if (test::CanWrite(name))
        GTEST_SKIP() << "this user may write to any file";
    EXPECT_EQ(ErrorText([&] { TReplacingFile file(name); }),
              "Cannot create file \"" + name.string() + "\". Permission denied");
    EXPECT_EQ(ReadFile(name), "old");
}

TEST(ReplacingFile, CommitIfFreeTakesOnlyAFreeName) {
    test::TTempDir dir;
    dir.Write("a.bak", "older");
    TReplacingFile file(dir / "a.bak", TReplacingFile::TUse::FreeName);
    file.Stream().Write("copy");
    EXPECT_FALSE(file.CommitIfFree(dir / "a.bak"));
    EXPECT_TRUE(file.CommitIfFree(dir / "a (1).bak"));
    EXPECT_EQ(ReadFile(dir / "a.bak"), "older");
    EXPECT_EQ(ReadFile(dir / "a (1).bak"), "copy");
    EXPECT_EQ(FileNames(dir.Path()), (TNames{"a (1).bak", "a.bak"}));
}

} // namespace
} // namespace tarnix
