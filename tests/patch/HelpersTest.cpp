// The byte and text helpers and the message catalogue.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

using test::ErrorOf;
using test::ErrorText;
using test::Hex;

// An empty argument becomes 'unknown', as does one that is not given. Arguments beyond the first
// are ignored, and codes without a text give "Error not handled".
TEST(PatchMessage, CatalogueTextsAndUnknownArgument) {
    EXPECT_EQ(PatchMessage(0), "");
    EXPECT_EQ(PatchMessage(3), "The patch file is of unknown format");
    EXPECT_EQ(PatchMessage(4, {"a.bin"}), "Can't locate the unpatched file 'a.bin'");
    EXPECT_EQ(PatchMessage(4, {""}), "Can't locate the unpatched file 'unknown'");
    EXPECT_EQ(PatchMessage(6), "Can't locate the file to patch 'unknown'");
    EXPECT_EQ(PatchMessage(7, {"p", "ignored"}), "Can't locate the patch file 'p'");
    EXPECT_EQ(PatchMessage(12, {"big"}),
              "The original file 'big' is too large please use another patch format.");
    EXPECT_EQ(PatchMessage(16), "The file has been patched successfully");
    EXPECT_EQ(PatchMessage(17), "The patch was created successfully");
    for (unsigned code : {1u, 8u, 9u, 18u, 200u, 255u})
        EXPECT_EQ(PatchMessage(code), "Error not handled") << code;
}

// The thrown error carries both the code and its catalogue text.
TEST(PatchMessage, RaiseCarriesCodeAndText) {
    const TPatchError error = ErrorOf([] { RaisePatchMessage(13); });
    EXPECT_EQ(error.Code(), 13);
    EXPECT_STREQ(error.what(), "The two comparing files are different sizes");
    const TPatchError located = ErrorOf([] { RaisePatchMessage(6, ""); });
    EXPECT_EQ(located.Code(), 6);
    EXPECT_STREQ(located.what(), "Can't locate the file to patch 'unknown'");
}

struct TIntCase {
    std::string bytes;
    bool littleEndian;
    std::uint32_t value;
};

TEST(BytesToInt, ReadsEitherByteOrder) {
    // 01 02 reads as 1*256+2 = 258 big-endian and 2*256+1 = 513 little-endian. Eight bytes are
    // accepted while the value fits 32 bits, and empty input is 0.
    const TIntCase cases[] = {
        {"", false, 0},
        {Hex("FF FF FF FF"), false, 0xFFFFFFFF},
        {Hex("FF FF FF FF"), true, 0xFFFFFFFF},
        {Hex("01 02"), false, 258},
        {Hex("01 02"), true, 513},
        {Hex("10 00 00 00 00 00 00 00"), true, 16},
        {Hex("00 00 00 00 00 45 4F 46"), false, 0x454F46},
    };
    for (const TIntCase& c : cases)
        EXPECT_EQ(BytesToInt(c.bytes, c.littleEndian), c.value) << c.value;
}

// Read little-endian, these bytes are 0x100000000, which needs 33 bits. The message shows the
// bytes as a big-endian hex number after '$'.
TEST(BytesToInt, MoreThan32BitsFailsNamingTheBytes) {
    EXPECT_EQ(ErrorText([] { BytesToInt(Hex("00 00 00 00 01 00 00 00"), true); }),
              "'$0000000100000000' is not a valid integer value");
}

// The value must fit the byte count: 256 needs two bytes and 0x1000000 needs four, so both throw.
TEST(IntToBytes, WritesEitherByteOrderAndRefusesOverflow) {
    EXPECT_EQ(IntToBytes(258, 3, false), Hex("00 01 02"));
    EXPECT_EQ(IntToBytes(258, 3, true), Hex("02 01 00"));
    EXPECT_EQ(IntToBytes(0, 2, false), Hex("00 00"));
    EXPECT_EQ(IntToBytes(static_cast<std::uint32_t>(-1), 4, false), Hex("FF FF FF FF"));
    EXPECT_THROW(IntToBytes(256, 1, false), TPatchError);
    EXPECT_THROW(IntToBytes(0x1000000, 3, true), TPatchError);
}

// An odd digit count gets a leading zero ("ABC" gives 0A BC), and either case is read. A bad digit
// fails with the same text form as BytesToInt.
TEST(HexText, ConvertsBothWays) {
    EXPECT_EQ(HexToBytes("ABC"), Hex("0A BC"));
    EXPECT_EQ(HexToBytes("deadBEEF"), Hex("DE AD BE EF"));
    EXPECT_EQ(HexToBytes(""), "");
    EXPECT_EQ(BytesToHex(Hex("0A BC")), "0ABC");
    EXPECT_EQ(BytesToHex(""), "");
    EXPECT_EQ(ErrorText([] { HexToBytes("0G"); }), "'$0G' is not a valid integer value");
}

struct TSplitCase {
    std::string text;
    char delimiter;
    std::vector<std::string> fields;
};

// With a space delimiter, repeated blanks and tabs collapse and the ends are trimmed. Commas keep
// empty fields, including a trailing one. A space also splits under a comma delimiter, quotes
// group words, a doubled quote is a literal quote, and blank text gives no fields.
TEST(SplitText, DelimitedTextRules) {
    const TSplitCase cases[] = {
        {"1A2B  FF", ' ', {"1A2B", "FF"}},
        {"  raw 1 2\t3 ", ' ', {"raw", "1", "2", "3"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"a b,c", ',', {"a", "b", "c"}},
        {"\"x y\" \"a\"\"b\"", ' ', {"x y", "a\"b"}},
        {"", ' ', {}},
        {"   ", ' ', {}},
    };
    for (const TSplitCase& c : cases)
        EXPECT_EQ(SplitText(c.text, c.delimiter), c.fields) << c.text;
}

// Both a missing file and a folder give 0 rather than an error.
TEST(FileSizeOf, SizeOrZero) {
    test::TTempDir dir;
    EXPECT_EQ(FileSizeOf(dir.Write("five", "12345")), 5u);
    EXPECT_EQ(FileSizeOf(dir / "missing"), 0u);
    EXPECT_EQ(FileSizeOf(dir.Path()), 0u);
}

TEST(FileSizeOf, RefusesFilesOf4GiBNamingThem) {
    test::TTempDir dir;
    const auto big = dir / "huge.img";
    test::WriteFile(big, "");
    // Exactly 4 GiB, the first size refused.
    std::filesystem::resize_file(big, 0x100000000ull); // sparse
    EXPECT_EQ(ErrorText([&] { FileSizeOf(big); }),
              "The file \"" + big.string() +
                  "\" is 4 GiB or larger; files this large are not supported.");
}

// Only a dot in the last path part starts the extension, so "/p/v1.2/image" has none. Stem plus
// extension always rebuilds the name.
TEST(FileNames, ExtensionIsAfterTheLastDotOfTheFilesOwnName) {
    const struct {
        std::string name;
        std::string stem;
        std::string extension;
    } cases[] = {
        {"game.bin", "game", ".bin"},
        {"/p/archive.tar.gz", "/p/archive.tar", ".gz"},
        {"/p/v1.2/image", "/p/v1.2/image", ""},
        {"d/.bin", "d/", ".bin"},
        {".ips", "", ".ips"},
        {"x.", "x", "."},
        {"x", "x", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StemOf(c.name), c.stem) << c.name;
        EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
        EXPECT_EQ(StemOf(c.name) + ExtensionOf(c.name), c.name);
    }
}

TEST(TextHelpers, HexDigitsAndCase) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // These are the characters next to the digit and letter ranges, plus a non-ASCII byte.
    for (const char c : {'g', 'G', ' ', '/', ':', '@', '`', '\xC9'})
        EXPECT_EQ(HexDigitValue(c), -1) << c;
    // Only ASCII letters change case, both when lowering and when comparing, so \xC9 and \xE9
    // differ.
    EXPECT_EQ(AsciiLowerCase("RAW Digest \xC9"), "raw digest \xC9");
    EXPECT_TRUE(SameTextIgnoringCase(".RuP", ".rup"));
    EXPECT_FALSE(SameTextIgnoringCase(".rup", ".rup "));
    EXPECT_FALSE(SameTextIgnoringCase("\xC9", "\xE9"));
}

TEST(TextHelpers, Trimming) {
    // Trim removes spaces and tabs only; CR and LF stay.
    EXPECT_EQ(Trim(" \t a b \t"), "a b");
    EXPECT_EQ(Trim("\r x \n"), "\r x \n");
    EXPECT_EQ(Trim("  "), "");
    // IsBlankOrControl also strips control bytes such as \x01, \x00 and \x7F.
    EXPECT_EQ(TrimIf(std::string_view("\x01 x\x00\x7F", 5), IsBlankOrControl), "x");
}

TEST(TextHelpers, LinesEndAtLfCrOrCrLf) {
    const std::pair<std::string, std::vector<std::string_view>> cases[] = {
        {"", {}},           {"a", {"a"}},
        {"a\n", {"a"}},     {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}}, {"a\r\r\nb\n\r", {"a", "", "b", ""}},
    };
    // LF, CR and CRLF each end a line, and a final terminator adds no empty line. In
    // "a\r\r\nb\n\r", CR then CRLF leaves one empty line between a and b.
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitLines(text), lines) << testing::PrintToString(text);
}

} // namespace
} // namespace tarnix
