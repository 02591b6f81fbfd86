// The language pack that ships with the program: every language has every
// caption key, keeps the shortcuts usable, and reads as the window reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "IniFile.h"

namespace tarnix {
namespace {

// The fields of the apply tab; shortcut letters must differ only within this list, since the
// shortcut test keeps one set of letters for each tab.
const std::vector<std::string> kApplyTabKeys = {"ApplyLabel1", "ApplyLabel2", "ApplyLabel3",
                                                "ApplyBackupCheckBox", "ApplyLogCheckBox"};
const std::vector<std::string> kCreateTabKeys = {"CreateLabel1", "CreateLabel2", "CreateLabel3",
                                                 "CreateLabel4", "CreateRleCheckBox"};
// Captions that must be translated but whose shortcuts are not checked; joined with both tab
// lists, they form the full set of keys every language section must hold.
const std::vector<std::string> kCaptionKeys = {
    "ApplyTab",    "CreateTab",   "AboutTab",    "ApplyButton",   "CreateButton",
    "About1Label", "About2Label", "About3Label", "About4Label",   "About6Label",
    "About7Label", "About8Label", "About9Label", "LanguageFrame", "LanguageButton"};
// Picture buttons and the web address look the same in every language.
const std::vector<std::string> kUnchangedKeys = {"ApplyFileButton",      "ApplyPatchButton",
                                                 "CreateOriginalButton", "CreatePatchedButton",
                                                 "CreateOutputButton",   "About5Label"};

// The pack is parsed once, on the first call, from the path named by TARNIX_LANGUAGE_PACK, and all
// tests share it.
const TIniFile& Pack() {
    static const TIniFile pack(TARNIX_LANGUAGE_PACK);
    return pack;
}

TEST(LanguagePack, HoldsTheSixLanguagesAndItsVersion) {
    // The whole list is compared in order, so a missing, extra or reordered section fails, not
    // only an absent language.
    EXPECT_EQ(Pack().SectionNames(),
              (std::vector<std::string>{"_info", "Deutsch", "Español", "Français", "Italiano",
                                        "Malti", "Polski"}));
    EXPECT_EQ(Pack().ReadString("_info", "ver", ""), "1");
}

// The letter after "&", lower-cased; 0 when the caption has no shortcut.
char Shortcut(const std::string& caption) {
    // Only the first '&' counts; a '&' as the last character yields 0, since no letter follows it.
    const std::size_t at = caption.find('&');
    return at + 1 < caption.size()
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(caption[at + 1])))
               : 0;
}

class LanguageSectionTest : public testing::TestWithParam<std::string> {};

TEST_P(LanguageSectionTest, TranslatesEveryCaption) {
    std::vector<std::string> keys = kCaptionKeys;
    keys.insert(keys.end(), kApplyTabKeys.begin(), kApplyTabKeys.end());
    keys.insert(keys.end(), kCreateTabKeys.begin(), kCreateTabKeys.end());
    for (const std::string& key : keys) {
        // "#MISSING#" as the default tells an absent key apart from a present one; the next check
        // then rejects a key that is present but empty.
        const std::string caption = Pack().ReadString(GetParam(), key, "#MISSING#");
        EXPECT_NE(caption, "#MISSING#") << key;
        EXPECT_FALSE(caption.empty()) << key;
    }
    // With "" as the default, getting "#MISSING#" back means each language holds these keys with
    // that literal text, so an absent key fails here.
    for (const std::string& key : kUnchangedKeys)
        EXPECT_EQ(Pack().ReadString(GetParam(), key, ""), "#MISSING#") << key;
    // The group headings stand in their frame lines with a blank either side.
    for (const char* key : {"About1Label", "About3Label", "About9Label"}) {
        const std::string caption = Pack().ReadString(GetParam(), key, "");
        // The size above 2 requires at least one character between the blanks: " Info " passes,
        // while "  " and "Info " fail.
        EXPECT_TRUE(caption.size() > 2 && caption.front() == ' ' && caption.back() == ' ') << key;
    }
}

TEST_P(LanguageSectionTest, EachTabHasOneDistinctShortcutPerField) {
    for (const std::vector<std::string>* tab : {&kApplyTabKeys, &kCreateTabKeys}) {
        std::set<char> used;
        for (const std::string& key : *tab) {
            const std::string caption = Pack().ReadString(GetParam(), key, "");
            // Exactly one '&': with two, Shortcut would see only the first and the second letter
            // would go unchecked.
            EXPECT_EQ(std::count(caption.begin(), caption.end(), '&'), 1) << key;
            const char shortcut = Shortcut(caption);
            // Rejects the 0 that Shortcut gives for a trailing '&', and any digit or sign used as
            // a shortcut.
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(shortcut))) << key;
            // The set is rebuilt for each tab, so the same letter may appear once on the apply tab
            // and once on the create tab.
            EXPECT_TRUE(used.insert(shortcut).second) << key << " repeats '" << shortcut << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageSectionTest,
                         testing::Values("Deutsch", "Español", "Français", "Italiano", "Malti",
                                         "Polski"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // Test names may hold only letters and digits; under the default C
                             // locale the UTF-8 bytes of "ñ" and "ç" are not letters, so "Español"
                             // becomes "Espaol".
                             std::string name;
                             for (const char c : param.param)
                                 if (std::isalpha(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
} // namespace tarnix
