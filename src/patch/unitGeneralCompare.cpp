// Comparing an unpatched and a patched file into items. The files are read in
// large pieces but judged in blocks of kCompareBlock bytes: a block pair that
// is equal is skipped with one comparison, and no item crosses a block's end.

#include <algorithm>
#include <cstring>
#include <memory>

#include "unitGeneral.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlocksPerRead = 32;
constexpr std::size_t kReadPiece = kCompareBlock * kBlocksPerRead;

// The item for the changed stretch [s, e] of a block that starts at `start`.
TPatchItem MakeItem(const char* b, std::size_t s, std::size_t e, std::uint64_t start, bool rle) {
    // A record can't start at kEofOffset in IPS or binary NINJA; the byte
    // before it is unchanged and inside this block, so take it along.
    if (start + s == kEofOffset && s > 0)
        --s;
    const std::size_t n = e - s + 1;
    TPatchItem item;
    item.Offset = static_cast<std::uint32_t>(start + s);
    item.Size = static_cast<std::uint32_t>(n);
    const bool isRun =
        rle && n >= 3 && std::all_of(b + s, b + e + 1, [&](char c) { return c == b[s]; });
    item.Rle = isRun;
    item.Data = isRun ? TBytes(1, b[s]) : TBytes(b + s, n);
    return item;
}

void CompareBlock(const char* a, const char* b, std::size_t length, std::uint64_t start, bool rle,
                  std::vector<TPatchItem>& items) {
    if (std::memcmp(a, b, length) == 0)
        return;
    bool open = false;
    std::size_t first = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (!open && a[i] != b[i]) {
            open = true;
            first = i;
        }
        if (open && (i + 1 == length || a[i + 1] == b[i + 1])) {
            items.push_back(MakeItem(b, first, i, start, rle));
            open = false;
        }
    }
}

[[noreturn]] void RaiseChanged(const fs::path& name) {
    throw TPatchError("The file \"" + name.string() +
                      "\" changed its length while it was being compared");
}

} // namespace

void TPatch::Compare(const fs::path& unpatched, const fs::path& patched, bool rle,
                     const TProgress& progress) {
    const std::uint64_t size = FileSizeOf(unpatched);
    const std::uint64_t patchedSize = FileSizeOf(patched);
    TFileStream fileA(unpatched, TFileStream::TMode::Read);
    TFileStream fileB(patched, TFileStream::TMode::Read);
    Items.clear();
    if (size != patchedSize)
        RaisePatchMessage(13);

    const auto a = std::make_unique<char[]>(kReadPiece);
    const auto b = std::make_unique<char[]>(kReadPiece);
    for (std::uint64_t pos = 0; pos < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, size - pos));
        if (fileA.ReadInto(a.get(), want) != want)
            RaiseChanged(unpatched);
        if (fileB.ReadInto(b.get(), want) != want)
            RaiseChanged(patched);
        for (std::size_t block = 0; block < want; block += kCompareBlock) {
            const std::size_t length = std::min(kCompareBlock, want - block);
            CompareBlock(a.get() + block, b.get() + block, length, pos + block, rle, Items);
        }
        pos += want;
        ReportProgress(progress, pos, size);
    }
}

} // namespace tarnix
