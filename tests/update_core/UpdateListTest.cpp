// The update list: its reading rules, the version comparison and the names
// under which components are stored.

#include <gtest/gtest.h>

#include <map>

#include "PatchError.h"
#include "UpdateList.h"

namespace tarnix {
namespace {

using namespace std::string_literals;

// This collects the section names in list order so that whole lists can be compared.
std::vector<std::string> Sections(const std::vector<TListedUpdate>& list) {
    std::vector<std::string> names;
    for (const TListedUpdate& entry : list)
        names.push_back(entry.Update.Section);
    return names;
}

// Size=$1F is hex and reads as 31; Version=0.60 parses to 0.6, while the item text keeps "0.60".
TEST(UpdateList, ReadsEveryKeyOfASection) {
    const auto list = ParseUpdateList("[tarnix]\r\nName=Tarnix Patcher\r\nVersion=0.60\r\n"
                                      "URL=tarnix\r\nSize=$1F\r\n",
                                      '.');
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Update.Section, "tarnix");
    EXPECT_EQ(list[0].Update.Name, "Tarnix Patcher");
    EXPECT_EQ(list[0].Update.URL, "tarnix");
    EXPECT_DOUBLE_EQ(list[0].Update.Version, 0.6);
    EXPECT_EQ(list[0].Update.Size, 31);
    EXPECT_EQ(list[0].ItemText, "Tarnix Patcher 0.60") << "the version as the list writes it";
}

// One entry per list; each case gives the list and the one entry's fields.
struct TListCase {
    // The case name is also the test name, through PrintTo.
    const char* Name;
    std::string List;
    // This is the decimal separator the version is read with.
    char Separator;
    std::string Section, Title, URL;
    // Version and Size read as 0 when missing or unreadable.
    double Version;
    std::int32_t Size;
    // The item text is the name and the version text as written, joined by a blank, with "#ERROR#"
    // in place of a missing one.
    std::string ItemText;
};

void PrintTo(const TListCase& c, std::ostream* out) {
    *out << c.Name;
}

struct TListRules : ::testing::TestWithParam<TListCase> {};

TEST_P(TListRules, GiveTheEntry) {
    const TListCase& c = GetParam();
    const auto list = ParseUpdateList(c.List, c.Separator);
    // This ASSERT makes sure the indexing below only runs on a one-entry list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Update.Section, c.Section);
    EXPECT_EQ(list[0].Update.Name, c.Title);
    EXPECT_EQ(list[0].Update.URL, c.URL);
    EXPECT_DOUBLE_EQ(list[0].Update.Version, c.Version);
    EXPECT_EQ(list[0].Update.Size, c.Size);
    EXPECT_EQ(list[0].ItemText, c.ItemText);
}

// Blanks and control bytes are trimmed from sections, keys and values. A line starting with ";"
// after trimming is a comment, while ";" inside a value is kept. Text before the first section is
// ignored, keys match without case and the first one wins, and a line splits at its first "=".
// "[b" and "[c]=x" are no section lines, a lone CR also ends a line, and a zero byte ends the
// list.
INSTANTIATE_TEST_SUITE_P(
    UpdateList, TListRules,
    ::testing::Values(
        TListCase{"TrimmedOfBlanksAndControls",
                  " \t[ tarnix ] \x01\n\tName = Tarnix \x7f\n  Version\t=\t1.5 \r\nURL= t \n", '.',
                  "tarnix", "Tarnix", "t", 1.5, 0, "Tarnix 1.5"},
        TListCase{"CommentsAndLinesBeforeTheFirstSection",
                  "Name=outside\n; [other]\n[a]\n;Name=comment\n  ;Version=9\nName=x;y\n", '.', "a",
                  "x;y", "#ERROR#", 0, 0, "x;y #ERROR#"},
        TListCase{"KeysIgnoreCaseAndTheFirstCounts",
                  "[a]\nNAME=first\nname=second\nvErSiOn=2\nVersion=3\nurl=f\nSIZE=7\nSize=8\n",
                  '.', "a", "first", "f", 2, 7, "first 2"},
        TListCase{"SplitAtTheFirstEquals", "[a]\nName=a=b\nno equals here\nURL==x\n", '.', "a",
                  "a=b", "=x", 0, 0, "a=b #ERROR#"},
        TListCase{"MissingKeys", "[a]\n", '.', "a", "#ERROR#", "#ERROR#", 0, 0, "#ERROR# #ERROR#"},
        TListCase{"ANameWithoutVersion", "[a]\nName=Pack\n", '.', "a", "Pack", "#ERROR#", 0, 0,
                  "Pack #ERROR#"},
        TListCase{"AVersionThatIsNoNumber", "[a]\nName=P\nVersion=new\n", '.', "a", "P", "#ERROR#",
                  0, 0, "P new"},
        TListCase{"DecimalCommaLocaleReadsAPointAsNoNumber", "[a]\nName=P\nVersion=0.6\n", ',', "a",
                  "P", "#ERROR#", 0, 0, "P 0.6"},
        TListCase{"DecimalCommaLocaleReadsAComma", "[a]\nName=P\nVersion=0,6\n", ',', "a", "P",
                  "#ERROR#", 0.6, 0, "P 0,6"},
        TListCase{"EndsAtTheFirstZeroByte", "[a]\nVersion=1\nName=P\0\n[b]\nVersion=2\n"s, '.', "a",
                  "P", "#ERROR#", 1, 0, "P 1"},
        TListCase{"LineBreaksOfEveryKind", "[a]\rName=P\r\nVersion=2\nURL=u", '.', "a", "P", "u", 2,
                  0, "P 2"},
        TListCase{"ABracketedLineOnlyWhenWhole", "[a]\n[b\nName=P\n[c]=x\n", '.', "a", "P",
                  "#ERROR#", 0, 0, "P #ERROR#"}));

// Sections keep list order, including a differently cased duplicate and an empty "[]"; a section
// without keys is still listed.
TEST(UpdateList, SectionsInListOrder) {
    EXPECT_EQ(
        Sections(ParseUpdateList("[tarnix]\nVersion=1\n[Tarnix]\n[tarnix-langpack]\n"
                                 "[]\n[tarnix-window]\n",
                                 '.')),
        (std::vector<std::string>{"tarnix", "Tarnix", "tarnix-langpack", "", "tarnix-window"}));
}

// A section that occurs again is listed again with its first occurrence's
// values, under the name as the later line writes it.
TEST(UpdateList, RepeatedSectionTakesItsFirstValues) {
    const auto list = ParseUpdateList("[a]\nVersion=1\nName=first\n[b]\nVersion=2\n"
                                      "[A]\nVersion=3\nName=second\n",
                                      '.');
    // Sections match without case, so "A" repeats "a", which makes three entries.
    EXPECT_EQ(Sections(list), (std::vector<std::string>{"a", "b", "A"}));
    ASSERT_EQ(list.size(), 3u);
    // Its item text and version come from the first "a" block, giving "first 1" rather than
    // "second 3".
    EXPECT_EQ(list[2].ItemText, "first 1");
    EXPECT_DOUBLE_EQ(list[2].Update.Version, 1);
}

TEST(UpdateList, NoSectionsNoEntries) {
    // An empty text, blank lines, keys without a section, a leading zero byte and an HTML error
    // page all give an empty list.
    for (const std::string& text :
         {""s, "\r\n \n"s, "Name=x\nVersion=2\n"s, "\0[a]\n"s, "<html>Not Found</html>"s})
        EXPECT_TRUE(ParseUpdateList(text, '.').empty()) << text;
}

struct TDecimalCase {
    const char* Text;
    char Separator;
    std::optional<double> Value;
};

TEST(UpdateList, DecimalNumbers) {
    // A number may have a sign, leave out its integer or fraction part, use an exponent, and sit
    // between blanks. Only the given separator counts as the decimal point. Thousands separators,
    // hex, inf, nan and out-of-range values read as no number.
    for (const TDecimalCase& c : std::vector<TDecimalCase>{{"1", '.', 1},
                                                           {"0.59", '.', 0.59},
                                                           {"-1.5", '.', -1.5},
                                                           {"+2", '.', 2},
                                                           {".5", '.', 0.5},
                                                           {"5.", '.', 5},
                                                           {"1e2", '.', 100},
                                                           {"1E-1", '.', 0.1},
                                                           {" 3 ", '.', 3},
                                                           {"0,59", ',', 0.59},
                                                           {"0,59", '.', std::nullopt},
                                                           {"0.59", ',', std::nullopt},
                                                           {"1,000.5", '.', std::nullopt},
                                                           {"", '.', std::nullopt},
                                                           {".", '.', std::nullopt},
                                                           {"-", '.', std::nullopt},
                                                           {"e5", '.', std::nullopt},
                                                           {"1e", '.', std::nullopt},
                                                           {"1 2", '.', std::nullopt},
                                                           {"0x10", '.', std::nullopt},
                                                           {"inf", '.', std::nullopt},
                                                           {"nan", '.', std::nullopt},
                                                           {"1e999", '.', std::nullopt},
                                                           {"--1", '.', std::nullopt}})
        EXPECT_EQ(ReadListDecimal(c.Text, c.Separator), c.Value)
            << c.Text << " with " << c.Separator;
}

TEST(UpdateList, Sizes) {
    // Sizes are 32-bit signed: decimal, or hex with "$" or "0x" after an optional sign. 2147483648
    // and $80000000 overflow and read as no number, and a sign after "$" is refused.
    const std::map<std::string, std::optional<std::int32_t>> cases = {
        {"123", 123},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-5", -5},
        {"+7", 7},
        {"-$10", -16},
        {" 9 ", 9},
        {"2147483647", 2147483647},
        {"$7FFFFFFF", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$-1", std::nullopt},
        {"12a", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
        {"x10", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadListSize(text), value) << text;
}

TEST(UpdateList, ASizeThatIsNoNumberReadsAsZero) {
    // In a list, a size that does not read becomes 0, while a negative one is kept.
    EXPECT_EQ(ParseUpdateList("[a]\nSize=2147483648\n", '.').at(0).Update.Size, 0);
    EXPECT_EQ(ParseUpdateList("[a]\nSize=-3\n", '.').at(0).Update.Size, -3);
}

std::vector<std::string> NewerSections(const std::string& list,
                                       const std::map<std::string, double>& recorded) {
    // The map stands for the recorded versions: a section without an entry gives nullopt, and the
    // lookup is by exact spelling.
    return Sections(NewerThanInstalled(
        ParseUpdateList(list, '.'), [&](const std::string& section) -> std::optional<double> {
            const auto found = recorded.find(section);
            return found == recorded.end() ? std::nullopt : std::optional(found->second);
        }));
}

TEST(UpdateList, OnlyNewerVersionsAreOffered) {
    const std::map<std::string, double> recorded = {{"tarnix", 0.59}, {"tarnix-langpack", 1}};
    EXPECT_EQ(NewerSections("[tarnix]\nVersion=0.59\n", recorded), std::vector<std::string>{})
        << "equal is not newer";
    EXPECT_EQ(NewerSections("[tarnix]\nVersion=0.6\n", recorded),
              std::vector<std::string>{"tarnix"});
    EXPECT_EQ(NewerSections("[tarnix]\nVersion=0.5\n", recorded), std::vector<std::string>{});
    // "none" has no Version and reads as 0, which does not beat an unrecorded 0; 0 and -1 do not
    // beat it either.
    EXPECT_EQ(NewerSections("[extra]\nVersion=0.01\n[none]\n[zero]\nVersion=0\n"
                            "[below]\nVersion=-1\n",
                            recorded),
              std::vector<std::string>{"extra"})
        << "an unrecorded component counts as version 0";
    // 1 beats 0.59 and 2 beats 1, and "Tarnix" has no record of its own, so 3 beats 0.
    EXPECT_EQ(NewerSections("[tarnix]\nVersion=1\n[tarnix-langpack]\nVersion=2\n[Tarnix]\n"
                            "Version=3\n",
                            recorded),
              (std::vector<std::string>{"tarnix", "tarnix-langpack", "Tarnix"}));
}

TEST(UpdateList, ARecordThatCannotBeReadEndsTheComparison) {
    int asked = 0;
    // The lookup throws for "bad" and counts every call.
    const auto failing = [&](const std::string& section) -> std::optional<double> {
        ++asked;
        if (section == "bad")
            throw TPatchError("bad record", 0);
        return std::nullopt;
    };
    const auto list = ParseUpdateList("[a]\nVersion=1\n[bad]\nVersion=1\n[c]\nVersion=1\n", '.');
    EXPECT_THROW(NewerThanInstalled(list, failing), TPatchError);
    // Only "a" and "bad" are looked up, so the lookups run in list order and the exception ends
    // the comparison before "c".
    EXPECT_EQ(asked, 2);
}

TEST(UpdateList, PlainFileNames) {
    // A plain name contains no "/", "\" or ":" and is not empty, "." or "..". Dots elsewhere and
    // blanks are allowed.
    for (const char* name :
         {"tarnix", "tarnix.lng", "tarnix_window.so", "..x", "a..b", ".hidden", "name with blanks"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "/etc/passwd", "../tarnix", "sub/tarnix", "sub\\x",
                             "c:tarnix", "C:\\x", "x/", "#ERROR#/x"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(UpdateList, TheProgramAndItsModuleAreStoredUnderUpdateNames) {
    // Only the exact sections "tarnix" and "tarnix-window" put "upd-" before the URL. Any other
    // section, including other cases and a trailing blank, keeps the URL.
    const std::map<std::string, std::string> cases = {
        {"tarnix", "upd-tarnix"},    {"tarnix-window", "upd-tarnix"}, {"Tarnix", "tarnix"},
        {"TARNIX-WINDOW", "tarnix"}, {"tarnix-langpack", "tarnix"},   {"tarnix ", "tarnix"}};
    for (const auto& [section, stored] : cases)
        EXPECT_EQ(DownloadNameOf(TUpdate{section, "n", "tarnix", 1, 0}), stored) << section;
}

} // namespace
} // namespace tarnix
