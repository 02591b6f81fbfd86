#pragma once
// The apply and create operations that the window's buttons and the command
// line share. Their inputs are plain values, filled by whichever front end
// runs them; a failure is raised as a TPatchError with the user's text.

#include <iterator>
#include <optional>
#include <string>

#include "Progress.h"
#include "Reporter.h"

namespace tarnix {

struct TApplyInputs {
    std::string Target;
    std::string Patch;
    bool Backup = true;
    bool Log = true;
    TProgress Progress = {}; // how far the patch is applied (and a NINJA target checked)
};

// Where the extension of the file's own name starts (its last "."), or npos
// when that name has none; a "." in a folder name doesn't count.
std::size_t ExtensionStart(const std::string& name);

enum class TPatchFormat { Ninja, Ppf, Ips };

// The format chosen by a patch name's extension (letter case ignored), or
// none when the extension is not ".rup", ".ppf" or ".ips".
std::optional<TPatchFormat> FormatOfPatchName(const std::string& patchName);

// Checks both files, makes the backup, reads the patch and applies it, then
// reports message 16.
void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter);

struct TCreateInputs {
    std::string Unpatched;
    std::string Patched;
    std::string Output;
    int FormatIndex = 0;     // an index of kCreateFormats
    bool Rle = true;         // run items, for the formats that have them
    TProgress Progress = {}; // how far the digests and the comparison are
};

struct TCreateFormat {
    const char* Text;      // as the format list shows it
    const char* Extension; // given to the output name
    bool HasRuns;          // whether the run option applies (and is shown)
};

inline constexpr TCreateFormat kCreateFormats[] = {
    {"IPS", ".ips", true},
    {"PPF", ".ppf", true},
    {"Ninja - Binary", ".rup", false},
    {"Ninja - Binary (GZip)", ".rup", false},
    {"Ninja - Text", ".rup", false},
    {"Ninja - Text (GZip)", ".rup", false},
};
inline constexpr int kCreateFormatCount = static_cast<int>(std::size(kCreateFormats));

bool IsCreateFormat(int formatIndex);

// The output name with the extension of the chosen format: the file's own
// extension (if any) is replaced; an empty name stays empty.
std::string OutputNameForFormat(const std::string& output, int formatIndex);

// Compares the two files and writes the patch in the chosen format, then
// reports message 17. Nothing is written when a check or the comparison fails.
void CreatePatch(const TCreateInputs& inputs, TReporter& reporter);

} // namespace tarnix
