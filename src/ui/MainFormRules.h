#pragma once
// The main window's rules that need no widgets: where a dropped file goes,
// the file fields' colour, the language shortcut, the tab heights, the
// window menu, the file dialogs' filters and the application's title.

#include <string>
#include <vector>

namespace tarnix {

enum class TMainTab { Apply = 0, Create = 1, About = 2 };

// The client height while `tab` is selected.
int ClientHeightOfTab(TMainTab tab);
inline constexpr int kClientWidth = 286;

// A dropped name as the shell hands it over: at most 259 characters.
inline constexpr std::size_t kDroppedNameLimit = 259;
std::u16string DroppedName(const std::u16string& fullName);

enum class TDropField { None, ApplyFile, ApplyPatch };

// Where a dropped file goes: only on the Apply tab, a patch extension
// (".rup", ".ips", ".ppf", any letter case) to the patch field, every other
// name (one without extension too) to the file field.
TDropField DropFieldFor(const std::string& name, TMainTab selected);

enum class TFieldColour { Window, InfoBackground };

// The colour of a file field: the info background for a name that is not
// blank (after trimming blanks and control characters) and names no file.
TFieldColour FieldColourFor(const std::string& text, bool fileExists);

// Ctrl+L: the key "L" with exactly the Ctrl modifier.
bool IsLanguageShortcut(int keyCode, bool ctrl, bool shift, bool alt);
inline constexpr int kKeyL = 76;

// Window-menu commands. Minimize and Close are the system's own; the two
// of the program reach SystemCommandHook like them.
inline constexpr int kMinimizeCommand = 0xF020;
inline constexpr int kCloseCommand = 0xF060;
inline constexpr int kAssociateFilesCommand = 101;
inline constexpr int kUninstallCommand = 102;

struct TMenuItem {
    const char* Caption; // null for a separator
    int Command;         // 0 for a separator or a submenu
    int Depth;           // 1 inside "&Tarnix Menu"
};
// The window menu, top to bottom; the submenu's items follow its own row.
const std::vector<TMenuItem>& WindowMenuItems();

// One entry of a file dialog's filter, from the "Text|patterns|..." form.
struct TFilterEntry {
    std::string Text;     // shown to the user as written
    std::string Patterns; // ";"-separated wildcards
};
std::vector<TFilterEntry> SplitFilter(const std::string& filter);

// Whether a file's name matches one of ";"-separated wildcards ("*" any run,
// "?" one character) without regard to letter case; "*.*" matches every name.
bool MatchesPatterns(const std::string& fileName, const std::string& patterns);

// Whether the first show also shows the update window: when there is no
// argument, or the first one does not begin with "-".
bool ShowsUpdateWindow(const std::string& firstArgument);

// The application's title before the window is shown: the executable's file
// name up to its first ".", letters after the first in lower case.
std::string DefaultApplicationTitle(const std::string& executableFileName);

} // namespace tarnix
