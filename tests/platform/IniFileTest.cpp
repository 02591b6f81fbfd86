// INI files as the language pack is read: sections, values, quoting, the
// value and section-name limits, and the text's encoding.

#include <gtest/gtest.h>

#include "IniFile.h"
#include "TempDir.h"

namespace tarnix {
namespace {

// CRLF lines, a key before any section, a section name with blanks, a repeated key in other case,
// quotes, a commented line, a line without =, a value holding =, and a second section whose name
// differs only in case.
const char* const kPack = "; a language pack\r\n"
                          "stray=before any section\r\n"
                          "[_info]\r\n"
                          "ver=3\r\n"
                          "[Polski]\r\n"
                          "ApplyButton=Zastosuj\r\n"
                          "[ Deutsch ]\r\n"
                          "  ApplyButton  =  Anwenden  \r\n"
                          "applybutton=second\r\n"
                          "CreateButton=\"  Erstellen \"\r\n"
                          "AboutTab='Info'\r\n"
                          "About1Label=\" Über \r\n"
                          "Empty=\r\n"
                          "; ApplyLabel1=commented\r\n"
                          "no equals sign\r\n"
                          "Formula=a=b\r\n"
                          "[deutsch]\r\n"
                          "LanguageButton=from the second section\r\n";

// Names keep file order and their own case, blanks inside the brackets go, and a name repeated in
// another case is listed again.
TEST(IniFile, SectionNamesInFileOrder) {
    EXPECT_EQ(IniSectionNames(kPack),
              (std::vector<std::string>{"_info", "Polski", "Deutsch", "deutsch"}));
    EXPECT_TRUE(IniSectionNames("").empty());
    // A key outside any section adds no name.
    EXPECT_TRUE(IniSectionNames("key=value\n").empty());
}

struct TValueCase {
    const char* Section;
    const char* Key;
    const char* Expected;
};

void PrintTo(const TValueCase& c, std::ostream* os) {
    *os << c.Section << '/' << c.Key;
}

class IniValueTest : public testing::TestWithParam<TValueCase> {};

// Section and key names match regardless of case; a missing key gives the default passed in.
TEST_P(IniValueTest, ReadsAsThePrivateProfileFunctionsDo) {
    EXPECT_EQ(IniValue(kPack, GetParam().Section, GetParam().Key, "#MISSING#"),
              GetParam().Expected);
}

// An empty value gives "" rather than the default, a value holding = keeps all after the first =,
// a key before any section cannot be read, and an empty section name finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniValueTest,
    testing::Values(TValueCase{"_info", "ver", "3"}, TValueCase{"_INFO", "VER", "3"},
                    TValueCase{"Polski", "ApplyButton", "Zastosuj"},
                    // Blanks around names and values go; the first equal key counts.
                    TValueCase{"deutsch", "APPLYBUTTON", "Anwenden"},
                    // One pair of enclosing quotes goes, the blanks inside stay.
                    TValueCase{"Deutsch", "CreateButton", "  Erstellen "},
                    TValueCase{"Deutsch", "AboutTab", "Info"},
                    // An unpaired quote stays.
                    TValueCase{"Deutsch", "About1Label", "\" Über"},
                    TValueCase{"Deutsch", "Empty", ""}, TValueCase{"Deutsch", "Formula", "a=b"},
                    TValueCase{"Deutsch", "ApplyLabel1", "#MISSING#"},
                    TValueCase{"Deutsch", "; ApplyLabel1", "#MISSING#"},
                    // Only the first section of a name is read.
                    TValueCase{"Deutsch", "LanguageButton", "#MISSING#"},
                    TValueCase{"Deutsch", "stray", "#MISSING#"},
                    TValueCase{"Français", "ApplyButton", "#MISSING#"},
                    TValueCase{"", "ApplyButton", "#MISSING#"}));

TEST(IniFile, ValuesAreCutTo2047Characters) {
    const std::string text = "[a]\nlong=" + std::string(3000, 'x') + "\n";
    // 3000 characters in, kMaxIniValue characters out, all from the start of the value.
    EXPECT_EQ(IniValue(text, "a", "long", ""), std::string(kMaxIniValue, 'x'));
}

TEST(IniFile, SectionNamesStopWhereTheBufferIsFull) {
    // 1000 names of 18 characters plus a zero byte each need 19,000 bytes.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "[section-" + std::to_string(1000000000 + i) + "]\n";
    const std::vector<std::string> names = IniSectionNames(text);
    // Only whole names are kept; the -1 leaves room for the final zero byte that ends the list.
    EXPECT_EQ(names.size(), (kIniSectionNamesBuffer - 1) / 19);
    EXPECT_EQ(names.front(), "section-1000000000");
}

TEST(IniFile, TextIsUtf8WhenValidOtherwiseWindows1252) {
    // A UTF-8 byte order mark is dropped and valid UTF-8 is kept as it is.
    EXPECT_EQ(IniTextAsUtf8("\xEF\xBB\xBF[Fran\xC3\xA7"
                            "ais]"),
              "[Fran\xC3\xA7"
              "ais]");
    // A lone E7 is not valid UTF-8, so the text is read as Windows-1252 and E7 becomes ç, C3 A7.
    EXPECT_EQ(IniTextAsUtf8("[Fran\xE7"
                            "ais]"),
              "[Fran\xC3\xA7"
              "ais]");
    // Windows-1252 maps 80 to €, 9F to Ÿ and FF to ÿ, each written as UTF-8.
    EXPECT_EQ(IniTextAsUtf8("\x80 \x9F \xFF"), "\xE2\x82\xAC \xC5\xB8 \xC3\xBF");
    // An overlong form is not valid UTF-8.
    EXPECT_EQ(IniTextAsUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");
}

// A TIniFile made on a missing file gives no names and defaults; each lookup reads the file again,
// so later writes show without a new object.
TEST(IniFile, ReadsTheFileAfreshOnEveryLookup) {
    test::TTempDir dir;
    const TIniFile file(dir / "tarnix.lng");
    EXPECT_TRUE(file.SectionNames().empty());
    EXPECT_EQ(file.ReadString("_info", "ver", "0"), "0");
    dir.Write("tarnix.lng", "[_info]\nver=1\n[Malti]\nApplyButton=Applika\n");
    EXPECT_EQ(file.ReadString("_info", "ver", "0"), "1");
    dir.Write("tarnix.lng", "[_info]\nver=2\n[Italiano]\nApplyButton=Applica\n");
    EXPECT_EQ(file.ReadString("_info", "ver", "0"), "2");
    EXPECT_EQ(file.SectionNames(), (std::vector<std::string>{"_info", "Italiano"}));
    dir.Write("tarnix.lng", "[Espa\xF1ol]\nApplyButton=Aplicar\n");
    // Section names are converted as well: Windows-1252 F1 becomes ñ, C3 B1.
    EXPECT_EQ(file.SectionNames(), std::vector<std::string>{"Espa\xC3\xB1ol"});
}

} // namespace
} // namespace tarnix
