// The window's rules as tables of cases: drops, field colours, the language
// shortcut, tab heights, the window menu, dialog filters, the title, and the
// credits' movement.

#include <gtest/gtest.h>

#include "CreditsScroller.h"
#include "MainFormRules.h"

namespace tarnix {
namespace {

// One drop case: the dropped path, the tab showing at the time, and the field expected to receive
// it.
struct TDropCase {
    const char* Name;
    TMainTab Tab;
    TDropField Field;
};

class DropFieldTest : public testing::TestWithParam<TDropCase> {};

// Only the last extension of the file name counts, compared without regard to case; a dot in a
// folder name or a trailing ".bak" gives the file field. Other tabs take no drop.
TEST_P(DropFieldTest, ChoosesTheFieldByExtensionOnTheApplyTabOnly) {
    EXPECT_EQ(DropFieldFor(GetParam().Name, GetParam().Tab), GetParam().Field) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFieldTest,
    testing::Values(TDropCase{"/d/fix.ips", TMainTab::Apply, TDropField::ApplyPatch},
                    TDropCase{"/d/FIX.IPS", TMainTab::Apply, TDropField::ApplyPatch},
                    TDropCase{"/d/fix.Rup", TMainTab::Apply, TDropField::ApplyPatch},
                    TDropCase{"/d/fix.ppf", TMainTab::Apply, TDropField::ApplyPatch},
                    TDropCase{"/d/game.bin", TMainTab::Apply, TDropField::ApplyFile},
                    TDropCase{"/d/game", TMainTab::Apply, TDropField::ApplyFile},
                    TDropCase{"/d/v1.ips/game", TMainTab::Apply, TDropField::ApplyFile},
                    TDropCase{"/d/fix.ips.bak", TMainTab::Apply, TDropField::ApplyFile},
                    TDropCase{"/d/fix.ips", TMainTab::Create, TDropField::None},
                    TDropCase{"/d/game.bin", TMainTab::About, TDropField::None}));

TEST(DroppedName, KeepsAtMost259Characters) {
    const std::u16string longName(300, u'a');
    // Names are cut to 259 UTF-16 units, and shorter names pass through unchanged.
    EXPECT_EQ(DroppedName(longName).size(), 259u);
    EXPECT_EQ(DroppedName(u"/d/x.ips"), u"/d/x.ips");
}

// One colour case: the field text, whether that file exists, and the expected background.
struct TColourCase {
    const char* Text;
    bool Exists;
    TFieldColour Colour;
};

class FieldColourTest : public testing::TestWithParam<TColourCase> {};

// Text made only of spaces, tabs, CR or LF counts as empty and keeps the window colour. Any other
// text naming a file that does not exist gets the info background, surrounding spaces included.
TEST_P(FieldColourTest, InfoBackgroundOnlyForANamedMissingFile) {
    EXPECT_EQ(FieldColourFor(GetParam().Text, GetParam().Exists), GetParam().Colour);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldColourTest,
                         testing::Values(TColourCase{"", false, TFieldColour::Window},
                                         TColourCase{"   ", false, TFieldColour::Window},
                                         TColourCase{" \t\r\n", false, TFieldColour::Window},
                                         TColourCase{"missing.bin", false,
                                                     TFieldColour::InfoBackground},
                                         TColourCase{"  x  ", false, TFieldColour::InfoBackground},
                                         TColourCase{"present.bin", true, TFieldColour::Window}));

TEST(LanguageShortcut, OnlyCtrlAloneWithL) {
    struct TCase {
        int Key;
        bool Ctrl, Shift, Alt, Expected;
    };
    // L with Ctrl is the shortcut only when neither Shift nor Alt is held; Alt alone, no modifier
    // or another key gives false.
    for (const TCase c :
         {TCase{kKeyL, true, false, false, true}, TCase{kKeyL, true, true, false, false},
          TCase{kKeyL, false, false, true, false}, TCase{kKeyL, true, false, true, false},
          TCase{kKeyL, false, false, false, false}, TCase{'K', true, false, false, false}})
        EXPECT_EQ(IsLanguageShortcut(c.Key, c.Ctrl, c.Shift, c.Alt), c.Expected)
            << c.Key << c.Ctrl << c.Shift << c.Alt;
}

TEST(TabHeights, ApplyCreateAbout) {
    // Each tab sets its own client height.
    EXPECT_EQ(ClientHeightOfTab(TMainTab::Apply), 200);
    EXPECT_EQ(ClientHeightOfTab(TMainTab::Create), 248);
    EXPECT_EQ(ClientHeightOfTab(TMainTab::About), 288);
}

TEST(WindowMenu, MinimizeThenTheSubmenuBetweenSeparatorsThenClose) {
    std::vector<std::tuple<std::string, int, int>> items;
    for (const TMenuItem& item : WindowMenuItems())
        items.emplace_back(item.Caption ? item.Caption : "-", item.Command, item.Depth);
    EXPECT_EQ(items, (std::vector<std::tuple<std::string, int, int>>{
                         {"Mi&nimize", kMinimizeCommand, 0},
                         {"-", 0, 0},
                         {"&Tarnix Menu", 0, 0},
                         {"&Associate Files", 101, 1},
                         {"&Uninstall", 102, 1},
                         {"-", 0, 0},
                         {"&Close", kCloseCommand, 0},
                     }));
}

TEST(DialogFilters, SplitIntoShownTextsAndPatterns) {
    // Parts separated by "|" alternate between shown text and patterns, so four parts give two
    // entries.
    const auto entries =
        SplitFilter("Patch Files (*.rup; *.ips; *.ppf)|*.rup;*.ips;*.ppf|All Files (*.*)|*.*");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text, "Patch Files (*.rup; *.ips; *.ppf)");
    EXPECT_EQ(entries[0].Patterns, "*.rup;*.ips;*.ppf");
    EXPECT_EQ(entries[1].Text, "All Files (*.*)");
    EXPECT_EQ(entries[1].Patterns, "*.*");
}

TEST(DialogFilters, PatternsMatchWithoutRegardToCase) {
    struct TCase {
        const char* Name;
        const char* Patterns;
        bool Matches;
    };
    // Patterns are separated by ";" and may have spaces after it. The whole name must match, so
    // "fix.ips.bak" fails "*.ips"; "?" matches exactly one character, and "*.*" also matches a
    // name with no dot.
    for (const TCase c :
         {TCase{"fix.rup", "*.rup;*.ips;*.ppf", true}, TCase{"FIX.IPS", "*.rup;*.ips;*.ppf", true},
          TCase{"fix.ppf", "*.rup; *.ips; *.ppf", true},
          TCase{"fix.bin", "*.rup;*.ips;*.ppf", false},
          TCase{"fix.ips.bak", "*.rup;*.ips;*.ppf", false}, TCase{"README", "*.*", true},
          TCase{"a.b", "?.b", true}, TCase{"ab.b", "?.b", false}})
        EXPECT_EQ(MatchesPatterns(c.Name, c.Patterns), c.Matches) << c.Name << " " << c.Patterns;
}

TEST(ApplicationTitle, TheFileNameUpToItsFirstDotInLowerCaseAfterTheFirstLetter) {
    // The name is cut at its first dot and everything after the first letter is lower-cased; the
    // first letter itself keeps its case, so "tarnix" stays lower-case.
    EXPECT_EQ(DefaultApplicationTitle("tarnix"), "tarnix");
    EXPECT_EQ(DefaultApplicationTitle("TARNIX.EXE"), "Tarnix");
    EXPECT_EQ(DefaultApplicationTitle("Tarnix-0.60.bin"), "Tarnix-0");
}

TEST(UpdateWindowRule, ShownUnlessTheFirstArgumentBeginsWithADash) {
    // Only a leading dash suppresses the update window; "/l" still shows it, even though "/a"
    // works as a command-line option.
    EXPECT_TRUE(ShowsUpdateWindow(""));
    EXPECT_TRUE(ShowsUpdateWindow("/l"));
    EXPECT_TRUE(ShowsUpdateWindow("x.ips"));
    EXPECT_FALSE(ShowsUpdateWindow("-l"));
    EXPECT_FALSE(ShowsUpdateWindow("-delete"));
}

TEST(Credits, EighteenLinesNamingNoPerson) {
    const auto& lines = CreditsLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "-=-=-=-=- coders -=-=-=-=-");
    EXPECT_EQ(lines[2], "Created by the Tarnix Patcher team");
    EXPECT_EQ(lines[7], "French - the Tarnix translators");
    EXPECT_EQ(lines[12], "Spanish - the Tarnix translators");
    EXPECT_EQ(lines[15], "-=-=-=-=- extras -=-=-=-=-");
    EXPECT_EQ(lines[17], "Press Ctrl+L to change language");
    // CreditsText joins the lines with newlines, so its first 27 characters are the 26-character
    // first line and one "\n".
    EXPECT_EQ(CreditsText().substr(0, 27), "-=-=-=-=- coders -=-=-=-=-\n");
}

// One step of the scroller and where the text's top is afterwards.
struct TScrollStep {
    // Y is measured within the text and is used only by presses and moves.
    enum TAction { Tick, PressLeft, PressRight, MoveLeft, MoveRight, Release } Action;
    int Y;        // the pointer within the text, for presses and moves
    int Top;      // expected top afterwards
    bool Running; // expected state afterwards
};

struct TScrollCase {
    const char* Name;
    int StartTop;
    std::vector<TScrollStep> Steps;
};

// Lets googletest print a case by its name.
void PrintTo(const TScrollCase& c, std::ostream* os) {
    *os << c.Name;
}

class CreditsScrollerTest : public testing::TestWithParam<TScrollCase> {};

// A view 83 high and a text 200 high, started at `StartTop`.
TEST_P(CreditsScrollerTest, Moves) {
    // With a view 83 high and a text 200 high, Restart places the top at 41.
    TCreditsScroller scroller;
    scroller.SetSizes(83, 200);
    scroller.Restart();
    EXPECT_EQ(scroller.Top(), 41);
    // Each tick is expected to move the top up by one, so the test ticks down to StartTop;
    // StartTop must not be above 41.
    for (int i = scroller.Top(); i > GetParam().StartTop; --i)
        scroller.Tick();
    ASSERT_EQ(scroller.Top(), GetParam().StartTop);
    int step = 0;
    // Every step checks both the top and whether the scroller is running afterwards.
    for (const TScrollStep& s : GetParam().Steps) {
        switch (s.Action) {
        case TScrollStep::Tick:
            scroller.Tick();
            break;
        // Both press actions call Press with a flag telling whether it was the left button.
        case TScrollStep::PressLeft:
        case TScrollStep::PressRight:
            scroller.Press(s.Action == TScrollStep::PressLeft, s.Y);
            break;
        case TScrollStep::MoveLeft:
        case TScrollStep::MoveRight:
            scroller.Move(s.Action == TScrollStep::MoveLeft, s.Y);
            break;
        case TScrollStep::Release:
            scroller.Release();
            break;
        }
        EXPECT_EQ(scroller.Top(), s.Top) << "step " << step;
        EXPECT_EQ(scroller.Running(), s.Running) << "step " << step;
        ++step;
    }
}

using S = TScrollStep;
// The text leaves only after -200, when the next tick puts it back at 83, the view's height. A
// left press stops scrolling and a move shifts the top by the pointer's travel (10 to 60 gives 41
// to 91); after release, a tick above 83 brings it back to 83. The right button neither stops nor
// drags. Release resets the grip to zero, so a later left move to 5 shifts the top by 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreditsScrollerTest,
    testing::Values(
        TScrollCase{"TicksMoveUp", 41, {{S::Tick, 0, 40, true}, {S::Tick, 0, 39, true}}},
        // -200 is still in (its last line at the top edge); -201 has left.
        TScrollCase{"BackFromTheBottomEdgeOnceGone",
                    -199,
                    {{S::Tick, 0, -200, true}, {S::Tick, 0, 83, true}, {S::Tick, 0, 82, true}}},
        TScrollCase{"DragFollowsThePointerAndTheTickBringsItBack",
                    41,
                    {{S::PressLeft, 10, 41, false},
                     {S::MoveLeft, 60, 91, false},
                     {S::Release, 0, 91, true},
                     {S::Tick, 0, 83, true}}},
        TScrollCase{"RightButtonNeitherStopsNorDrags",
                    41,
                    {{S::PressRight, 10, 41, true},
                     {S::MoveRight, 60, 41, true},
                     {S::Tick, 0, 40, true},
                     {S::Release, 0, 40, true}}},
        TScrollCase{"ReleaseForgetsTheGrip",
                    41,
                    {{S::PressLeft, 30, 41, false},
                     {S::Release, 0, 41, true},
                     {S::MoveLeft, 5, 46, true}}}));

} // namespace
} // namespace tarnix
