// The backup copy: the first free name, never replacing anything, and never
// a cut copy under a ".bak" name.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::FileNames;
using test::ReadFile;
using TNames = std::vector<std::string>;

TEST(BackupFile, TakesTheFirstFreeName) {
    test::TTempDir dir;
    const auto game = dir.Write("game.bin", "original");
    dir.Write("game.bak", "older");
    dir.Write("game (1).bak", "older");
    EXPECT_TRUE(BackupFile(game));
    EXPECT_EQ(ReadFile(dir / "game (2).bak"), "original");
    EXPECT_EQ(ReadFile(dir / "game.bak"), "older");
    EXPECT_FALSE(BackupFile(dir / "missing.bin"));
}

// A name that is taken by anything, a link that leads nowhere or a folder
// included, is passed over, never replaced or followed.
TEST(BackupFile, PassesOverLinksAndFolders) {
    test::TTempDir dir;
    const auto game = dir.Write("game.bin", "original");
    fs::create_symlink(dir / "nowhere", dir / "game.bak");
    fs::create_directory(dir / "game (1).bak");
    EXPECT_EQ(MakeBackup(game), dir / "game (2).bak");
    EXPECT_EQ(ReadFile(dir / "game (2).bak"), "original");
    EXPECT_TRUE(fs::is_symlink(dir / "game.bak"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(BackupFile, StaysBesideAFileInADottedFolder) {
    test::TTempDir dir;
    fs::create_directory(dir / "v1.2");
    const auto image = dir.Write("v1.2/image", "data");
    EXPECT_TRUE(BackupFile(image));
    EXPECT_EQ(ReadFile(dir / "v1.2/image.bak"), "data");
    EXPECT_FALSE(fs::exists(dir / "v1.bak"));
}

TEST(BackupFile, NameThatIsAllExtensionKeepsItsFolder) {
    test::TTempDir dir;
    fs::create_directory(dir / "d");
    const auto dotted = dir.Write("d/.bin", "data");
    EXPECT_TRUE(BackupFile(dotted));
    EXPECT_EQ(ReadFile(dir / "d/.bak"), "data");
}

// Larger than the copy's buffers, empty, and with the original's
// permissions; nothing but the copy is left beside it.
TEST(BackupFile, CopiesWholeFilesWithTheirPermissions) {
    test::TTempDir dir;
    std::string bytes(3 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 % 251);
    const auto big = dir.Write("big.bin", bytes);
    fs::permissions(big, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto empty = dir.Write("empty.bin", "");
    EXPECT_EQ(MakeBackup(big), dir / "big.bak");
    EXPECT_EQ(MakeBackup(empty), dir / "empty.bak");
    EXPECT_TRUE(ReadFile(dir / "big.bak") == bytes);
    EXPECT_EQ(ReadFile(dir / "empty.bak"), "");
    EXPECT_EQ(fs::status(dir / "big.bak").permissions(), fs::status(big).permissions());
    EXPECT_EQ(FileNames(dir.Path()), (TNames{"big.bak", "big.bin", "empty.bak", "empty.bin"}));
}

// A disk that fills up during the copy: no ".bak" (cut or not) and no
// temporary file is left, and the error names the backup.
TEST(BackupFile, FullDiskLeavesNoBackupAndNoTemporaryFile) {
    test::TTempDir dir;
    const auto game = dir.Write("game.bin", std::string(200000, 'g'));
    for (const std::uint64_t budget : {0, 1, 65536, 199999}) {
        const TWriteFailureAfter full(budget);
        EXPECT_EQ(ErrorText([&] { MakeBackup(game); }), "Cannot write to file \"" +
                                                            (dir / "game.bak").string() +
                                                            "\". No space left on device");
        EXPECT_FALSE(BackupFile(game));
        EXPECT_EQ(FileNames(dir.Path()), TNames{"game.bin"}) << budget;
    }
}

TEST(BackupFile, CopyThatCannotBeMadeGivesFalseAndLeavesNothing) {
    // Nobody, root included, can create files in /proc.
    const fs::path file = "/proc/version";
    if (!fs::is_regular_file(file))
        GTEST_SKIP() << "no /proc";
    EXPECT_FALSE(BackupFile(file));
    EXPECT_FALSE(fs::exists("/proc/version.bak"));
}

} // namespace
} // namespace tarnix
