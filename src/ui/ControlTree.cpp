/*
 * Holds the main window's whole control tree as one constant table of rows. Each row names a
 * control, its kind, its parent by name, its caption and its place. MainFormControls hands out
 * that single table by reference, so the window's builder and the tests read the same rows in the
 * same order. A parent's row is always listed before its children's. LinkAddressOfTag maps a
 * contact link's tag to the address it opens, using the constants declared beside the captions.
 */
#include "ControlTree.h"

namespace tarnix {

namespace {

using K = TControlKind;
using P = TPlace;

// Only Fixed rows give a size. Fill and AutoSize rows leave width and height at zero, since the
// size comes from the parent or the text, and the Centred frame uses just its 181 by 101. The
// numbers fit each other: an edit at 16 with width 225 ends at 241, three pixels short of its
// browse button at 244. A button panel at 95 with width 85 has its middle near 137, the middle of
// the bevel running from 8 to 268. The format list's width of 133 equals kFormatListNarrowWidth.
const std::vector<TControlRow> kControls = {
    {"LanguagePanel", K::Panel, "", "", P::Fill, 0, 0, 0, 0},
    {"LanguageFrame", K::GroupBox, "LanguagePanel", "Select Language", P::Centred, 0, 0, 181, 101},
    {"LanguageBevel", K::BevelLine, "LanguageFrame", "", P::Fixed, 8, 71, 165, 2},
    {"LanguageComboBox", K::EditComboBox, "LanguageFrame", "", P::Fixed, 16, 28, 149, 21},
    {"Language2Panel", K::LoweredPanel, "LanguageFrame", "", P::Fixed, 52, 60, 77, 25},
    {"LanguageButton", K::SpeedButton, "Language2Panel", "Select", P::Fill, 0, 0, 0, 0},
    {"BorderPanel", K::LoweredPanel, "", "", P::Fill, 0, 0, 0, 0},
    {"PageControl", K::PageControl, "BorderPanel", "", P::Fill, 0, 0, 0, 0},

    {"ApplyTab", K::TabSheet, "PageControl", "Apply Patch", P::Fill, 0, 0, 0, 0},
    {"ApplyPanel", K::Panel, "ApplyTab", "", P::Fill, 0, 0, 0, 0},
    {"ApplyLabel1", K::Label, "ApplyPanel", "&File to patch:", P::AutoSize, 12, 8, 0, 0},
    {"ApplyLabel2", K::Label, "ApplyPanel", "&Patch file:", P::AutoSize, 12, 52, 0, 0},
    {"ApplyFileButton", K::BrowseButton, "ApplyPanel", "", P::Fixed, 244, 24, 24, 21},
    {"ApplyPatchButton", K::BrowseButton, "ApplyPanel", "", P::Fixed, 244, 68, 24, 21},
    {"ApplyLabel3", K::Label, "ApplyPanel", "&Options:", P::AutoSize, 12, 96, 0, 0},
    {"ApplyBevel", K::BevelLine, "ApplyPanel", "", P::Fixed, 8, 148, 260, 2},
    {"ApplyFileEdit", K::Edit, "ApplyPanel", "", P::Fixed, 16, 24, 225, 21},
    {"ApplyPatchEdit", K::Edit, "ApplyPanel", "", P::Fixed, 16, 68, 225, 21},
    {"ApplyBackupCheckBox", K::CheckBox, "ApplyPanel", "Create &backup", P::Fixed, 16, 112, 113,
     17},
    {"ApplyLogCheckBox", K::CheckBox, "ApplyPanel", "Create &log", P::Fixed, 136, 112, 113, 17},
    {"Apply2Panel", K::LoweredPanel, "ApplyPanel", "", P::Fixed, 95, 136, 85, 25},
    {"ApplyButton", K::SpeedButton, "Apply2Panel", "Apply", P::Fill, 0, 0, 0, 0},

    {"CreateTab", K::TabSheet, "PageControl", "Create Patch", P::Fill, 0, 0, 0, 0},
    {"CreatePanel", K::Panel, "CreateTab", "", P::Fill, 0, 0, 0, 0},
    {"CreateBevel", K::BevelLine, "CreatePanel", "", P::Fixed, 8, 196, 260, 2},
    {"CreateLabel1", K::Label, "CreatePanel", "&Unpatched file:", P::AutoSize, 12, 8, 0, 0},
    {"CreateLabel2", K::Label, "CreatePanel", "&Patched file:", P::AutoSize, 12, 52, 0, 0},
    {"CreateLabel3", K::Label, "CreatePanel", "&Output file:", P::AutoSize, 12, 96, 0, 0},
    {"CreateOriginalButton", K::BrowseButton, "CreatePanel", "", P::Fixed, 244, 24, 24, 21},
    {"CreatePatchedButton", K::BrowseButton, "CreatePanel", "", P::Fixed, 244, 68, 24, 21},
    {"CreateOutputButton", K::BrowseButton, "CreatePanel", "", P::Fixed, 244, 112, 24, 21},
    {"CreateLabel4", K::Label, "CreatePanel", "Output &format:", P::AutoSize, 12, 140, 0, 0},
    {"Create2Panel", K::LoweredPanel, "CreatePanel", "", P::Fixed, 95, 184, 85, 25},
    {"CreateButton", K::SpeedButton, "Create2Panel", "Create", P::Fill, 0, 0, 0, 0},
    {"CreateOriginalEdit", K::Edit, "CreatePanel", "", P::Fixed, 16, 24, 225, 21},
    {"CreatePatchedEdit", K::Edit, "CreatePanel", "", P::Fixed, 16, 68, 225, 21},
    {"CreateOutputEdit", K::Edit, "CreatePanel", "", P::Fixed, 16, 112, 225, 21},
    {"CreateFormatComboBox", K::ComboBox, "CreatePanel", "", P::Fixed, 16, 156, 133, 21},
    {"CreateRleCheckBox", K::CheckBox, "CreatePanel", "Use &RLE", P::Fixed, 164, 160, 97, 17},

    {"AboutTab", K::TabSheet, "PageControl", "About", P::Fill, 0, 0, 0, 0},
    {"AboutPanel", K::Panel, "AboutTab", "", P::Fill, 0, 0, 0, 0},
    {"About1Bevel", K::BevelLine, "AboutPanel", "", P::Fixed, 8, 15, 260, 2},
    {"About2Bevel", K::BevelLine, "AboutPanel", "", P::Fixed, 8, 71, 260, 2},
    {"About3Bevel", K::BevelLine, "AboutPanel", "", P::Fixed, 8, 147, 260, 2},
    {"About1Label", K::Label, "AboutPanel", " About Tarnix Patcher ", P::AutoSize, 16, 8, 0, 0},
    {"About3Label", K::Label, "AboutPanel", " Contact ", P::AutoSize, 16, 64, 0, 0},
    {"About4Label", K::Label, "AboutPanel", "Web:", P::AutoSize, 16, 84, 0, 0},
    {"About6Label", K::Label, "AboutPanel", "IRC:", P::AutoSize, 16, 100, 0, 0},
    {"About5Label", K::LinkLabel, "AboutPanel", kWebCaption, P::AutoSize, 56, 84, 0, 0},
    {"About7Label", K::LinkLabel, "AboutPanel", kFirstChannelCaption, P::AutoSize, 56, 100, 0, 0},
    {"About8Label", K::LinkLabel, "AboutPanel", kSecondChannelCaption, P::AutoSize, 56, 116, 0, 0},
    {"About2Label", K::Label, "AboutPanel",
     "Tarnix Patcher is a file patcher that supports IPS, PPF and NINJA patch formats.", P::Fixed,
     19, 28, 237, 33},
    {"About9Label", K::Label, "AboutPanel", " Credits ", P::AutoSize, 16, 140, 0, 0},
    {"AboutScroll1Panel", K::Panel, "AboutPanel", "", P::Fixed, 8, 160, 260, 87},
    {"AboutScroll2Panel", K::PlainPanel, "AboutScroll1Panel", "", P::Fill, 0, 0, 0, 0},
    {"CreditsLabel", K::CreditsLabel, "AboutScroll2Panel", "", P::AutoSize, 0, 0, 0, 0},
    {"AboutScrollMemo", K::Memo, "AboutScroll2Panel", "", P::Fixed, 0, 0, 0, 0},
};

} // namespace

// Returns the one table built at static initialisation; no copy is made here, and the rows'
// strings live for the whole program.
const std::vector<TControlRow>& MainFormControls() {
    return kControls;
}

// Tags 1, 2 and 3 select the web address, then the first and the second channel address, in that
// order; the rows carry no tag field, so the number comes with the link and not from the table.
const char* LinkAddressOfTag(int tag) {
    switch (tag) {
    case 1:
        return kWebAddress;
    case 2:
        return kFirstChannelAddress;
    case 3:
        return kSecondChannelAddress;
    }
    // Any other tag, such as 0 or a negative one, falls through the switch to the empty address.
    return "";
}

} // namespace tarnix
