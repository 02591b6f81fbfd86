// The NINJA header, damaged compressed bodies, the resource bounds, and what
// the writer refuses so that every file it writes reads back as it was.

#include <gtest/gtest.h>

#include "NinjaSamples.h"
#include "ZlibBody.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::ErrorText;
using test::Hex;

// The binary end marker: an offset field of length 3 holding the marker value, which ends the item
// list.
const std::string kMarker = Hex("03 45 4F 46");

// Each file is too short or differs in letter case from the magic; all are refused with code 3.
TEST(NinjaFile, MagicMustBeExactlyNinja) {
    for (const std::string file : {"", "NINJ", "ninja1B ", "Ninja1T\n", "PATCH"})
        EXPECT_EQ(ErrorOf([&] { TNinja::Parse(file); }).Code(), 3) << file;
}

TEST(NinjaFile, VersionCharacterIsReadButNotChecked) {
    // Version 7 is accepted and kept as text. Encoding keeps the two characters after the version,
    // here "B ".
    const TNinja content = TNinja::Parse("NINJA7B " + test::BinaryBody(kMarker));
    EXPECT_EQ(content.Version, "7");
    EXPECT_EQ(content.Encoding, "B ");
    EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests);
}

// Neither "B" nor "T" (letter case counts): no items and no digests.
TEST(NinjaFile, UnknownKindLoadsAnEmptyPatch) {
    // "NINJA" and "NINJA1" stop early. The lower-case b and t are no known kind, so even a
    // well-formed body after them gives nothing.
    const std::string files[] = {"NINJA", "NINJA1", "NINJA1X",
                                 "NINJA1b " + test::BinaryBody(kMarker),
                                 "NINJA1t\nraw 1 2 3\n1 ff\n"};
    for (const std::string& file : files) {
        const TNinja content = TNinja::Parse(file);
        EXPECT_TRUE(content.Items.empty());
        EXPECT_EQ(test::DigestsOf(content), test::kNoDigests);
    }
}

TEST(NinjaFile, DamagedCompressedBodiesGiveZlibsText) {
    const std::string body = test::BinaryBody(kMarker);
    std::string flipped = test::Compress(body);
    flipped[5] = static_cast<char>(flipped[5] ^ 0x55);
    // Every case, including an empty stream, gzip framing (windowBits 31) and raw deflate (-15),
    // gives zlib's own "data error". flipped spoils byte 5, after the two-byte zlib header.
    const std::string files[] = {
        "NINJA1BZ", // nothing after the header
        "NINJA1TZ",
        "NINJA1BZ" + test::Compress(body, 31),  // gzip framing
        "NINJA1BZ" + test::Compress(body, -15), // bare deflate data
        "NINJA1BZ" + flipped,
        "NINJA1TZ not a zlib stream",
    };
    for (const std::string& file : files)
        EXPECT_STREQ(ErrorOf([&] { TNinja::Parse(file); }).what(), "data error") << file;
}

// Only a stream that reaches its end with a matching Adler-32 is read: a cut
// anywhere, even inside the checksum after the whole body, and a wrong
// checksum are refused, in both kinds of body.
TEST(NinjaFile, StreamCutShortOrWithAWrongChecksumIsRefused) {
    const std::string bodies[] = {test::BinaryBody(Hex("01 05 01 01 AA") + kMarker),
                                  "raw 1 2 3\n5 aa\n"};
    for (const std::string& body : bodies) {
        // The text body is the one starting with 'r'.
        const std::string header = body[0] == 'r' ? "NINJA1TZ" : "NINJA1BZ";
        const std::string stream = test::Compress(body);
        ASSERT_EQ(TNinja::Parse(header + stream).Count(), 1u);
        // Every cut from 1 byte to one short of the whole stream, including cuts inside the
        // four-byte Adler-32 trailer.
        for (std::size_t cut = 1; cut < stream.size(); ++cut)
            EXPECT_EQ(ErrorText([&] { TNinja::Parse(header + stream.substr(0, cut)); }),
                      "The patch file is damaged: its compressed body is cut short")
                << header << " cut at " << cut;
        std::string wrongSum = stream;
        // Flipping one bit of the trailer is reported as zlib's "data error", not as a cut stream.
        wrongSum.back() = static_cast<char>(wrongSum.back() ^ 1);
        EXPECT_EQ(ErrorText([&] { TNinja::Parse(header + wrongSum); }), "data error") << header;
    }
}

TEST(NinjaFile, InflatedBodyIsBounded) {
    // Two MiB of zeros: a bound equal to the inflated size passes and one byte less is refused, so
    // the bound is inclusive.
    const std::string stream = DeflateBody(std::string(2 << 20, '\0'));
    EXPECT_EQ(InflateBody(stream, 2 << 20).size(), std::size_t{2} << 20);
    EXPECT_STREQ(ErrorOf([&] { InflateBody(stream, (2 << 20) - 1); }).what(),
                 "The patch file is damaged: its compressed body is too large");
}

TEST(NinjaFile, DefaultBounds) {
    // 4,194,304 items and 1 GiB of inflated body.
    EXPECT_EQ(NinjaLimits().MaxItems, std::size_t{1} << 22);
    EXPECT_EQ(NinjaLimits().MaxBody, std::size_t{1} << 30);
}

// A few kilobytes of compressed blank lines would otherwise be millions of
// items; the bound is made small here so that the test stays quick.
TEST(NinjaFile, ItemCountIsBounded) {
    const test::TNinjaLimitsScope limits({NinjaLimits().MaxBody, 1000});
    // After the header line, each of the 1000 blank lines counts as an item; one more line is
    // refused.
    const std::string exactly = "raw 1 2 3\n" + std::string(1000, '\n');
    EXPECT_EQ(TNinja::Parse("NINJA1TZ" + test::Compress(exactly)).Count(), 1000u);
    const std::string file = "NINJA1TZ" + test::Compress(exactly + "\n");
    EXPECT_EQ(ErrorText([&] { TNinja::Parse(file); }),
              "The patch file holds more than 1000 items, more than a NINJA patch may have");
    // The writer keeps the same bound, with its own message.
    TNinja patch = test::AbcPatch(std::vector<TPatchItem>(1001, {1, 1, "x", false}));
    EXPECT_EQ(ErrorText([&] { patch.Serialize(TNinjaEncoding::Text); }),
              "The patch has 1001 items; a NINJA patch holds at most 1000");
}

TEST(NinjaFile, InflatedSizeIsBoundedOnReadingAndWriting) {
    const test::TNinjaLimitsScope limits({4096, NinjaLimits().MaxItems});
    // Bytes after the end marker are not read, but they are inflated.
    const std::string body = test::BinaryBody(kMarker + std::string(4096 - 41 - 4, 'x'));
    // 41 leading bytes, the 4-byte marker and 4051 padding bytes make exactly the 4096 bound.
    ASSERT_EQ(body.size(), 4096u);
    EXPECT_NO_THROW(TNinja::Parse("NINJA1BZ" + test::Compress(body)));
    // One byte over is refused even though it lies after the marker and would never be read.
    EXPECT_EQ(ErrorText([&] { TNinja::Parse("NINJA1BZ" + test::Compress(body + "x")); }),
              "The patch file is damaged: its compressed body is too large");
    const TNinja patch = test::AbcPatch({{0, 4096, std::string(4096, 'x'), false}});
    // The 4096 data bytes plus their record bytes inflate past 4096. Only the compressed encodings
    // are bounded, so plain Binary writes it.
    EXPECT_EQ(ErrorText([&] { patch.Serialize(TNinjaEncoding::BinaryZlib); }),
              "The patch is too large for a compressed NINJA file");
    EXPECT_NO_THROW(patch.Serialize(TNinjaEncoding::Binary));
}

TEST(NinjaFile, FailedLoadChangesNothing) {
    test::TTempDir dir;
    TNinja patch = test::AbcPatch({{1, 1, "x", false}});
    patch.Version = "9";
    const TNinja before = patch;
    // The file fails at a different stage in each case: a size claiming more data than there is, a
    // text body cut short, an empty compressed body, and lower-case magic.
    const std::string bad[] = {"NINJA1B " + test::BinaryBody(Hex("01 05 01 05 AA")),
                               "NINJA1T\nraw 1\n", "NINJA1BZ", "ninja"};
    for (const std::string& bytes : bad) {
        EXPECT_THROW(patch.LoadFromFile(dir.Write("bad.rup", bytes)), TPatchError);
        EXPECT_EQ(patch.Items, before.Items);
        EXPECT_EQ(patch.Version, before.Version);
        EXPECT_EQ(patch.Crc32, before.Crc32);
    }
    // A file that names no digests leaves the stored ones, and empties Items.
    patch.LoadFromFile(dir.Write("empty.rup", "NINJA1T\n# nothing\n"));
    EXPECT_TRUE(patch.Items.empty());
    EXPECT_EQ(patch.Md5, before.Md5);
    EXPECT_EQ(patch.Encoding, "T\n");
}

TEST(NinjaFile, SetDigestsKeepsCapacities) {
    TNinja patch;
    // Returns true while cutting each value to its fixed length: 9 characters become 8, 33 become
    // 32, and 41 become 40.
    EXPECT_TRUE(patch.SetDigests({"123456789", std::string(33, 'a'), std::string(41, 'b')}));
    EXPECT_EQ(patch.Crc32, "12345678");
    EXPECT_EQ(patch.Md5, std::string(32, 'a'));
    EXPECT_EQ(patch.Sha1, std::string(40, 'b'));
}

struct TWriterCase {
    const char* What;
    TNinja Patch;
    bool BinaryRefuses;
    bool TextRefuses;
};

TNinja WithDigests(TFileDigests digests) {
    TNinja patch = test::AbcPatch({{1, 1, "x", false}});
    patch.SetDigests(digests);
    return patch;
}

TEST(NinjaFile, WriterRefusesWhatWouldNotReadBackAsItIs) {
    // The end-marker offset fails only in binary, where it would read as the marker. An item
    // without data fails only in text.
    const std::vector<TWriterCase> cases = {
        {"item at the end-marker offset", test::AbcPatch({{kEofOffset, 1, "x", false}}), true,
         false},
        {"data shorter than size", test::AbcPatch({{0, 3, "xy", false}}), true, true},
        {"run item", test::AbcPatch({{0, 5, "x", true}}), true, true},
        {"item without data", test::AbcPatch({{7, 0, "", false}}), false, true},
        {"item past 4 GiB", test::AbcPatch({{0xFFFFFFFF, 2, "xy", false}}), true, true},
        {"no digests", WithDigests({"", "", ""}), true, true},
        {"short CRC-32", WithDigests({"1234567", test::kAbcDigests.Md5, test::kAbcDigests.Sha1}),
         true, true},
        {"MD5 not hexadecimal",
         WithDigests({test::kAbcDigests.Crc32, std::string(32, 'g'), test::kAbcDigests.Sha1}), true,
         true},
    };
    for (const TWriterCase& c : cases) {
        for (const TNinjaEncoding encoding : test::kEncodings) {
            // index is used only in failure messages.
            const int index = static_cast<int>(encoding);
            // A refusing encoding must throw; any other must give back exactly the same items.
            if (test::IsBinary(encoding) ? c.BinaryRefuses : c.TextRefuses) {
                EXPECT_THROW(c.Patch.Serialize(encoding), TPatchError) << c.What << " " << index;
                continue;
            }
            const TNinja content = TNinja::Parse(c.Patch.Serialize(encoding));
            EXPECT_EQ(content.Items, c.Patch.Items) << c.What << " " << index;
        }
    }
    // cases[3] is accepted by the binary encodings, so this throw comes from the encoding value
    // itself.
    EXPECT_THROW(cases[3].Patch.Serialize(static_cast<TNinjaEncoding>(4)), TPatchError);
}

TEST(NinjaFile, RefusedSaveCreatesNoFile) {
    test::TTempDir dir;
    const TNinja patch = test::AbcPatch({{kEofOffset, 1, "x", false}});
    // The refusal must leave no file behind, so serializing comes before the file is created.
    EXPECT_THROW(patch.SaveToFile(dir / "p.rup", TNinjaEncoding::Binary), TPatchError);
    EXPECT_FALSE(fs::exists(dir / "p.rup"));
}

} // namespace
} // namespace tarnix
