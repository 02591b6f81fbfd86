// What an apply leaves when something fails: a full disk before, while and
// after the target is written, and a log that can't be made. The log is made
// beside the target before the target is touched and takes its name last.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::ErrorText;
using test::FileNames;
using test::Plain;
using test::ReadFile;

using test::kLogHeader;

using TNames = std::vector<std::string>;

class ApplyFailure : public ::testing::Test {
protected:
    TPatchError Apply(const fs::path& log) {
        return ErrorOf([&] { patch_.ApplyTo(target_, log); });
    }

    test::TTempDir dir_;
    fs::path target_ = dir_.Write("t.bin", "0123456789");
    TPatch patch_ = [] {
        TPatch patch;
        patch.Items = {Plain(2, "ab"), Plain(6, "cd")};
        return patch;
    }();
    const std::string log_ = kLogHeader + "POS: 2 SIZE: 2\r\nPOS: 6 SIZE: 2\r\n";
};

TEST_F(ApplyFailure, LogReplacesAnOlderOneAndLeavesNoTemporaryFile) {
    test::WriteFile(dir_ / "t.log", std::string(10000, 'o'));
    patch_.ApplyTo(target_, dir_ / "t.log");
    EXPECT_EQ(ReadFile(target_), "01ab45cd89");
    EXPECT_EQ(ReadFile(dir_ / "t.log"), log_);
    EXPECT_EQ(FileNames(dir_.Path()), (TNames{"t.bin", "t.log"}));
}

// The disk fills up at every byte of the log: the apply stops before the
// target is touched, and no log, cut or whole, is left.
TEST_F(ApplyFailure, LogThatCannotBeWrittenStopsTheApplyBeforeTheTarget) {
    for (std::size_t budget = 0; budget < log_.size(); budget += 7) {
        const TWriteFailureAfter full(budget);
        EXPECT_STREQ(
            Apply(dir_ / "t.log").what(),
            ("Cannot write to file \"" + (dir_ / "t.log").string() + "\". No space left on device")
                .c_str());
        ASSERT_EQ(ReadFile(target_), "0123456789") << budget;
        ASSERT_EQ(FileNames(dir_.Path()), TNames{"t.bin"}) << budget;
    }
}

// A log that can't be created at all stops the apply just the same.
TEST_F(ApplyFailure, LogThatCannotBeCreatedStopsTheApplyBeforeTheTarget) {
    fs::create_directory(dir_ / "folder.log");
    const std::string longName(300, 'n');
    const struct {
        fs::path log;
        std::string reason;
    } cases[] = {
        {dir_ / "folder.log", "Is a directory"},
        {dir_ / (longName + ".log"), "File name too long"},
        {dir_ / "no-such-folder" / "t.log", "No such file or directory"},
        {"/dev/full", "Something that is not a file has that name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(Apply(c.log).what()),
                  "Cannot create file \"" + c.log.string() + "\". " + c.reason);
        EXPECT_EQ(ReadFile(target_), "0123456789") << c.log;
    }
    EXPECT_EQ(FileNames(dir_.Path()), (TNames{"folder.log", "t.bin"}));
}

// A link at the log's name is replaced by the log; the file it leads to
// stays as it was.
TEST_F(ApplyFailure, LinkAtTheLogsNameIsReplacedNotFollowed) {
    const fs::path victim = dir_.Write("victim.txt", "keep me");
    fs::create_symlink(victim, dir_ / "t.log");
    patch_.ApplyTo(target_, dir_ / "t.log");
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir_ / "t.log"));
    EXPECT_EQ(ReadFile(dir_ / "t.log"), log_);
}

// A disk that fills up while the target is written: the error names the
// target and says that the file was only partly patched; what was written
// before stays, and the log that was ready is not put in place.
TEST_F(ApplyFailure, TargetWriteThatFailsPartWaySaysTheFileWasPartlyPatched) {
    const fs::path target = dir_.Write("big.bin", std::string(300000, 'o'));
    TPatch patch;
    patch.Items = {Plain(0, std::string(150000, 'a')), Plain(200000, std::string(50000, 'b'))};
    const std::size_t logSize =
        (kLogHeader + "POS: 0 SIZE: 150000\r\nPOS: 200000 SIZE: 50000\r\n").size();
    {
        const TWriteFailureAfter full(logSize + 150000);
        const std::string reason =
            "Cannot write to file \"" + target.string() + "\". No space left on device";
        try {
            patch.ApplyTo(target, dir_ / "big.log");
            ADD_FAILURE() << "no error";
        } catch (const TPartlyPatchedError& error) {
            EXPECT_EQ(error.Reason(), reason);
            EXPECT_EQ(error.what(), reason + ". The file was only partly patched.");
        }
    }
    const std::string after = ReadFile(target);
    EXPECT_EQ(after.substr(0, 150000), std::string(150000, 'a'));
    EXPECT_EQ(after.substr(200000, 50000), std::string(50000, 'o'));
    EXPECT_EQ(FileNames(dir_.Path()), (TNames{"big.bin", "t.bin"}));
}

TEST(PartlyPatchedText, NamesTheBackupWhenThereIsOne) {
    EXPECT_EQ(PartlyPatchedText("Cannot write to file \"/x/t.bin\". File too large", "t.bak"),
              "Cannot write to file \"/x/t.bin\". File too large. The file was only partly "
              "patched; \"t.bak\" holds the original.");
    EXPECT_EQ(PartlyPatchedText("It failed."), "It failed. The file was only partly patched.");
}

// /dev/full takes the open and fails every write with "No space left".
TEST(ApplyFailureOnDevice, FullDeviceAsTargetIsReportedNamingIt) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TPatch patch;
    patch.Items = {Plain(0, std::string(100000, 'x'))};
    EXPECT_EQ(ErrorText([&] { patch.ApplyTo("/dev/full", {}); }),
              "Cannot write to file \"/dev/full\". No space left on device. The file was only "
              "partly patched.");
}

} // namespace
} // namespace tarnix
