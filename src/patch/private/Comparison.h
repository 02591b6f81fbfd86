#pragma once
// Writing a patch as the comparison of an unpatched and a patched file goes:
// where TPatch::Compare keeps the stretches as items, SaveComparison hands
// them to a format's record writer as they come (IPS and PPF), so that a
// patch of millions of changes never stands in memory as items.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "ByteSink.h"
#include "FileStream.h"
#include "Progress.h"
#include "unitGeneral.h"

namespace tarnix {

// How a format writes its records as the comparison goes.
struct TRecordWriter {
    // The format as the record bound's text names it ("an IPS").
    const char* Format;
    // What comes before the records, and after them.
    std::function<void(TByteSink&)> Head;
    std::function<void(TByteSink&)> Tail;
    // Checks one stretch and writes its records; returns how many. A plain
    // function: it runs once per stretch.
    std::uint64_t (*Records)(TByteSink&, const TItemView&);
};

// Compares `unpatched` and `patched` as TPatch::Compare does and writes the records of
// what differs to `output`, each as the comparison finds it, replacing
// `output` only once the file is complete. Equal files raise message 14, and
// more records than MaxPatchItems the bound's text, before the rename.
void SaveComparison(const std::filesystem::path& unpatched, const std::filesystem::path& patched,
                    const std::filesystem::path& output, bool rle, const TProgress& progress,
                    const TRecordWriter& writer);

} // namespace tarnix
