// Comparing two files into items.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

using test::ErrorOf;
using test::Hex;
using test::Plain;
using test::RunItem;

// Writes both strings as files named a and b in a fresh temporary folder, compares them with the
// given run flag and returns the items the patch collected.
std::vector<TPatchItem> CompareBytes(const std::string& a, const std::string& b, bool rle) {
    test::TTempDir dir;
    TPatch patch;
    patch.Compare(dir.Write("a", a), dir.Write("b", b), rle);
    return patch.Items;
}

// One table row: the name is both the printed parameter and the test's suffix; a and b are the
// compared contents, rle the run flag, items the expected result.
struct TCompareCase {
    const char* name;
    std::string a;
    std::string b;
    bool rle;
    std::vector<TPatchItem> items;
};

// Printing only the name keeps long contents such as kBlock out of failure messages.
void PrintTo(const TCompareCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareTest : public ::testing::TestWithParam<TCompareCase> {};

TEST_P(CompareTest, MakesTheItems) {
    EXPECT_EQ(CompareBytes(GetParam().a, GetParam().b, GetParam().rle), GetParam().items);
}

// The changes sit at 1 (FF), 4 to 6 (AA AA AA) and 9 (BB). The unchanged bytes 2, 3, 7 and 8 split
// them into three stretches, and with runs on the three equal AA bytes become RunItem(4, 3, AA).
const std::string kTen = Hex("00 01 02 03 04 05 06 07 08 09");
const std::string kTenPatched = Hex("00 FF 02 03 AA AA AA 07 08 BB");
// One compare block of 'a', used to place stretches on a block boundary.
const std::string kBlock(kCompareBlock, 'a');

// Two equal bytes or an unequal stretch stay plain, so a run needs at least three bytes all alike.
// In the last case b is 2*kCompareBlock long and differs at kCompareBlock-2 to kCompareBlock+1, so
// the four Z bytes straddle the boundary and become two items of two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTest,
    ::testing::Values(
        TCompareCase{"RunFlagSet",
                     kTen,
                     kTenPatched,
                     true,
                     {Plain(1, Hex("FF")), RunItem(4, 3, '\xAA'), Plain(9, Hex("BB"))}},
        TCompareCase{"RunFlagClear",
                     kTen,
                     kTenPatched,
                     false,
                     {Plain(1, Hex("FF")), Plain(4, Hex("AA AA AA")), Plain(9, Hex("BB"))}},
        TCompareCase{"TwoEqualBytesAreNoRun",
                     Hex("10 20 30 40"),
                     Hex("EE EE 30 41"),
                     true,
                     {Plain(0, Hex("EE EE")), Plain(3, Hex("41"))}},
        TCompareCase{"UnequalStretchIsPlain",
                     Hex("00 00 00"),
                     Hex("5A 5A 5B"),
                     true,
                     {Plain(0, Hex("5A 5A 5B"))}},
        TCompareCase{"IdenticalFiles", "same", "same", true, {}},
        TCompareCase{"EmptyFiles", "", "", true, {}},
        TCompareCase{"WholeBlockRun",
                     kBlock,
                     std::string(kCompareBlock, '\0'),
                     true,
                     {RunItem(0, kCompareBlock, '\0')}},
        TCompareCase{"StretchSplitAtBlockBoundary",
                     kBlock + kBlock,
                     kBlock.substr(2) + "ZZZZ" + kBlock.substr(2),
                     true,
                     {Plain(kCompareBlock - 2, "ZZ"), Plain(kCompareBlock, "ZZ")}}),
    [](const auto& p) { return p.param.name; });

// 'b' + i % 7 never equals 'a' and no two neighbours match, so every byte differs and no run
// forms: the stretch ends at the block end as one plain item.
TEST(Compare, WholeChangedBlockIsOnePlainItem) {
    std::string changed(kCompareBlock, '\0');
    for (std::size_t i = 0; i < changed.size(); ++i)
        changed[i] = static_cast<char>('b' + i % 7);
    const auto items = CompareBytes(kBlock, changed, true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], Plain(0, changed));
}

// Sizes 10 and 11 raise 13, and the old item is gone, so the items are cleared before the sizes
// are checked.
TEST(Compare, DifferentSizesRaise13AndEmptyItems) {
    test::TTempDir dir;
    TPatch patch;
    patch.Items = {Plain(0, "old")};
    EXPECT_EQ(ErrorOf([&] {
                  patch.Compare(dir.Write("a", "0123456789"), dir.Write("b", "01234567890"), true);
              }).Code(),
              13);
    EXPECT_TRUE(patch.Items.empty());
}

// The old item survives, so a file that cannot be opened fails before the items are cleared.
TEST(Compare, MissingFileRaisesOpenErrorAndKeepsItems) {
    test::TTempDir dir;
    TPatch patch;
    patch.Items = {Plain(0, "old")};
    EXPECT_THROW(patch.Compare(dir.Write("a", "x"), dir / "missing", true), TPatchError);
    EXPECT_EQ(patch.Items.size(), 1u);
}

TEST(Compare, NoItemStartsAtTheEofOffset) {
    // A change at 0x454F46 alone, and a run starting there: the item takes
    // the unchanged byte before it along.
    std::string a(kEofOffset + 16, '\0');
    std::string b = a;
    b[kEofOffset] = 'x';
    // The change at kEofOffset comes out one byte early, carrying the unchanged zero byte before
    // it.
    EXPECT_EQ(CompareBytes(a, b, true),
              std::vector<TPatchItem>{Plain(kEofOffset - 1, std::string("\0x", 2))});
    std::string c = a;
    c.replace(kEofOffset, 4, "rrrr");
    // With the zero byte in front, the five bytes are no longer alike, so the four r bytes are not
    // a run.
    EXPECT_EQ(CompareBytes(a, c, true),
              std::vector<TPatchItem>{Plain(kEofOffset - 1, std::string("\0rrrr", 5))});
    std::string d(kEofOffset + 16, 'r');
    std::string e = d;
    e.replace(kEofOffset, 4, "\0\0\0\0", 4);
    // Here the byte in front is also 'r', so the stretch moved back still has five equal bytes and
    // stays a run.
    EXPECT_EQ(CompareBytes(e, d, true), std::vector<TPatchItem>{RunItem(kEofOffset - 1, 5, 'r')});
}

// The items of the plain scan, a byte at a time within each block.
std::vector<TPatchItem> ReferenceCompare(const std::string& a, const std::string& b, bool rle) {
    std::vector<TPatchItem> items;
    // Each block is scanned on its own, so no stretch crosses a block end.
    for (std::size_t start = 0; start < a.size(); start += kCompareBlock) {
        const std::size_t end = std::min(a.size(), start + kCompareBlock);
        for (std::size_t i = start; i < end; ++i) {
            if (a[i] == b[i])
                continue;
            std::size_t last = i;
            while (last + 1 < end && a[last + 1] != b[last + 1])
                ++last;
            const std::string data = b.substr(i, last - i + 1);
            // A run is three or more bytes all equal to the first one, and only with the flag set.
            const bool run =
                rle && data.size() >= 3 && data.find_first_not_of(data[0]) == std::string::npos;
            items.push_back(run ? RunItem(static_cast<std::uint32_t>(i),
                                          static_cast<std::uint32_t>(data.size()), data[0])
                                : Plain(static_cast<std::uint32_t>(i), data));
            // The loop's increment then moves past the stretch just taken.
            i = last;
        }
    }
    return items;
}

// Stretches of every length at every position relative to the machine words
// and the blocks the scan goes by, plus runs, at the start and at the end.
TEST(Compare, AgreesWithTheByteByByteScan) {
    // A fixed seed makes every failure repeat.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // The first 40 rounds use files under 200 bytes; the last 20 use sizes within 100 of two
        // blocks, so stretches can cross the boundary.
        const std::size_t size =
            round < 40 ? random() % 200 : kCompareBlock * 2 - 100 + random() % 200;
        std::string a(size, '\0');
        for (char& c : a)
            c = static_cast<char>('a' + random() % 3);
        std::string b = a;
        // An empty file gets no stretches, since random() % size would divide by zero.
        const auto stretches = size == 0 ? 0u : 1 + random() % 12;
        for (unsigned k = 0; k < stretches; ++k) {
            // The first stretch starts at byte 0 and the second at the last byte, covering both
            // ends.
            const std::size_t at = k == 0 ? 0 : k == 1 ? size - 1 : random() % size;
            const std::size_t length = std::min<std::size_t>(1 + random() % 70, size - at);
            // 'z' fills equal bytes that always differ from a's 'a' to 'c'. Otherwise each byte
            // becomes a[i] + 10 to 12, which also always differs.
            const char fill = random() % 2 ? 'z' : '\0';
            for (std::size_t i = at; i < at + length; ++i)
                b[i] = fill == 'z' ? 'z' : static_cast<char>(a[i] + 10 + random() % 3);
        }
        // Both run settings are checked, and the first mismatch stops the test, naming the round
        // and the flag.
        for (const bool rle : {false, true})
            ASSERT_EQ(CompareBytes(a, b, rle), ReferenceCompare(a, b, rle))
                << "round " << round << ", runs " << rle;
    }
}

} // namespace
} // namespace tarnix
