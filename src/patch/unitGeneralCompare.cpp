// Comparing an unpatched and a patched file into items. The files are read in
// large pieces but judged in blocks of kCompareBlock bytes: a block pair that
// is equal is skipped with one comparison, and no item crosses a block's end.

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "unitGeneral.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlocksPerRead = 32;
constexpr std::size_t kReadPiece = kCompareBlock * kBlocksPerRead;

// Blocks are scanned a machine word at a time: with a change every few
// hundred bytes, every block differs, and a byte at a time would cost more
// than reading the files.
using TWord = std::uint64_t;
constexpr std::size_t kWord = sizeof(TWord);
constexpr TWord kLowBits = 0x0101010101010101ull;
constexpr TWord kHighBits = 0x8080808080808080ull;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

TWord Load(const char* p) {
    TWord word;
    std::memcpy(&word, p, kWord);
    return word;
}

// The differing bits of the word at `i` in both blocks.
TWord Difference(const char* a, const char* b, std::size_t i) {
    return Load(a + i) ^ Load(b + i);
}

// Which byte of a word, in memory order, holds the lowest set flag bit.
std::size_t FirstFlaggedByte(TWord flags) {
    return static_cast<std::size_t>(kLittleEndian ? std::countr_zero(flags)
                                                  : std::countl_zero(flags)) /
           8;
}

// The first position from `i` where the blocks differ, or `length`.
std::size_t NextDifference(const char* a, const char* b, std::size_t i, std::size_t length) {
    for (; i + 4 * kWord <= length; i += 4 * kWord)
        if ((Difference(a, b, i) | Difference(a, b, i + kWord) | Difference(a, b, i + 2 * kWord) |
             Difference(a, b, i + 3 * kWord)) != 0)
            break;
    for (; i + kWord <= length; i += kWord)
        if (const TWord x = Difference(a, b, i); x != 0)
            return i + FirstFlaggedByte(x);
    while (i < length && a[i] == b[i])
        ++i;
    return i;
}

// The first position from `i` where the blocks agree, or `length`.
std::size_t NextAgreement(const char* a, const char* b, std::size_t i, std::size_t length) {
    // A zero byte of the difference is a byte where they agree. The flags
    // can be wrong only above the first true zero, and on big-endian hosts
    // that is the wrong side, so those go a byte at a time.
    if constexpr (kLittleEndian)
        for (; i + kWord <= length; i += kWord) {
            const TWord x = Difference(a, b, i);
            if (const TWord zeros = (x - kLowBits) & ~x & kHighBits; zeros != 0)
                return i + FirstFlaggedByte(zeros);
        }
    while (i < length && a[i] != b[i])
        ++i;
    return i;
}

// The items of a comparison as it finds them. Their number is known only at
// the end, and a growing list would at its last move hold every item twice;
// so each stretch is kept as 8 bytes (where, how long, whether a run) with
// its bytes in the arena, and the list is made once, at its final length.
class TStretchItems {
public:
    explicit TStretchItems(bool rle) : rle_(rle) {}

    // The changed stretch [s, e] of the block `b` that starts at `start` in
    // the file.
    void Add(const char* b, std::size_t s, std::size_t e, std::uint64_t start) {
        // A record can't start at kEofOffset in IPS or binary NINJA; the byte
        // before it is unchanged and inside this block, so take it along.
        if (start + s == kEofOffset && s > 0)
            --s;
        const std::size_t n = e - s + 1;
        // All n bytes are equal when the stretch equals itself moved by one.
        const bool isRun = rle_ && n >= 3 && std::memcmp(b + s, b + s + 1, n - 1) == 0;
        arena_.Keep(std::string_view(b + s, isRun ? 1 : n));
        stretches_.push_back({static_cast<std::uint32_t>(start + s),
                              static_cast<std::uint32_t>(n) | (isRun ? kRunFlag : 0)});
    }

    std::vector<TPatchItem> Take() {
        std::vector<TPatchItem> items;
        items.reserve(stretches_.size());
        for (const TStretch& stretch : stretches_) {
            const bool isRun = (stretch.SizeAndRun & kRunFlag) != 0;
            const std::uint32_t size = stretch.SizeAndRun & ~kRunFlag;
            items.push_back({stretch.Offset, size, arena_.Next(isRun ? 1 : size), isRun});
        }
        stretches_ = {};
        return items;
    }

private:
    // Stretches are at most kCompareBlock long, so the top bit is free.
    static constexpr std::uint32_t kRunFlag = 0x80000000u;
    static_assert(kCompareBlock < kRunFlag);

    struct TStretch {
        std::uint32_t Offset;
        std::uint32_t SizeAndRun;
    };

    bool rle_;
    TItemArena arena_;
    std::vector<TStretch> stretches_;
};

void CompareBlock(const char* a, const char* b, std::size_t length, std::uint64_t start,
                  TStretchItems& items) {
    if (std::memcmp(a, b, length) == 0)
        return;
    for (std::size_t first = NextDifference(a, b, 0, length); first < length;) {
        const std::size_t end = NextAgreement(a, b, first + 1, length);
        items.Add(b, first, end - 1, start);
        first = NextDifference(a, b, end, length);
    }
}

[[noreturn]] void RaiseChanged(const fs::path& name) {
    throw TPatchError("The file \"" + name.string() +
                      "\" changed its length while it was being compared");
}

} // namespace

void TPatch::Compare(const fs::path& unpatched, const fs::path& patched, bool rle) {
    const std::uint64_t size = FileSizeOf(unpatched);
    const std::uint64_t patchedSize = FileSizeOf(patched);
    TFileStream fileA(unpatched, TFileStream::TMode::Read);
    TFileStream fileB(patched, TFileStream::TMode::Read);
    Items.clear();
    if (size != patchedSize)
        RaisePatchMessage(13);

    const auto a = std::make_unique_for_overwrite<char[]>(kReadPiece);
    const auto b = std::make_unique_for_overwrite<char[]>(kReadPiece);
    TStretchItems items(rle);
    for (std::uint64_t pos = 0; pos < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, size - pos));
        if (fileA.ReadInto(a.get(), want) != want)
            RaiseChanged(unpatched);
        if (fileB.ReadInto(b.get(), want) != want)
            RaiseChanged(patched);
        for (std::size_t block = 0; block < want; block += kCompareBlock) {
            const std::size_t length = std::min(kCompareBlock, want - block);
            CompareBlock(a.get() + block, b.get() + block, length, pos + block, items);
        }
        pos += want;
    }
    Items = items.Take();
}

} // namespace tarnix
