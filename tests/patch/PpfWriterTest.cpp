// Writing PPF files: exact bytes, the description, splitting of long items and
// the items the writer must refuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PpfTestSupport.h"
#include "TempDir.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using namespace test;
using TItems = std::vector<TPatchItem>;

// The 56-byte 1.0 header the writer should produce for an output named game.ppf: magic and version
// "PPF10", method byte 0, then the name padded with blanks to 50 bytes.
const std::string kGameHeader = "PPF10" + std::string(1, '\0') + DescriptionField("game.ppf");

// Only Items is set before Serialize, so each test controls the records exactly; the vector is
// taken by value so brace lists move straight in.
TBytes PpfBytes(TItems items, const fs::path& outputName) {
    TPpf ppf;
    ppf.Items = std::move(items);
    return ppf.Serialize(outputName);
}

// The records end the file: readers read them to its end and need no
// trailer, and a trailer is taken for a record by some of them.
TEST(PpfWriter, ExampleRecordsAreExactAndEndTheFile) {
    // Offset 258 is 0x102, written little-endian in four bytes as 02 01 00 00, then the length
    // byte 2 and the two data bytes.
    EXPECT_EQ(PpfBytes({Plain(258, "\xAA\xBB")}, "game.ppf"),
              kGameHeader + Hex("02 01 00 00 02 AA BB"));
    // A run record has a zero length byte, then the count (5) and the byte to repeat (FF), after
    // the same four-byte offset.
    EXPECT_EQ(PpfBytes({RunItem(0x10, 5, '\xFF')}, "game.ppf"),
              kGameHeader + Hex("10 00 00 00 00 05 FF"));
    // With no items nothing follows the header: no record and no trailer.
    EXPECT_EQ(PpfBytes({}, "game.ppf"), kGameHeader);
}

TEST(PpfWriter, DescriptionIsTheOutputFileName) {
    const std::string longName(60, 'n');
    const struct {
        fs::path output;
        std::string description;
    } cases[] = {
        {"game.ppf", "game.ppf"},
        {"/tmp/patches/game.ppf", "game.ppf"},
        {"C:\\roms\\game.ppf", "game.ppf"},
        {"D:game.ppf", "game.ppf"},
        {"out/" + longName + ".ppf", longName.substr(0, 50)},
        {std::string(46, 'e') + ".ppf", std::string(46, 'e') + ".ppf"},
        {"with blanks .ppf", "with blanks .ppf"},
    };
    // A 46-character stem plus ".ppf" fills exactly 50 bytes and is kept whole; the 64-character
    // name loses everything after its 50th character.
    for (const auto& c : cases) {
        const TBytes bytes = PpfBytes({Plain(1, "x")}, c.output);
        EXPECT_EQ(bytes.substr(6, 50), DescriptionField(c.description)) << c.output;
        EXPECT_EQ(TPpf::Parse(bytes).Description, c.description) << c.output;
    }
}

// Edge values that must come back unchanged: a single zero byte, a run of count 0, a full 255-byte
// item ending at offset 0xFFFFFFFE, and a one-byte run at 0xFFFFFFFF, the highest 32-bit offset.
TEST(PpfWriter, ReadingBackGivesExactlyTheItems) {
    const TItems items{Plain(0, std::string(1, '\0')), RunItem(3, 0, 'z'),
                       RunItem(0x454F46, 255, '\x01'), Plain(0xFFFFFF00, std::string(255, '\xEE')),
                       RunItem(0xFFFFFFFF, 1, '\x7F')};
    EXPECT_EQ(TPpf::Parse(PpfBytes(items, "x.ppf")).Items, items);
}

// One item to split: its size in bytes and whether it is a run rather than plain data.
struct TSplitCase {
    std::uint32_t size;
    bool rle;
};

// Gives Google Test a short readable name for a case in failure messages.
void PrintTo(const TSplitCase& split, std::ostream* out) {
    *out << (split.rle ? "run of " : "plain item of ") << split.size;
}

class PpfWriterSplit : public ::testing::TestWithParam<TSplitCase> {
protected:
    static constexpr std::uint32_t kOffset = 1000;

    // Builds the item under test from the parameter, always at kOffset.
    TPatchItem Item() const {
        if (GetParam().rle)
            return RunItem(kOffset, GetParam().size, '\xA5');
        std::string data;
        // The pattern repeats every 256 bytes while records step by 255, so record k starts at
        // value (256 - 13k) mod 256; neighbouring records differ and a misplaced one is caught.
        for (std::uint32_t i = 0; i < GetParam().size; ++i)
            data += static_cast<char>(i * 13 % 256);
        return Plain(kOffset, data);
    }
};

// Consecutive records of at most 255 at advancing offsets, each record's
// length byte matching the data that follows.
TEST_P(PpfWriterSplit, LongItemBecomesConsecutiveRecords) {
    const TPatchItem item = Item();
    const TItems read = TPpf::Parse(PpfBytes({item}, "x.ppf")).Items;
    // Rounds up: 600 gives (600 + 254) / 255 = 3 records of 255, 255 and 90 bytes at offsets 1000,
    // 1255 and 1510; 510 gives exactly 2.
    const std::uint32_t records = (item.Size + 254) / 255;
    ASSERT_EQ(read.size(), records);
    for (std::uint32_t k = 0; k < records; ++k) {
        // Every record but the last is full; the last takes what remains, e.g. 32768 - 128 * 255 =
        // 128.
        const std::uint32_t size = std::min<std::uint32_t>(255, item.Size - k * 255);
        const TPatchItem expected = item.Rle
                                        ? RunItem(kOffset + k * 255, size, '\xA5')
                                        : Plain(kOffset + k * 255, item.Data.substr(k * 255, size));
        EXPECT_EQ(read[k], expected) << "record " << k;
    }
}

// The target is kOffset + size + 100 bytes long, so every write lands inside it; the second
// ApplyTo runs after LoadFromFile, on what was read back from the saved file.
TEST_P(PpfWriterSplit, SplitRecordsWriteWhatTheItemWrites) {
    TTempDir dir;
    const std::string original(kOffset + GetParam().size + 100, '\x11');
    const fs::path viaItem = dir.Write("item.bin", original);
    const fs::path viaFile = dir.Write("file.bin", original);
    TPpf ppf;
    ppf.Items = {Item()};
    ppf.ApplyTo(viaItem, {});
    ppf.SaveToFile(dir / "split.ppf");
    ppf.LoadFromFile(dir / "split.ppf");
    ppf.ApplyTo(viaFile, {});
    EXPECT_EQ(ReadFile(viaFile), ReadFile(viaItem));
    EXPECT_NE(ReadFile(viaFile), original);
}

// Sizes around the 255 limit: one byte, exactly one full record, one byte over, exactly two
// records, a partial third, and a long item of 129 records.
INSTANTIATE_TEST_SUITE_P(Sizes, PpfWriterSplit,
                         ::testing::Values(TSplitCase{1, false}, TSplitCase{255, false},
                                           TSplitCase{256, false}, TSplitCase{510, false},
                                           TSplitCase{600, false}, TSplitCase{32768, false},
                                           TSplitCase{255, true}, TSplitCase{256, true},
                                           TSplitCase{600, true}, TSplitCase{32768, true}),
                         [](const ::testing::TestParamInfo<TSplitCase>& split) {
                             // Names the cases such as Plain256 or Run600.
                             return (split.param.rle ? "Run" : "Plain") +
                                    std::to_string(split.param.size);
                         });

// A plain item's data must match its size and not be empty, a run needs exactly one data byte, and
// no item may reach past the 32-bit offset range.
TEST(PpfWriter, ItemsTheFormatCannotCarryAreRefused) {
    const struct {
        const char* what;
        TPatchItem item;
    } cases[] = {
        {"data shorter than size", TPatchItem{5, 3, "ab", false}},
        {"data longer than size", TPatchItem{5, 1, "ab", false}},
        {"empty plain item", TPatchItem{5, 0, "", false}},
        {"run without its byte", TPatchItem{5, 4, "", true}},
        {"run of two bytes", TPatchItem{5, 4, "ab", true}},
        {"plain item past 4 GiB", Plain(0xFFFFFF00, std::string(600, 'p'))},
        {"run past 4 GiB", RunItem(0xFFFFFFFF, 2, 'r')},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        TPpf ppf;
        // A valid item comes first, so a refusal must also stop that one from being written.
        ppf.Items = {Plain(1, "fine"), c.item};
        const fs::path output = dir / "refused.ppf";
        const std::string message = ErrorText([&] { ppf.SaveToFile(output); });
        // The error names the offset of the refused item, not of the first one.
        EXPECT_NE(message.find("item at offset " + std::to_string(c.item.Offset)),
                  std::string::npos)
            << c.what << ": " << message;
        // No output file exists after a refusal.
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
}

// A 5000-byte file already at the output is replaced as a whole, leaving no tail, and the
// description comes from its name.
TEST(PpfWriter, SaveToFileDescribesTheFileItWrites) {
    TTempDir dir;
    TPpf ppf;
    ppf.Items = {Plain(258, "\xAA\xBB")};
    const fs::path output = dir / "game.ppf";
    test::WriteFile(output, std::string(5000, 'o'));
    ppf.SaveToFile(output);
    EXPECT_EQ(ReadFile(output), kGameHeader + Hex("02 01 00 00 02 AA BB"));
}

} // namespace
} // namespace tarnix
