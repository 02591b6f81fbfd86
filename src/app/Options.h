#pragma once
// The options kept under SOFTWARE\Tarnix in the settings store: the names of
// the values, the rule by which the window restores them at start, and the
// stored create format that "-c" uses.

#include <string>

#include "SettingsStore.h"

namespace tarnix {

// The settings key of the program's options, and the key of the installed
// components' versions below it.
inline constexpr const char* kSettingsKey = "SOFTWARE\\Tarnix";
inline constexpr const char* kVersionKey = "SOFTWARE\\Tarnix\\Version";

// Value names under kSettingsKey.
inline constexpr const char* kHandCursorValue = "HandCursor";
inline constexpr const char* kRleValue = "RLE";
inline constexpr const char* kBackupValue = "Backup";
inline constexpr const char* kLogValue = "Log";
inline constexpr const char* kFormatValue = "Format";
inline constexpr const char* kLanguageValue = "Language";
// Value names under kVersionKey.
inline constexpr const char* kProgramComponent = "tarnix";
inline constexpr const char* kLanguageComponent = "tarnix-langpack";
// The window module, which comes with the program and has its version.
inline constexpr const char* kWindowModuleComponent = "tarnix-window";

// The name of the hand cursor, written and read back at every start.
inline constexpr const char* kHandCursorName = "NSHAND";

// The options as the window's controls hold them; the defaults are the
// controls' creation values.
struct TOptions {
    std::string HandCursor; // empty when it could not be read back
    bool Rle = true;
    bool Backup = true;
    bool Log = true;
    int FormatIndex = 0; // always one of the create formats
};

// Restores the options as one guarded block: "HandCursor" is written and read
// back, then "RLE", "Backup", "Log" and "Format" are read in that order. The
// first value that is missing, of another type, or can't be read ends the
// block, and it and the values after it keep their defaults. A "Format" that
// names no create format gives IPS (0). Never raises.
TOptions LoadOptions(TSettingsStore& settings);

// Writes "RLE", "Backup", "Log" (1 or 0) and "Format". Raises what the store raises.
void SaveOptions(TSettingsStore& settings, const TOptions& options);

// The create format stored in the settings ("Format"); IPS (0) when the value
// is missing, of another type, out of range, or the store can't be read.
int StoredFormatIndex(TSettingsStore& settings);

} // namespace tarnix
