#pragma once
// The one table of patch formats: the create list in its order (the settings
// keep a format as its index here), with each format's class, extension, run
// option and size limit, and the one way to apply a patch file and to write
// one by format. Front ends, tests and the benchmarks take these facts from
// here and nowhere else.

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>

#include "unitNinja.h"

namespace tarnix {

// The class that reads and writes a format.
enum class TPatchKind { Ips, Ppf, Ninja };

struct TPatchFormatInfo {
    const char* Text;        // the create list's item, as the user sees it
    TPatchKind Kind;         // the class that writes it
    TNinjaEncoding Encoding; // for NINJA rows, the encoding written
    const char* Extension;   // of the patch file, in lower case
    bool HasRuns;            // whether the run option applies and is shown
    std::uint64_t SizeLimit; // the largest unpatched file the format can describe
};

inline constexpr std::uint64_t kIpsSizeLimit = 0xFFFFFF;

inline constexpr TPatchFormatInfo kFormats[] = {
    {"IPS", TPatchKind::Ips, {}, ".ips", true, kIpsSizeLimit},
    {"PPF", TPatchKind::Ppf, {}, ".ppf", true, kMaxFileSize},
    {"Ninja - Binary", TPatchKind::Ninja, TNinjaEncoding::Binary, ".rup", false, kMaxFileSize},
    {"Ninja - Binary (GZip)", TPatchKind::Ninja, TNinjaEncoding::BinaryZlib, ".rup", false,
     kMaxFileSize},
    {"Ninja - Text", TPatchKind::Ninja, TNinjaEncoding::Text, ".rup", false, kMaxFileSize},
    {"Ninja - Text (GZip)", TPatchKind::Ninja, TNinjaEncoding::TextZlib, ".rup", false,
     kMaxFileSize},
};
inline constexpr int kFormatCount = static_cast<int>(std::size(kFormats));

// The row at `index`, or null when the index names none.
const TPatchFormatInfo* FormatAt(int index);

// The patch file extension of `kind`.
const char* ExtensionOfKind(TPatchKind kind);

// The class chosen by a patch name's extension (ASCII letter case ignored),
// tested in the order ".rup", ".ppf", ".ips"; none for any other extension.
std::optional<TPatchKind> FormatOfPatchName(const std::filesystem::path& patchName);

// Reads `patchName` as `kind` and applies it to `target`, writing the log to
// `logName` unless it is empty. `progress` follows the NINJA check's digests,
// then the writing. Running out of memory raises a sentence that names the
// patch file.
void LoadAndApply(TPatchKind kind, const std::filesystem::path& patchName,
                  const std::filesystem::path& target, const std::filesystem::path& logName,
                  const TProgress& progress = {});

// Makes the patch from `unpatched` to `patched` and writes it to `output` as
// `format`. Before anything is compared, an unpatched file above the format's
// size limit raises message 12 naming it as given; files of different sizes
// raise 13, identical ones 14, and nothing is written then. `rle` allows run
// items where the format has them. `progress` follows the NINJA digests, then
// the comparison.
void CompareAndSave(const TPatchFormatInfo& format, const std::filesystem::path& unpatched,
                    const std::filesystem::path& patched, const std::filesystem::path& output,
                    bool rle, const TProgress& progress = {});

} // namespace tarnix
