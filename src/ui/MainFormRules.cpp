/*
 * Decides, without touching any widget, the main window's sizes, where dropped files go and how
 * file fields are coloured, the window menu's rows, the startup title, and how file-dialog filters
 * are split and matched. Each function depends only on its arguments; the file dialogs pair
 * SplitFilter with MatchesPatterns.
 */
#include "MainFormRules.h"

#include "Operations.h"
#include "TextHelpers.h"

namespace tarnix {

int ClientHeightOfTab(TMainTab tab) {
    switch (tab) {
    case TMainTab::Apply:
        return 200;
    case TMainTab::Create:
        return 248;
    case TMainTab::About:
        return 288;
    }
    return 200;
}

std::u16string DroppedName(const std::u16string& fullName) {
    return fullName.substr(0, kDroppedNameLimit);
}

TDropField DropFieldFor(const std::string& name, TMainTab selected) {
    if (selected != TMainTab::Apply)
        return TDropField::None;
    // A name whose FormatOfPatchName result tests true goes to the patch field; any other name
    // goes to the file field.
    return FormatOfPatchName(name) ? TDropField::ApplyPatch : TDropField::ApplyFile;
}

TFieldColour FieldColourFor(const std::string& text, bool fileExists) {
    if (fileExists)
        return TFieldColour::Window;
    // Any byte above space counts as non-blank, so a name made only of spaces or control
    // characters keeps the window colour; the unsigned cast keeps bytes of multibyte characters
    // above space.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return TFieldColour::InfoBackground;
    return TFieldColour::Window;
}

bool IsLanguageShortcut(int keyCode, bool ctrl, bool shift, bool alt) {
    return keyCode == kKeyL && ctrl && !shift && !alt;
}

const std::vector<TMenuItem>& WindowMenuItems() {
    static const std::vector<TMenuItem> items = {
        {"Mi&nimize", kMinimizeCommand, 0},
        {nullptr, 0, 0},
        {"&Tarnix Menu", 0, 0},
        {"&Associate Files", kAssociateFilesCommand, 1},
        {"&Uninstall", kUninstallCommand, 1},
        {nullptr, 0, 0},
        {"&Close", kCloseCommand, 0},
    };
    return items;
}

std::vector<TFilterEntry> SplitFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Cuts at every "|"; the piece after the last bar is added after the loop, so "A|a|B|b" gives
    // four parts.
    for (std::size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(filter.substr(start, bar - start));
    parts.push_back(filter.substr(start));
    std::vector<TFilterEntry> entries;
    // Pairs the parts as text and patterns; an odd trailing part is dropped, and an empty filter
    // gives no entries.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

namespace {

bool WildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0')
        return *name == '\0';
    // A star first matches nothing, then, failing that, swallows one more character and tries
    // again.
    if (*pattern == '*')
        return WildcardMatch(pattern + 1, name) ||
               (*name != '\0' && WildcardMatch(pattern, name + 1));
    return *name != '\0' && (*pattern == '?' || *pattern == *name) &&
           WildcardMatch(pattern + 1, name + 1);
}

} // namespace

bool MatchesPatterns(const std::string& fileName, const std::string& patterns) {
    const std::string name = AsciiLowerCase(fileName);
    std::size_t start = 0;
    // Uses <= so the piece after a trailing ";" is read too; an empty list still runs once with an
    // empty piece, which matches nothing.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pattern = AsciiLowerCase(patterns.substr(start, end - start));
        // Only leading spaces are trimmed, so "*.rup; *.ips" still matches ".ips" names.
        pattern.erase(0, pattern.find_first_not_of(' '));
        // "*.*" is every file, as on the desktop where these filters began.
        if (pattern == "*.*" || (!pattern.empty() && WildcardMatch(pattern.c_str(), name.c_str())))
            return true;
        start = end + 1;
    }
    return false;
}

bool ShowsUpdateWindow(const std::string& firstArgument) {
    // An empty argument does not start with "-", so having no argument shows the update window.
    return !firstArgument.starts_with('-');
}

std::string DefaultApplicationTitle(const std::string& executableFileName) {
    // With no dot, find gives npos and substr keeps the whole name; "TARNIX.EXE" becomes "TARNIX",
    // then "Tarnix".
    std::string title = executableFileName.substr(0, executableFileName.find('.'));
    if (title.size() > 1)
        title = title.substr(0, 1) + AsciiLowerCase(title.substr(1));
    return title;
}

} // namespace tarnix
