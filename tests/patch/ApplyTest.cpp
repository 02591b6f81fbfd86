// Applying items to a file, with the log, and the backup and log names.

#include <gtest/gtest.h>

#include <random>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::Plain;
using test::ReadFile;
using test::RunItem;

using test::kLogHeader;

// One parameterized case: the bytes the file holds before, the items applied to it in order, and
// the bytes expected after. The name labels the generated test.
struct TApplyCase {
    const char* name;
    std::string before;
    std::vector<TPatchItem> items;
    std::string after;
};

// gtest calls PrintTo to show a parameter in test names and failure output; printing only the name
// keeps long before and after strings, such as the 200000-byte run, out of them.
void PrintTo(const TApplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ApplyToTest : public ::testing::TestWithParam<TApplyCase> {};

TEST_P(ApplyToTest, WritesItemsInOrder) {
    test::TTempDir dir;
    const auto target = dir.Write("t.bin", GetParam().before);
    TPatch patch;
    patch.Items = GetParam().items;
    // An empty log path means no log is written, which is why no t.log may appear beside the
    // target.
    patch.ApplyTo(target, {});
    EXPECT_EQ(ReadFile(target), GetParam().after);
    EXPECT_FALSE(fs::exists(dir / "t.log"));
}

// PastTheEndFillsZeros writes at offset 4 of a 2-byte file, so bytes 2 and 3 become zeros:
// "ab\0\0c". LaterItemWins: "bbb" at 0 gives "bbba", then "c" at 1 gives "bcba".
// DataLongerThanSizeIsWrittenWhole: an item of size 1 carrying "bcd" still writes all three bytes.
// EmptyRunWritesNothing: a run of size 0 leaves the file unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyToTest,
    ::testing::Values(
        TApplyCase{"NoItems", "abcdef", {}, "abcdef"},
        TApplyCase{"PlainAndRun", "0123456789", {Plain(1, "xy"), RunItem(5, 3, 'z')}, "0xy34zzz89"},
        TApplyCase{"PastTheEndFillsZeros", "ab", {Plain(4, "c")}, std::string("ab\0\0c", 5)},
        TApplyCase{"LaterItemWins", "aaaa", {Plain(0, "bbb"), Plain(1, "c")}, "bcba"},
        TApplyCase{"EmptyRunWritesNothing", "aaaa", {RunItem(1, 0, 'z')}, "aaaa"},
        TApplyCase{
            "DataLongerThanSizeIsWrittenWhole", "aaaa", {TPatchItem{0, 1, "bcd", false}}, "bcda"},
        TApplyCase{"LongRun", "", {RunItem(0, 200000, 'r')}, std::string(200000, 'r')}),
    [](const auto& p) { return p.param.name; });

TEST(ApplyTo, LogHasHeaderAndOneLinePerItem) {
    test::TTempDir dir;
    const auto target = dir.Write("t.bin", "0123456789");
    TPatch patch;
    patch.Items = {TPatchItem{1024, 3, "abc", false}, RunItem(2, 0, 'x'),
                   TPatchItem{0, 9, "x", false}};
    patch.ApplyTo(target, dir / "t.log");
    // Each line logs the item's offset and its Size field, not the length of what was written: the
    // empty run logs SIZE: 0 and the item carrying one byte logs SIZE: 9. Lines follow item order,
    // not offset order, and end in CRLF.
    EXPECT_EQ(ReadFile(dir / "t.log"),
              kLogHeader + "POS: 1024 SIZE: 3\r\nPOS: 2 SIZE: 0\r\nPOS: 0 SIZE: 9\r\n");
}

TEST(ApplyTo, EmptyPatchLogsHeaderOnly) {
    test::TTempDir dir;
    const auto target = dir.Write("t.bin", "x");
    TPatch().ApplyTo(target, dir / "t.log");
    EXPECT_EQ(ReadFile(dir / "t.log"), kLogHeader);
}

// A target that can't be opened leaves the folder with no file at all, the requested log included.
TEST(ApplyTo, MissingTargetRaisesOpenErrorAndWritesNoLog) {
    test::TTempDir dir;
    TPatch patch;
    patch.Items = {Plain(0, "x")};
    EXPECT_EQ(ErrorText([&] { patch.ApplyTo(dir / "missing.bin", dir / "missing.log"); }),
              "Cannot open file \"" + (dir / "missing.bin").string() +
                  "\". No such file or directory");
    EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{});
}

// 0xFFFFFFF0 + 0x20 is 0x100000010, past 2^32. The whole patch is checked before any item is
// written, so even the valid first item "zz" leaves the target untouched.
TEST(ApplyTo, ItemReachingPast4GiBIsRefusedBeforeWriting) {
    test::TTempDir dir;
    const auto target = dir.Write("t.bin", "abcd");
    TPatch patch;
    patch.Items = {Plain(0, "zz"), RunItem(0xFFFFFFF0u, 0x20, 'x')};
    EXPECT_THROW(patch.ApplyTo(target, {}), TPatchError);
    EXPECT_EQ(ReadFile(target), "abcd");
}

TEST(ApplyTo, PatchWritingMoreThan4GiBInAllIsRefused) {
    test::TTempDir dir;
    const auto target = dir.Write("t.bin", "abcd");
    TPatch patch;
    // 70000 runs of 65535 bytes over the same 64 KiB: small to store, huge to write.
    patch.Items.assign(70000, RunItem(0, 65535, 'x'));
    EXPECT_THROW(patch.ApplyTo(target, {}), TPatchError);
    EXPECT_EQ(ReadFile(target), "abcd");
}

// Only the last extension of the file's own name is replaced: "archive.tar.gz" becomes
// "archive.tar.log", and a dot in a folder name doesn't count. A name such as ".bin" or ".hidden"
// counts as all extension and becomes ".log". "notes.log" gets ".log" added, so the log is never
// the file itself.
TEST(LogFileName, ReplacesTheFilesOwnExtension) {
    test::TTempDir dir;
    fs::create_directory(dir / "v1.2");
    const struct {
        std::string file;
        std::string log;
    } cases[] = {
        {"game.bin", "game.log"},         {"image", "image.log"},
        {"v1.2/image", "v1.2/image.log"}, {"archive.tar.gz", "archive.tar.log"},
        {"notes.log", "notes.log.log"},   {".bin", ".log"},
        {"v1.2/.hidden", "v1.2/.log"},
    };
    for (const auto& c : cases) {
        // Each file is created first, because LogFileName gives an empty path for a path that
        // doesn't exist or that is a folder.
        test::WriteFile(dir / c.file, "x");
        EXPECT_EQ(LogFileName(dir / c.file), dir / c.log) << c.file;
    }
    EXPECT_EQ(LogFileName(dir / "missing.bin"), fs::path());
    EXPECT_EQ(LogFileName(dir / "v1.2"), fs::path());
}

} // namespace
} // namespace tarnix

namespace tarnix {
namespace {

// Applies items to bytes in memory the plain way, one after the other.
std::string ReferenceApply(std::string bytes, const std::vector<TPatchItem>& items) {
    for (const TPatchItem& item : items) {
        // A run repeats its first data byte Size times. A plain item writes its Data whole,
        // whatever its Size says.
        const std::string data =
            item.Rle ? std::string(item.Size, item.Data[0]) : std::string(item.Data);
        // Skipping empty data matters: without the skip, an empty item at an offset past the end
        // would still grow the file through the resize below.
        if (data.empty())
            continue;
        if (bytes.size() < item.Offset + data.size())
            bytes.resize(item.Offset + data.size(), '\0');
        bytes.replace(item.Offset, data.size(), data);
    }
    return bytes;
}

// Many overlapping items, within and across the writer's windows, and past
// the end of the file: the result equals applying them one by one.
TEST(ApplyTo, DenseOverlappingItemsMatchOneByOneApplication) {
    test::TTempDir dir;
    // A fixed seed gives every run the same twenty rounds, so a failing round can be reproduced.
    std::mt19937 random(42);
    for (int round = 0; round < 20; ++round) {
        const std::string before(1 + random() % 600000, 'o');
        std::vector<TPatchItem> items;
        const auto count = static_cast<unsigned>(1 + random() % 300);
        for (unsigned i = 0; i < count; ++i) {
            const auto offset = static_cast<std::uint32_t>(random() % 700000);
            // Every tenth item may be up to 300000 bytes long and the rest are under 40, so large
            // items cross several windows while small ones crowd together. Offsets up to 700000,
            // against files of at most 600000 bytes, put some items past the end.
            const auto size = static_cast<std::uint32_t>(random() % (i % 10 == 0 ? 300000 : 40));
            const char byte = static_cast<char>('a' + random() % 26);
            items.push_back(random() % 3 == 0 ? RunItem(offset, size, byte)
                                              : Plain(offset, std::string(size, byte)));
        }
        const auto target = dir.Write("t.bin", before);
        TPatch patch;
        patch.Items = items;
        patch.ApplyTo(target, {});
        // ASSERT_TRUE on == is used because ASSERT_EQ would print both strings of up to several
        // hundred KB on failure.
        ASSERT_TRUE(ReadFile(target) == ReferenceApply(before, items)) << "round " << round;
    }
}

// Items one after the other, as the comparison makes them: small ones close
// together, large ones across several windows, empty runs between them, and
// the last past the end of the file.
TEST(ApplyTo, ItemsInOffsetOrderMatchOneByOneApplication) {
    test::TTempDir dir;
    std::mt19937 random(43);
    for (int round = 0; round < 20; ++round) {
        const std::string before(1 + random() % 600000, 'o');
        std::vector<TPatchItem> items;
        std::uint32_t offset = 0;
        // Items keep being added until the offset is 1000 past the file's end, so the last items
        // lie beyond it.
        while (offset < before.size() + 1000) {
            // Odd rounds leave gaps of up to 3000 bytes between items, and even rounds gaps of
            // under 100.
            offset += static_cast<std::uint32_t>(random() % (round % 2 ? 3000 : 100));
            const auto size =
                static_cast<std::uint32_t>(random() % 50 == 0 ? 300000 : random() % 60);
            const char byte = static_cast<char>('a' + random() % 26);
            items.push_back(random() % 3 == 0 ? RunItem(offset, size, byte)
                                              : Plain(offset, std::string(size, byte)));
            // Moving past each item keeps the items in offset order with no overlap.
            offset += size;
        }
        const auto target = dir.Write("t.bin", before);
        TPatch patch;
        patch.Items = items;
        patch.ApplyTo(target, {});
        ASSERT_TRUE(ReadFile(target) == ReferenceApply(before, items)) << "round " << round;
    }
}

} // namespace
} // namespace tarnix
