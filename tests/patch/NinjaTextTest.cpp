// The text NINJA body: the written layout, the digest line, item lines,
// comments, line ends and the errors of hand-edited files.

#include <gtest/gtest.h>

#include "NinjaSamples.h"

namespace tarnix {
namespace {

using test::ErrorOf;
using test::Hex;

// The digest line that Serialize writes for kAbcDigests: the word raw, then the CRC32, MD5 and
// SHA-1 in lower-case hex, separated by single spaces. The constant holds no line end, so each
// test appends its own.
const std::string kDigestLine = "raw 352441c2 900150983cd24fb0d6963f7d28e17f72 "
                                "a9993e364706816aba3e25717850c26c9cd0d89d";

// Prepends the plain text header with an LF line end, so each test gives only the body and Parse
// picks the text encoding from that header.
TNinja ParseText(const std::string& body) {
    return TNinja::Parse("NINJA1T\n" + body);
}

// Each item is written on its own line as a lower-case hex offset with no leading zeros, a space,
// then the data bytes as unseparated hex. For example, 0x1A2B becomes "1a2b" and 0xFFFFFFFE
// becomes "fffffffe".
TEST(NinjaText, WrittenLayout) {
    TNinja patch = test::AbcPatch({{0x1A2B, 2, Hex("DE AD"), false},
                                   {0, 1, Hex("7F"), false},
                                   {0xFFFFFFFE, 2, Hex("01 02"), false}});
    patch.Crc32 = "352441C2"; // stored in any case, written in lower case
    EXPECT_EQ(patch.Serialize(TNinjaEncoding::Text),
              "NINJA1T\n" + kDigestLine + "\n1a2b dead\n0 7f\nfffffffe 0102\n");
    // The zlib form's header has no line end, and the stream holds exactly the body that the text
    // form writes after its header line. It is compared byte for byte with Compress at its default
    // window bits, so the output must use zlib framing at the default level.
    EXPECT_EQ(patch.Serialize(TNinjaEncoding::TextZlib),
              "NINJA1TZ" + test::Compress(kDigestLine + "\n1a2b dead\n0 7f\nfffffffe 0102\n"));
}

// Only the first word is matched without regard to case. Upper-case digests still compare equal to
// kAbcDigests, and the fifth field "extra" is ignored.
TEST(NinjaText, DigestLineBeginsWithRawInAnyCase) {
    for (const char* word : {"raw", "RAW", "Raw", "rAw"}) {
        const TNinja content =
            ParseText(std::string(word) + " 352441C2 900150983CD24FB0D6963F7D28E17F72 "
                                          "A9993E364706816ABA3E25717850C26C9CD0D89D extra\n");
        EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests) << word;
    }
    // The first word must be exactly raw in some case. A longer word, another word or a split word
    // is refused with code 9.
    for (const char* line : {"rawx 1 2 3", "sha 1 2 3", "ra w 1 2 3"})
        EXPECT_EQ(ErrorOf([&] { ParseText(std::string(line) + "\n"); }).Code(), 9) << line;
}

TEST(NinjaText, DigestLineWithFewerThanFourFieldsIsAListIndexError) {
    // The line is split on whitespace, and the message gives how many fields were found: "raw 1 2"
    // has three, so the message ends in (3). The first non-comment line is taken as the digest
    // line even when it is empty or all blanks, which gives (0) instead of being skipped.
    const std::pair<const char*, const char*> cases[] = {
        {"raw 1 2\n", "List index out of bounds (3)"},
        {"raw 1\n", "List index out of bounds (2)"},
        {"RAW\n", "List index out of bounds (1)"},
        {"\n10 aa\n", "List index out of bounds (0)"},
        {"  \t \n", "List index out of bounds (0)"},
    };
    for (const auto& [body, message] : cases)
        EXPECT_STREQ(ErrorOf([&] { ParseText(body); }).what(), message) << body;
}

// Comments are skipped anywhere; a blank line or one of other than two
// fields is an empty item.
TEST(NinjaText, CommentsBlankAndOddLines) {
    // The comment before the digest line is skipped, so the digest line is still the first real
    // line. The empty line and "1 2 3" each add a default item, while "#" and "#note" add none.
    // The blanks around "20   BB" are trimmed before splitting.
    const TNinja content =
        ParseText("# made by hand\n" + kDigestLine + "\n#note\n10 aa\n\n1 2 3\n#\n  20   BB  \n");
    EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests);
    EXPECT_EQ(content.Items,
              (std::vector<TPatchItem>{
                  {0x10, 1, Hex("AA"), false}, {}, {}, {0x20, 1, Hex("BB"), false}}));
}

TEST(NinjaText, AnyLineEndAndTheFirstZeroByteEndsTheText) {
    // The empty second item comes from the two line ends in a row just before the zero byte.
    const std::vector<TPatchItem> expected = {{0x10, 1, Hex("AA"), false}, {}};
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        // An editor's CR LF also turns the header's encoding into "T\r".
        const std::string file = "NINJA1T" + end + kDigestLine + end + "10 aa" + end + end;
        // The "20 bb" line after the zero byte is never read, so it must not appear among the
        // items.
        const TNinja content = TNinja::Parse(file + std::string(1, '\0') + "20 bb\n");
        EXPECT_EQ(content.Items, expected) << testing::PrintToString(end);
        EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests);
    }
}

// Offsets are hex in any case, and leading zeros are allowed while the value fits 32 bits. Data
// with an odd count of digits is padded at the front, so "abc" gives 0A BC. A quoted empty field
// gives a zero-length item.
TEST(NinjaText, OffsetAndDataFields) {
    const std::pair<const char*, TPatchItem> good[] = {
        {"1A2b 0102", {0x1A2B, 2, Hex("01 02"), false}},
        {"0000000000ffffffff 7f", {0xFFFFFFFF, 1, Hex("7F"), false}},
        {"0 abc", {0, 2, Hex("0A BC"), false}},
        {"5 \"\"", {5, 0, "", false}},
    };
    for (const auto& [line, item] : good)
        EXPECT_EQ(ParseText(kDigestLine + "\n" + line + "\n").Items, std::vector<TPatchItem>{item})
            << line;
    // Each field is read as an integer written with a '$' prefix, as the messages show. Nine
    // digits 123456789 exceed 32 bits, while the eighteen-digit "0000000000ffffffff" fits. The
    // last case parses, but offset 0xFFFFFFFF plus two bytes ends past 4 GiB.
    const std::pair<const char*, const char*> bad[] = {
        {"123456789 00", "'$123456789' is not a valid integer value"},
        {"0x10 00", "'$0x10' is not a valid integer value"},
        {"$10 00", "'$$10' is not a valid integer value"},
        {"-1 00", "'$-1' is not a valid integer value"},
        {"\"\" 00", "'$' is not a valid integer value"},
        {"10 0g", "'$0g' is not a valid integer value"},
        // Bytes outside printable ASCII are shown escaped, never raw.
        {"\xCF"
         "1 00",
         "'$\\xCF1' is not a valid integer value"},
        {"10 \x7F\xFF", "'$\\x7F\\xFF' is not a valid integer value"},
        {"ffffffff 0102", "The patch file is damaged: its item at offset 4294967295 reaches "
                          "past 4 GiB"},
    };
    for (const auto& [line, message] : bad)
        EXPECT_STREQ(ErrorOf([&] { ParseText(kDigestLine + "\n" + line + "\n"); }).what(), message);
}

// With no digest line, the digests stay as empty strings and no items are read. This holds in both
// forms, including an empty compressed stream.
TEST(NinjaText, NoDigestLineMeansNoDigestsAndNoItems) {
    const std::string files[] = {"NINJA1T\n", "NINJA1T\n# only a comment\n",
                                 "NINJA1TZ" + test::Compress(""),
                                 "NINJA1TZ" + test::Compress("#\n#\n")};
    for (const std::string& file : files) {
        const TNinja content = TNinja::Parse(file);
        EXPECT_EQ(test::DigestsOf(content), test::kNoDigests);
        EXPECT_TRUE(content.Items.empty());
    }
}

TEST(NinjaText, CompressedTextHasNoHeaderLine) {
    // In the TZ form the decompressed text starts directly with the digest line; there is no
    // "NINJA1T" line inside the stream.
    const TNinja content = TNinja::Parse("NINJA1TZ" + test::Compress(kDigestLine + "\n5 ff\n"));
    EXPECT_EQ(test::DigestsOf(content), test::kAbcDigests);
    EXPECT_EQ(content.Items, (std::vector<TPatchItem>{{5, 1, Hex("FF"), false}}));
}

} // namespace
} // namespace tarnix
