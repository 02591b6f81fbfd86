#pragma once
// The apply and create operations that the window's buttons and the command
// line share. Their inputs are plain values, filled by whichever front end
// runs them; a failure is raised as a TPatchError with the user's text.

#include <optional>
#include <string>

#include "Reporter.h"

namespace tarnix {

struct TApplyInputs {
    std::string Target;
    std::string Patch;
    bool Backup = true;
    bool Log = true;
};

enum class TPatchFormat { Ninja, Ppf, Ips };

// The format chosen by a patch name's extension (letter case ignored), or
// none when the extension is not ".rup", ".ppf" or ".ips".
std::optional<TPatchFormat> FormatOfPatchName(const std::string& patchName);

// Checks both files, makes the backup, reads the patch and applies it, then
// reports message 16.
void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter);

} // namespace tarnix
