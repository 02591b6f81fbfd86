// Reading and writing IPS patches; the round trip through files is in
// FormatTableTest.cpp.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

using test::ErrorOf;
using test::Hex;

// Serializes the items through a fresh TIps, so every writer check applies; the tests either
// compare its bytes or expect its TPatchError.
TBytes IpsBytes(std::vector<TPatchItem> items) {
    TIps ips;
    ips.Items = std::move(items);
    return ips.Serialize();
}

// Parses the bytes and keeps only the items; a TPatchError from Parse reaches the caller.
std::vector<TPatchItem> IpsItems(std::string_view bytes) {
    return TIps::Parse(bytes).Items;
}

// kExample and kExampleItems are a pair: the first test checks that each turns into the other, so
// changing one means changing both.
const std::string kExample = Hex("50 41 54 43 48"
                                 "00 00 01 00 01 FF"
                                 "00 00 04 00 00 00 03 AA"
                                 "00 00 09 00 01 BB"
                                 "45 4F 46");

// The last field marks a run: the item at offset 4 repeats its one byte three times, while the
// items at 1 and 9 are plain single bytes.
const std::vector<TPatchItem> kExampleItems = {
    {1, 1, Hex("FF"), false}, {4, 3, Hex("AA"), true}, {9, 1, Hex("BB"), false}};

TEST(Ips, WritesAndReadsTheExampleByteForByte) {
    EXPECT_EQ(IpsBytes(kExampleItems), kExample);
    EXPECT_EQ(IpsItems(kExample), kExampleItems);
}

TEST(Ips, ReaderEdges) {
    // An empty list loads. Bytes after the end are ignored. A zero size field starts a run record,
    // and a run count of 0 still loads as a run item of size 0. Offset 16777215 is 0xFFFFFF, the
    // largest that three bytes hold.
    EXPECT_TRUE(IpsItems("PATCHEOF").empty());
    EXPECT_EQ(IpsItems(kExample + "trailing bytes"), kExampleItems);
    const auto run0 = IpsItems(Hex("50 41 54 43 48 00 00 02 00 00 00 00 41 45 4F 46"));
    EXPECT_EQ(run0, (std::vector<TPatchItem>{{2, 0, "A", true}}));
    const auto high = IpsItems(Hex("50 41 54 43 48 FF FF FF 00 01 01 45 4F 46"));
    EXPECT_EQ(high.at(0).Offset, 16777215u);
}

TEST(Ips, DamagedFilesAreRefusedWithCode3) {
    // Each case stops before a complete file, or has the magic in the wrong case. All must fail
    // with code 3 rather than load part of the file.
    const std::string cases[] = {
        "",
        "PATC",
        "patchEOF",
        "PATCH",                       // no terminator
        kExample.substr(0, 5 + 4),     // inside an offset
        kExample.substr(0, 5 + 6 + 4), // inside a run record
        kExample.substr(0, 5 + 5),     // plain record without its byte
        kExample.substr(0, kExample.size() - 1),
        Hex("50 41 54 43 48 00 00 01 01 00 41"), // count 256, one byte present
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(ErrorOf([&] { TIps::Parse(bytes); }).Code(), 3) << bytes.size() << " bytes";
}

TEST(Ips, WriterRefusesWhatItCannotWriteExactly) {
    // Cases in order: an offset past three bytes, the end-marker offset, a size past two bytes, a
    // zero size (which the reader takes as a run), data shorter than its size, a run count past
    // two bytes, and run data longer than one byte.
    const std::vector<TPatchItem> cases[] = {
        {{0x1000000, 1, "x", false}},
        {{kEofOffset, 1, "x", false}},
        {{0, 65536, std::string(65536, 'x'), false}},
        {{0, 0, "", false}},
        {{0, 3, "xy", false}},
        {{0, 65536, "x", true}},
        {{0, 5, "xy", true}},
    };
    for (const auto& items : cases)
        EXPECT_THROW(IpsBytes(items), TPatchError) << items[0].Offset;
    // The largest values that still fit: offset 0xFFFFFF and a plain record of 65535 bytes.
    EXPECT_NO_THROW(IpsBytes({{0xFFFFFF, 65535, std::string(65535, 'x'), false}}));
}

TEST(Ips, FailedLoadKeepsItemsAndFailedSaveCreatesNoFile) {
    test::TTempDir dir;
    TIps ips;
    ips.Items = kExampleItems;
    // The file ends inside its first offset. Items must still equal kExampleItems afterwards, so
    // the parse has to finish before Items is replaced.
    EXPECT_THROW(ips.LoadFromFile(dir.Write("bad.ips", "PATCH\x00\x00")), TPatchError);
    EXPECT_EQ(ips.Items, kExampleItems);
    ips.Items.push_back({kEofOffset, 1, "x", false});
    // The kEofOffset item makes the save fail, and no file may exist afterwards, so serializing
    // must come before the file is created.
    EXPECT_THROW(ips.SaveToFile(dir / "out.ips"), TPatchError);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ips"));
}

} // namespace
} // namespace tarnix
