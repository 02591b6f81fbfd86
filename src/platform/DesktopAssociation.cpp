/*
 * Builds the texts that register the patch types with a freedesktop desktop and writes them under
 * the user's data and config folders. AssociatePatchFiles sets the order: the desktop entry and
 * MIME package come first, then the cache tools when they are found, then the default handler
 * through xdg-mime. It falls back to rewriting mimeapps.list with WithDefaultHandlers when
 * xdg-mime is missing or fails. Each file goes through WriteTextFile, which throws on the first
 * failure.
 */
#include "DesktopAssociation.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PatchError.h"
#include "Process.h"

namespace fs = std::filesystem;

namespace tarnix {

namespace {

// An unset or relative value is ignored, as the XDG base directory rules require; without HOME the
// fallback lies below the root, e.g. /.config.
fs::path FolderFromEnvironment(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && fs::path(value).is_absolute())
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / fallbackBelowHome;
}

void WriteTextFile(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Writing to a sibling ending in .new and renaming it over the target means readers see either
    // the old file or the whole new one; on failure the temporary is removed and the error names
    // the target.
    const fs::path temporary = file.string() + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out || (fs::rename(temporary, file, ec), ec)) {
        fs::remove(temporary, ec);
        throw TPatchError("Failed to write " + file.string());
    }
}

// A file that can't be opened yields empty text, so a missing mimeapps.list is handled as an empty
// one.
std::string ReadTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RunIfInstalled(const std::string& tool, const std::vector<std::string>& arguments) {
    if (!FindProgramInPath(tool).empty())
        RunProgramAndWait(tool, arguments);
}

} // namespace

const std::vector<std::string>& PatchMimeTypes() {
    static const std::vector<std::string> types{
        "application/x-ips-patch", "application/x-ppf-patch", "application/x-rup-patch"};
    return types;
}

TDesktopFolders UserDesktopFolders() {
    return {FolderFromEnvironment("XDG_DATA_HOME", ".local/share"),
            FolderFromEnvironment("XDG_CONFIG_HOME", ".config")};
}

// Inside the double quotes of Exec, '"', '`', '$' and '\' take a backslash;
// then the key's value escapes every backslash again and "%" is doubled.
std::string DesktopExecArgument(const std::string& argument) {
    // Escaping happens in two layers: Exec quoting, then string-value escaping. E.g. a$b becomes
    // "a\$b", then "a\\$b"; 50% becomes "50%%", since a lone % would start a field code.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\r')
            value += "\\r";
        else if (c == '\t')
            value += "\\t";
        else
            value += c;
    }
    return value;
}

std::string DesktopEntryText(const fs::path& executable) {
    std::string types;
    for (const std::string& type : PatchMimeTypes())
        types += type + ";";
    // With %f the desktop passes one file per launch after -l.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarnix Patcher\n"
           "GenericName=File Patcher\n"
           "Comment=Apply and create IPS, PPF and NINJA patches\n"
           "Exec=" +
           DesktopExecArgument(executable.string()) +
           " -l %f\n"
           "Icon=tarnix\n"
           "Terminal=false\n"
           "Categories=Utility;\n"
           "MimeType=" +
           types + "\n";
}

std::string MimePackageText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-ppf-patch\">\n"
           "    <comment>PPF patch</comment>\n"
           "    <glob pattern=\"*.ppf\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"application/x-rup-patch\">\n"
           "    <comment>NINJA patch</comment>\n"
           "    <glob pattern=\"*.rup\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

namespace {

constexpr const char* kDefaultsSection = "[Default Applications]";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The key is everything before the first "=", compared exactly, so blanks around it keep a line
// from matching.
bool IsLineOfType(const std::string& line, const std::vector<std::string>& types) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string key = line.substr(0, equals);
    for (const std::string& type : types)
        if (key == type)
            return true;
    return false;
}

} // namespace

// Our entries go first in the section; earlier entries for the same types
// are replaced, everything else is kept.
std::string WithDefaultHandlers(const std::string& text, const std::string& desktopId,
                                const std::vector<std::string>& types) {
    std::string ours;
    for (const std::string& type : types)
        ours += type + "=" + desktopId + ";\n";
    std::string result;
    bool inDefaults = false;
    bool written = false;
    for (const std::string& line : Lines(text)) {
        // Only a line equal to the defaults header sets the flag, and the next header of any name
        // clears it.
        if (!line.empty() && line.front() == '[')
            inDefaults = line == kDefaultsSection;
        if (inDefaults && IsLineOfType(line, types))
            continue;
        result += line + "\n";
        // Our lines follow the first defaults header directly; lines for these types in a repeated
        // header's section are still dropped, but ours are not written twice.
        if (inDefaults && !written) {
            result += ours;
            written = true;
        }
    }
    // Without a defaults section one is appended, after a blank line unless the text was empty.
    if (!written)
        result += (result.empty() ? "" : "\n") + std::string(kDefaultsSection) + "\n" + ours;
    return result;
}

void AssociatePatchFiles(const fs::path& executable, const TDesktopFolders& folders) {
    const fs::path applications = folders.DataHome / "applications";
    const fs::path mime = folders.DataHome / "mime";
    WriteTextFile(applications / kDesktopFileId, DesktopEntryText(executable));
    WriteTextFile(mime / "packages" / kMimePackageName, MimePackageText());
    RunIfInstalled("update-mime-database", {mime.string()});
    RunIfInstalled("update-desktop-database", {applications.string()});
    std::vector<std::string> arguments{"default", kDesktopFileId};
    arguments.insert(arguments.end(), PatchMimeTypes().begin(), PatchMimeTypes().end());
    // A zero exit from xdg-mime ends the work; otherwise mimeapps.list in the config folder is
    // rewritten.
    if (!FindProgramInPath("xdg-mime").empty() && RunProgramAndWait("xdg-mime", arguments) == 0)
        return;
    const fs::path list = folders.ConfigHome / "mimeapps.list";
    WriteTextFile(list, WithDefaultHandlers(ReadTextFile(list), kDesktopFileId, PatchMimeTypes()));
}

} // namespace tarnix
