#pragma once
// Associating the patch files with the program the way Linux desktops do:
// a desktop entry, a shared-mime-info package for the types the system does
// not know, and the user's default handlers in mimeapps.list.

#include <filesystem>
#include <string>
#include <vector>

namespace tarnix {

inline constexpr const char* kDesktopFileId = "tarnix.desktop";
inline constexpr const char* kMimePackageName = "tarnix.xml";

// The three patch types: ".ips" is known to shared-mime-info already.
const std::vector<std::string>& PatchMimeTypes();

struct TDesktopFolders {
    std::filesystem::path DataHome;   // $XDG_DATA_HOME or ~/.local/share
    std::filesystem::path ConfigHome; // $XDG_CONFIG_HOME or ~/.config
};
TDesktopFolders UserDesktopFolders();

// `argument` as one argument of a desktop entry's Exec key: quoted and
// escaped so that any path (spaces, quotes, "$", "%", a backslash) reads back as it is.
std::string DesktopExecArgument(const std::string& argument);

// The desktop entry that opens patches with `executable` "-l <file>".
std::string DesktopEntryText(const std::filesystem::path& executable);

// The shared-mime-info package for ".ppf" and ".rup".
std::string MimePackageText();

// `text` of a mimeapps.list with `desktopId` the default for each of
// `types`; other lines and sections stay as they are.
std::string WithDefaultHandlers(const std::string& text, const std::string& desktopId,
                                const std::vector<std::string>& types);

// Writes the desktop entry and the MIME package, refreshes the desktop's
// caches when its tools are installed, and makes the program the default
// handler (through xdg-mime when installed). Raises the first failure.
void AssociatePatchFiles(const std::filesystem::path& executable, const TDesktopFolders& folders);

} // namespace tarnix
