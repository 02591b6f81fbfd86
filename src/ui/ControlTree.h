#pragma once
// The main window's controls as one table: name, kind, parent, caption and
// place. The window is built from it and the tests check the window against
// it. Every control carries its name as its object name; the language pack
// finds controls by these names.

#include <vector>

namespace tarnix {

enum class TControlKind {
    Panel,        // raised inner and lowered outer bevel
    LoweredPanel, // lowered outer bevel: frames a button, or the tabs
    PlainPanel,   // no bevel
    GroupBox,
    BevelLine,
    Label,
    LinkLabel,
    SpeedButton,
    BrowseButton, // a speed button with a picture only
    Edit,         // read-only
    CheckBox,     // checked at creation
    ComboBox,     // a drop-down list
    EditComboBox, // a combo box with an edit field
    PageControl,
    TabSheet,
    Memo, // never shown
    CreditsLabel,
};

enum class TPlace {
    Fixed,    // Left, Top, Width, Height in the parent
    Fill,     // fills the parent inside its bevels
    AutoSize, // at Left, Top, as large as its text
    Centred,  // Width x Height, kept centred in the parent
};

struct TControlRow {
    const char* Name;
    TControlKind Kind;
    const char* Parent; // "" for the window
    const char* Caption;
    TPlace Place;
    int Left, Top, Width, Height;
};

// In creation order within each parent; a parent comes before its children.
const std::vector<TControlRow>& MainFormControls();

// The format list's width while the run option is shown beside it.
inline constexpr int kFormatListNarrowWidth = 133;

// The contact links: captions and the addresses they open, by the links' tags.
inline constexpr const char* kWebCaption = "https://tarnix-patcher.net";
inline constexpr const char* kWebAddress = "https://tarnix-patcher.net";
inline constexpr const char* kFirstChannelCaption = "#tarnix on Libera.Chat";
inline constexpr const char* kFirstChannelAddress = "irc://irc.libera.chat/tarnix";
inline constexpr const char* kSecondChannelCaption = "#tarnix-dev on Libera.Chat";
inline constexpr const char* kSecondChannelAddress = "irc://irc.libera.chat/tarnix-dev";
// The address a link of tag 1, 2 or 3 opens; "" for another tag.
const char* LinkAddressOfTag(int tag);

} // namespace tarnix
