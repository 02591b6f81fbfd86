#pragma once
// PPF patches (".ppf"). The reader takes the three layouts in use, told apart
// by the method byte: 0 (PPF 1.0), 1 (PPF 2.0) and 2 (PPF 3.0). The writer
// makes PPF 1.0 files, with a run record of our own beside the plain records
// (which other PPF tools don't read) when the items hold runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unitGeneral.h"

namespace tarnix {

class TPpf : public TPatch {
public:
    // The loaded file's description, without surrounding blanks and control
    // characters; at most 50 bytes.
    std::string Description;
    // The image size that a PPF 2.0 file records; 0 for the other layouts.
    std::int32_t TargetSize = 0;
    // The 1024 bytes of the target that a PPF 2.0 file, or a PPF 3.0 file with
    // block check, carries to identify it; empty otherwise. Kept, not checked.
    TBytes CheckBlock;

    // Fills Items and the fields above from a PPF file. A file that isn't PPF
    // (checked before the rest is read), has an unknown method, or ends
    // inside its header or inside a record raises message 3; an offset that
    // needs more than 32 bits, or more records than MaxPatchItems, raise
    // errors of their own. On failure Items and the fields stay as they were.
    void LoadFromFile(const std::filesystem::path& name);
    // Writes Items as a PPF 1.0 file described by `name`'s file name,
    // replacing `name` only once it is complete. Items longer than a record
    // are split into consecutive records; items the format can't carry
    // exactly, and more records than MaxPatchItems, are refused before the
    // file is created.
    void SaveToFile(const std::filesystem::path& name) const;
    // Compares `unpatched` and `patched` as Compare does and writes a PPF 1.0
    // file of what differs, described by `output`'s file name, each record
    // as the comparison finds it, so that no item is held in memory;
    // `output` is replaced only once the file is complete. Equal files raise
    // message 14 and leave `output` alone.
    static void SaveComparison(const std::filesystem::path& unpatched,
                               const std::filesystem::path& patched,
                               const std::filesystem::path& output, bool rle,
                               const TProgress& progress = {});
    void ApplyTo(const std::filesystem::path& target, const std::filesystem::path& logName,
                 const TProgress& progress = {}) const {
        TPatch::ApplyTo(target, logName, progress);
    }

    // The patch that the file's bytes hold, without touching the disk. When
    // the bytes lie in `shared`, the items share them instead of copying.
    static TPpf Parse(std::string_view bytes, const TSharedBytes* shared = nullptr);
    // The file's bytes for Items: the records and nothing after them. The
    // description comes from the file-name part of `outputName` (after its
    // last "/", "\" or ":"), padded with blanks or cut to 50 bytes.
    TBytes Serialize(const std::filesystem::path& outputName) const;
};

} // namespace tarnix
