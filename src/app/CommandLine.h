#pragma once
// The command line: "-a"/"/a" applies a patch, "-c"/"/c" creates one. The
// streams come in as parameters so the whole of it runs in tests.

#include <string>
#include <vector>

#include "Reporter.h"
#include "SettingsStore.h"

namespace tarnix {

// The settings key of the program's options.
inline constexpr const char* kSettingsKey = "SOFTWARE\\Tarnix";

// The create format stored in the settings ("Format"); IPS (0) when the value
// is missing, of another type, out of range, or the store can't be read.
int StoredFormatIndex(TSettingsStore& settings);

// Runs the command in `arguments` (the program path not included) and
// returns the process's exit status: 0 on success, 1 on failure. "-c" takes
// its format from `settings`.
int RunCommandLine(const std::vector<std::string>& arguments, TReporter& reporter,
                   TSettingsStore& settings);

} // namespace tarnix
