#pragma once
// The apply and create operations that the window's buttons and the command
// line share. Their inputs are plain values, filled by whichever front end
// runs them; a failure is raised as a TPatchError with the user's text.

#include <string>

#include "Progress.h"
#include "Reporter.h"
#include "unitFormats.h"

namespace tarnix {

struct TApplyInputs {
    std::string Target;
    std::string Patch;
    bool Backup = true;
    bool Log = true;
    TProgress Progress = {}; // how far the patch is applied (and a NINJA target checked)
};

// The apply operation picks the class by the patch name's extension
// (FormatOfPatchName).
using TPatchFormat = TPatchKind;

// Checks both files (a patch that is the file to patch, also through a link,
// is refused before anything is written), makes the backup, reads the patch
// and applies it, then reports message 16. A failure once the target was
// written to says that it was only partly patched and names the backup.
void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter);

struct TCreateInputs {
    std::string Unpatched;
    std::string Patched;
    std::string Output;
    int FormatIndex = 0;     // an index of kCreateFormats
    bool Rle = true;         // run items, for the formats that have them
    TProgress Progress = {}; // how far the digests and the comparison are
};

// The create tab's format list is the engine's format table, in its order.
using TCreateFormat = TPatchFormatInfo;
inline constexpr const auto& kCreateFormats = kFormats;
inline constexpr int kCreateFormatCount = kFormatCount;

bool IsCreateFormat(int formatIndex);

// The output name with the extension of the chosen format: the file's own
// extension (if any) is replaced; an empty name stays empty.
std::string OutputNameForFormat(const std::string& output, int formatIndex);

// Compares the two files and writes the patch in the chosen format, then
// reports message 17. Nothing is written when a check or the comparison fails.
void CreatePatch(const TCreateInputs& inputs, TReporter& reporter);

} // namespace tarnix
