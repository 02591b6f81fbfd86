// The binary NINJA body: exact record bytes, the end marker, and bodies that
// must be refused before anything is applied.

#include <gtest/gtest.h>

#include "NinjaSamples.h"

namespace tarnix {
namespace {

using test::ErrorOf;
using test::Hex;

const std::string kMarker = Hex("03 45 4F 46");

std::string BinaryFile(std::string_view records, char mode = '\0') {
    return "NINJA1B " + test::BinaryBody(records, mode);
}

struct TRecordCase {
    TPatchItem Item;
    std::string Record;
};

TRecordCase RecordCase(std::uint32_t offset, const std::string& data, const std::string& head) {
    return {{offset, static_cast<std::uint32_t>(data.size()), data, false}, Hex(head) + data};
}

TEST(NinjaBinary, RecordsUseTheFewestBytesAndReadBack) {
    const std::string data300(300, '\x5A');
    const std::vector<TRecordCase> cases = {
        RecordCase(0, Hex("7F"), "01 00 01 01"),
        RecordCase(0x100, data300, "02 01 00 02 01 2C"),
        RecordCase(0x10000, "A", "03 01 00 00 01 01"),
        RecordCase(0x12345678, "AB", "04 12 34 56 78 01 02"),
        RecordCase(0xFFFFFFFF, "A", "04 FF FF FF FF 01 01"),
    };
    for (const TRecordCase& c : cases) {
        const TBytes bytes = test::AbcPatch({c.Item}).Serialize(TNinjaEncoding::Binary);
        EXPECT_EQ(bytes, BinaryFile(c.Record + kMarker)) << c.Item.Offset;
        const TNinja content = TNinja::Parse(bytes);
        EXPECT_EQ(content.Items, std::vector<TPatchItem>{c.Item});
        EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests);
    }
}

TEST(NinjaBinary, CompressedEncodingsAreOneDefaultZlibStream) {
    const TNinja patch = test::AbcPatch({{5, 3, "xyz", false}});
    const TBytes binary = patch.Serialize(TNinjaEncoding::BinaryZlib);
    const TBytes text = patch.Serialize(TNinjaEncoding::TextZlib);
    EXPECT_EQ(binary.substr(0, 10), "NINJA1BZ" + Hex("78 9C"));
    EXPECT_EQ(text.substr(0, 10), "NINJA1TZ" + Hex("78 9C"));
    EXPECT_EQ(binary.substr(8), test::Compress(patch.Serialize(TNinjaEncoding::Binary).substr(8)));
}

TEST(NinjaBinary, AnOffsetFieldWithTheMarkerValueEndsTheList) {
    const std::string first = Hex("01 05 01 01 AA");
    const std::string after = Hex("01 06 01 01 BB") + "trailing bytes";
    const std::string markers[] = {kMarker, Hex("04 00 45 4F 46"), Hex("07 00 00 00 00 45 4F 46")};
    for (const std::string& marker : markers) {
        const TNinja content = TNinja::Parse(BinaryFile(first + marker + after));
        EXPECT_EQ(content.Items, (std::vector<TPatchItem>{{5, 1, Hex("AA"), false}}));
    }
}

TEST(NinjaBinary, FieldsOfAnyLength) {
    // An empty offset field is 0; leading zero bytes are allowed; a size of
    // zero gives an item without data.
    const TNinja content = TNinja::Parse(BinaryFile(Hex("00 01 01 41"
                                                        "06 00 00 00 00 00 07 00"
                                                        "01 09 01 00") +
                                                    kMarker));
    EXPECT_EQ(content.Items,
              (std::vector<TPatchItem>{{0, 1, "A", false}, {7, 0, "", false}, {9, 0, "", false}}));
}

TEST(NinjaBinary, NumbersAboveThirtyTwoBitsAreConversionErrors) {
    const TPatchError error =
        ErrorOf([] { TNinja::Parse(BinaryFile(Hex("05 01 00 00 00 00 01 00") + kMarker)); });
    EXPECT_STREQ(error.what(), "'$0100000000' is not a valid integer value");
}

TEST(NinjaBinary, ModeOtherThanZeroIsCode9) {
    for (const std::string& file :
         {BinaryFile(kMarker, '\x01'), "NINJA1BZ" + test::Compress(test::BinaryBody(kMarker, 2))}) {
        const TPatchError error = ErrorOf([&] { TNinja::Parse(file); });
        EXPECT_EQ(error.Code(), 9);
        EXPECT_STREQ(error.what(), "Error not handled");
    }
}

// Every body that ends before its end marker: inside the digests, a length
// byte, an offset field, a size field or the data, or just before the marker.
TEST(NinjaBinary, BodiesCutShortAreRefusedWithCode3) {
    const std::string whole = BinaryFile(Hex("01 05 02 01 00 41 42 43"
                                             "02 01 00 01 01 44") +
                                         kMarker);
    for (std::size_t cut = 8; cut < whole.size(); ++cut)
        EXPECT_EQ(ErrorOf([&] { TNinja::Parse(whole.substr(0, cut)); }).Code(), 3) << cut;
    // A size field that claims far more data than there is.
    EXPECT_EQ(
        ErrorOf([] { TNinja::Parse(BinaryFile(Hex("01 00 04 FF FF FF FF 41 42 43"))); }).Code(), 3);
    // A compressed stream cut in the middle is refused as such, before its
    // body is read.
    std::string noise(4000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * i * 31 % 253);
    const std::string stream =
        test::Compress(test::BinaryBody(Hex("01 00 02 0F A0") + noise + kMarker));
    EXPECT_STREQ(
        ErrorOf([&] { TNinja::Parse("NINJA1BZ" + stream.substr(0, stream.size() / 2)); }).what(),
        "The patch file is damaged: its compressed body is cut short");
}

TEST(NinjaBinary, ItemsReachingPastFourGiBAreRefused) {
    const TPatchError error =
        ErrorOf([] { TNinja::Parse(BinaryFile(Hex("04 FF FF FF FF 01 02 41 42") + kMarker)); });
    EXPECT_STREQ(error.what(),
                 "The patch file is damaged: its item at offset 4294967295 reaches past 4 GiB");
}

} // namespace
} // namespace tarnix
