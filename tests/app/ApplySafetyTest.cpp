// What "-a" leaves when it can't finish: a patch given as its own target is
// refused before anything is written, and a disk that fills up at any byte
// leaves a whole backup or none, no log unless the apply ended, no temporary
// file, and a message that says how far it got.

#include <gtest/gtest.h>

#include <sstream>

#include "Operations.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::FileNames;
using test::ReadFile;
using TNames = std::vector<std::string>;

// Offset 1 gets "AB".
const std::string kPatch = test::Hex("50 41 54 43 48 00 00 01 00 02 41 42 45 4F 46");

class ApplySafety : public ::testing::Test {
protected:
    std::string Apply(const std::string& target, const std::string& patch) {
        return ErrorText([&] { ApplyPatch({target, patch, true, true}, reporter_); });
    }

    std::ostringstream out_, err_;
    TConsoleReporter reporter_{out_, err_};
    test::TTempDir dir_;
    const std::string target_ = dir_.Write("game.bin", "0123456789").string();
    const std::string patch_ = dir_.Write("fix.ips", kPatch).string();
};

TEST_F(ApplySafety, PatchThatIsItsOwnTargetIsRefusedBeforeAnythingIsWritten) {
    fs::create_hard_link(patch_, dir_ / "hard.ips");
    fs::create_symlink(patch_, dir_ / "soft.ips");
    for (const std::string& target :
         {patch_, (dir_ / "hard.ips").string(), (dir_ / "soft.ips").string()}) {
        EXPECT_EQ(Apply(target, patch_), "The file to patch \"" + target +
                                             "\" is the patch file itself; nothing was "
                                             "changed.");
        EXPECT_EQ(Apply(patch_, target), "The file to patch \"" + patch_ +
                                             "\" is the patch file itself; nothing was changed.");
    }
    EXPECT_EQ(ReadFile(patch_), kPatch);
    EXPECT_EQ(FileNames(dir_.Path()), (TNames{"fix.ips", "game.bin", "hard.ips", "soft.ips"}));
}

// The disk fills up after each number of bytes in turn: in the backup, in
// the log, in the target, or not at all.
TEST_F(ApplySafety, FullDiskAtEveryByteLeavesAWholeBackupOrNone) {
    const std::string backup = (dir_ / "game.bak").string();
    const std::string log = (dir_ / "game.log").string();
    const std::size_t logSize = (std::string("Tarnix Log File\r\n") + kMakerUrl +
                                 "\r\n\r\nPatching actions:\r\n\r\nPOS: 1 SIZE: 2\r\n")
                                    .size();
    const std::size_t backupSize = 10;
    for (std::uint64_t budget = 0; budget <= backupSize + logSize + 2; ++budget) {
        SCOPED_TRACE(budget);
        test::WriteFile(target_, "0123456789");
        std::string error;
        {
            const TWriteFailureAfter full(budget);
            error = Apply(target_, patch_);
        }
        const TNames names = FileNames(dir_.Path());
        if (budget < backupSize) {
            EXPECT_EQ(error, "Cannot make a backup copy of \"" + target_ +
                                 "\"; the file was not patched. Cannot write to file \"" + backup +
                                 "\". No space left on device");
            EXPECT_EQ(names, (TNames{"fix.ips", "game.bin"}));
            EXPECT_EQ(ReadFile(target_), "0123456789");
            continue;
        }
        EXPECT_EQ(ReadFile(backup), "0123456789");
        if (budget < backupSize + logSize) {
            EXPECT_EQ(error, "Cannot write to file \"" + log + "\". No space left on device");
            EXPECT_EQ(names, (TNames{"fix.ips", "game.bak", "game.bin"}));
            EXPECT_EQ(ReadFile(target_), "0123456789");
        } else if (budget < backupSize + logSize + 2) {
            EXPECT_EQ(error, "Cannot write to file \"" + target_ +
                                 "\". No space left on device. The file was only partly "
                                 "patched; \"" +
                                 backup + "\" holds the original.");
            EXPECT_EQ(names, (TNames{"fix.ips", "game.bak", "game.bin"}));
            // As many bytes of the item as the disk took, none at first.
            const std::size_t written = budget - backupSize - logSize;
            EXPECT_EQ(ReadFile(target_), "0" + std::string("AB").substr(0, written) +
                                             std::string("123456789").substr(written));
        } else {
            EXPECT_EQ(error, "(no error)");
            EXPECT_EQ(names, (TNames{"fix.ips", "game.bak", "game.bin", "game.log"}));
            EXPECT_EQ(ReadFile(target_), "0AB3456789");
        }
        fs::remove(backup);
    }
}

// Without a backup, the message says only that the file was partly patched.
TEST_F(ApplySafety, PartlyPatchedWithoutABackup) {
    const TWriteFailureAfter full(1);
    EXPECT_EQ(ErrorText([&] {
                  ApplyPatch({target_, patch_, false, false}, reporter_);
              }),
              "Cannot write to file \"" + target_ +
                  "\". No space left on device. The file was only partly patched.");
}

} // namespace
} // namespace tarnix
