// Associate Files: the shell keys of the three patch extensions, and the
// desktop's own association where those keys alone associate nothing.

#include <exception>

#include "FormSettings.h"
#include "Reporter.h"
#include "SettingsStore.h"

namespace tarnix {

namespace {

// Every key below is written under the classes root, where the shell looks up extensions and file
// types.
constexpr TRootKey kRoot = TRootKey::ClassesRoot;
constexpr const char* kFileType = "Tarnix.File";

// The key is created before the write, and the empty value name writes the key's default value.
void SetDefaultValue(TSettingsStore& settings, const std::string& key, const std::string& value) {
    settings.CreateKey(kRoot, key);
    settings.WriteString(kRoot, key, "", value);
}

} // namespace

void TFormSettings::AssociateFiles() {
    try {
        auto& settings = services_.Settings;
        const std::string program = services_.Executable.string();
        for (const char* extension : {".ips", ".rup", ".ppf"})
            SetDefaultValue(settings, extension, kFileType);
        SetDefaultValue(settings, kFileType, "Tarnix Patch File");
        SetDefaultValue(settings, std::string(kFileType) + "\\DefaultIcon", program + ",0");
        // The shell replaces %1 with the opened file's path; the quotes keep paths with spaces
        // whole, and -l goes before the file.
        SetDefaultValue(settings, std::string(kFileType) + "\\shell\\open\\command",
                        "\"" + program + "\" -l \"%1\"");
        if (services_.Associate)
            services_.Associate(services_.Executable);
    } catch (const std::exception& error) {
        // A failing write stops the remaining ones, including the desktop's part, and is reported
        // once.
        services_.Reporter.Error(error.what());
    }
}

} // namespace tarnix
