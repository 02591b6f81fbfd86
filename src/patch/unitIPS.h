#pragma once
// IPS patches (".ips"): 3-byte offsets, so they reach the first 16 MiB of a
// file; no check of the target.

#include "unitGeneral.h"

namespace tarnix {

class TIps : public TPatch {
public:
    // Fills Items from an IPS file. A file that doesn't begin with "PATCH"
    // (checked before the rest is read), or ends before its "EOF" terminator
    // or inside a record, raises message 3 and leaves Items as they were; so
    // does one of more records than MaxPatchItems, with a text of its own.
    void LoadFromFile(const std::filesystem::path& name);
    // Writes Items as an IPS file, replacing `name` only once it is complete.
    // Items the format can't carry exactly, and more of them than
    // MaxPatchItems, are refused before the file is created.
    void SaveToFile(const std::filesystem::path& name) const;
    // Compares `unpatched` and `patched` as Compare does and writes an IPS
    // file of what differs, each record as the comparison finds it, so that
    // no item is held in memory; `output` is replaced only once the file is
    // complete. Equal files raise message 14 and leave `output` alone.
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
    static TIps Parse(std::string_view bytes, const TSharedBytes* shared = nullptr);
    // The file's bytes for Items.
    TBytes Serialize() const;
};

} // namespace tarnix
