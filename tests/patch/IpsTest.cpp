// Reading, writing and applying IPS patches.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

using test::Hex;

const std::string kExample = Hex("50 41 54 43 48"
                                 "00 00 01 00 01 FF"
                                 "00 00 04 00 00 00 03 AA"
                                 "00 00 09 00 01 BB"
                                 "45 4F 46");

const std::vector<TPatchItem> kExampleItems = {
    {1, 1, Hex("FF"), false}, {4, 3, Hex("AA"), true}, {9, 1, Hex("BB"), false}};

TEST(Ips, WritesAndReadsTheExampleByteForByte) {
    EXPECT_EQ(TIps::Serialize(kExampleItems), kExample);
    EXPECT_EQ(TIps::Parse(kExample), kExampleItems);
}

TEST(Ips, ReaderEdges) {
    EXPECT_TRUE(TIps::Parse("PATCHEOF").empty());
    EXPECT_EQ(TIps::Parse(kExample + "trailing bytes"), kExampleItems);
    const auto run0 = TIps::Parse(Hex("50 41 54 43 48 00 00 02 00 00 00 00 41 45 4F 46"));
    EXPECT_EQ(run0, (std::vector<TPatchItem>{{2, 0, "A", true}}));
    const auto high = TIps::Parse(Hex("50 41 54 43 48 FF FF FF 00 01 01 45 4F 46"));
    EXPECT_EQ(high.at(0).Offset, 16777215u);
}

TEST(Ips, DamagedFilesAreRefusedWithCode3) {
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
    for (const std::string& bytes : cases) {
        try {
            TIps::Parse(bytes);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const TPatchError& error) {
            EXPECT_EQ(error.Code(), 3);
        }
    }
}

TEST(Ips, WriterRefusesWhatItCannotWriteExactly) {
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
        EXPECT_THROW(TIps::Serialize(items), TPatchError) << items[0].Offset;
    EXPECT_NO_THROW(TIps::Serialize({{0xFFFFFF, 65535, std::string(65535, 'x'), false}}));
}

TEST(Ips, FailedLoadKeepsItemsAndFailedSaveCreatesNoFile) {
    test::TTempDir dir;
    TIps ips;
    ips.Items = kExampleItems;
    EXPECT_THROW(ips.LoadFromFile(dir.Write("bad.ips", "PATCH\x00\x00")), TPatchError);
    EXPECT_EQ(ips.Items, kExampleItems);
    ips.Items.push_back({kEofOffset, 1, "x", false});
    EXPECT_THROW(ips.SaveToFile(dir / "out.ips"), TPatchError);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ips"));
}

// Round trip: create from (a, b), apply to a, get b; creating twice gives the same bytes.
TEST(Ips, RoundTripThroughFiles) {
    test::TTempDir dir;
    std::string a(200000, '\0');
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(i * 7 % 251);
    std::string b = a;
    b.replace(10, 3, "xyz");
    b.replace(40000, 5000, std::string(5000, 'q'));
    b[a.size() - 1] = '!';
    for (const bool rle : {true, false}) {
        TIps made;
        made.Compare(dir.Write("a", a), dir.Write("b", b), rle);
        made.SaveToFile(dir / "p.ips");
        made.SaveToFile(dir / "q.ips");
        EXPECT_EQ(test::ReadFile(dir / "p.ips"), test::ReadFile(dir / "q.ips"));
        TIps loaded;
        loaded.LoadFromFile(dir / "p.ips");
        EXPECT_EQ(loaded.Items, made.Items);
        loaded.ApplyTo(dir.Write("target", a), {});
        EXPECT_EQ(test::ReadFile(dir / "target"), b) << rle;
    }
}

TEST(Ips, ChangeAtTheEofOffsetRoundTrips) {
    test::TTempDir dir;
    std::string a(kEofOffset + 8, '\x11');
    std::string b = a;
    b[kEofOffset] = '\x22';
    b[kEofOffset + 1] = '\x22';
    TIps made;
    made.Compare(dir.Write("a", a), dir.Write("b", b), true);
    made.SaveToFile(dir / "p.ips");
    TIps loaded;
    loaded.LoadFromFile(dir / "p.ips");
    loaded.ApplyTo(dir.Write("target", a), {});
    EXPECT_TRUE(test::ReadFile(dir / "target") == b);
}

} // namespace
} // namespace tarnix
