#pragma once
// Comparing an unpatched and a patched file stretch by stretch. TPatch::Compare
// keeps the stretches as items; SaveComparison hands them to a format's record
// writer as they come (IPS and PPF), so that a patch of millions of changes
// never stands in memory as items.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "ByteSink.h"
#include "FileStream.h"
#include "Progress.h"
#include "unitGeneral.h"

namespace tarnix {

class TComparison {
public:
    // Opens both files, raising what the file layer raises.
    TComparison(const std::filesystem::path& unpatched, const std::filesystem::path& patched);
    // Raises message 13 when the files differ in size; before anything is
    // written, as Run compares only files of one size.
    void CheckSameSize() const;

    // Hands every changed stretch to `take`, in offset order, judged block by
    // block (no stretch crosses a kCompareBlock boundary); the view's bytes
    // are the patched file's and valid during the call only. `rle` makes a
    // stretch of 3 or more equal bytes a run. No stretch starts at
    // kEofOffset: such a stretch starts one byte earlier, so every format can
    // carry it. `progress` counts bytes compared. Once only, after
    // CheckSameSize.
    void Run(bool rle, const TProgress& progress,
             const std::function<void(const TItemView&)>& take);

private:
    std::filesystem::path unpatched_;
    std::filesystem::path patched_;
    std::uint64_t size_;
    std::uint64_t patchedSize_;
    TFileStream a_;
    TFileStream b_;
};

// How a format writes its records as the comparison goes.
struct TRecordWriter {
    // The format as the record bound's text names it ("an IPS").
    const char* Format;
    // What comes before the records, and after them.
    std::function<void(TByteSink&)> Head;
    std::function<void(TByteSink&)> Tail;
    // Checks one stretch and writes its records; returns how many.
    std::function<std::uint64_t(TByteSink&, const TItemView&)> Records;
};

// Compares `unpatched` and `patched` (TComparison) and writes the records of
// what differs to `output`, each as the comparison finds it, replacing
// `output` only once the file is complete. Equal files raise message 14, and
// more records than MaxPatchItems the bound's text, before the rename.
void SaveComparison(const std::filesystem::path& unpatched, const std::filesystem::path& patched,
                    const std::filesystem::path& output, bool rle, const TProgress& progress,
                    const TRecordWriter& writer);

} // namespace tarnix
