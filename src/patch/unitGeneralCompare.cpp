// Comparing an unpatched and a patched file into stretches. The files are read
// in large pieces but judged in blocks of kCompareBlock bytes: a block pair
// that is equal is skipped with one comparison, and no stretch crosses a
// block's end.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "BlockScan.h"
#include "Comparison.h"
#include "HostMemory.h"
#include "ItemList.h"
#include "unitGeneral.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlocksPerRead = 32;
constexpr std::size_t kReadPiece = kCompareBlock * kBlocksPerRead;

// The items of a comparison as it finds them. Their number is known only at
// the end, and a growing list would at its last move hold every item twice;
// so each stretch goes into the arena as a 6-byte note (offset, size, run)
// followed by its bytes, and the list is made once, at its final length. The
// notes stay among the bytes, unused, for as long as the items live: cheaper
// than a list of their own, which would have to grow and be read apart.
class TStretchItems {
public:
    void Add(const TItemView& stretch) {
        TNote note;
        const auto sizeAndRun =
            static_cast<std::uint16_t>((stretch.Size - 1) | (stretch.Rle ? kRunFlag : 0));
        std::memcpy(note.data(), &stretch.Offset, sizeof stretch.Offset);
        std::memcpy(note.data() + sizeof stretch.Offset, &sizeAndRun, sizeof sizeAndRun);
        bytes_.Keep(std::string_view(note.data(), note.size()));
        bytes_.Keep(stretch.Data);
        ++count_;
    }

    std::vector<TPatchItem> Take() {
        std::vector<TPatchItem> items;
        ReserveItems(items, count_);
        for (; count_ > 0; --count_) {
            TNote note;
            bytes_.NextInto(note.data(), note.size());
            std::uint32_t offset;
            std::uint16_t sizeAndRun;
            std::memcpy(&offset, note.data(), sizeof offset);
            std::memcpy(&sizeAndRun, note.data() + sizeof offset, sizeof sizeAndRun);
            const bool isRun = (sizeAndRun & kRunFlag) != 0;
            const std::uint32_t size = (sizeAndRun & ~kRunFlag) + 1u;
            items.push_back({offset, size, bytes_.Next(isRun ? 1 : size), isRun});
        }
        return items;
    }

private:
    // Sizes run from 1 to kCompareBlock, so size - 1 leaves the top bit free.
    static constexpr std::uint16_t kRunFlag = 0x8000;
    static_assert(kCompareBlock - 1 < kRunFlag);
    using TNote = std::array<char, 6>;

    TItemArena bytes_;
    std::size_t count_ = 0;
};

// Turns the changed bytes the scan finds into stretches for `take`, called
// as take(const TItemView&).
template <typename TTake> class TStretchFinder {
public:
    TStretchFinder(bool rle, TTake& take) : rle_(rle), take_(take) {}

    // The changed stretch [s, e] of the block `b` that starts at `start` in
    // the file.
    void Add(const char* b, std::size_t s, std::size_t e, std::uint64_t start) {
        // A record can't start at kEofOffset in IPS or binary NINJA; the byte
        // before it is unchanged and inside this block, so take it along.
        if (start + s == kEofOffset && s > 0)
            --s;
        const std::size_t n = e - s + 1;
        // All n bytes are equal when the stretch equals itself moved by one;
        // most stretches already differ in their first two bytes.
        const bool isRun =
            rle_ && n >= 3 && b[s] == b[s + 1] && std::memcmp(b + s, b + s + 1, n - 1) == 0;
        take_(TItemView(static_cast<std::uint32_t>(start + s), static_cast<std::uint32_t>(n),
                        std::string_view(b + s, isRun ? 1 : n), isRun));
    }

private:
    bool rle_;
    TTake& take_;
};

// The plain scan, for every processor.
struct TPlainScan {
    static std::size_t NextDifference(const char* a, const char* b, std::size_t i,
                                      std::size_t length) {
        return scan::NextDifference(a, b, i, length);
    }
    static std::size_t NextAgreement(const char* a, const char* b, std::size_t i,
                                     std::size_t length) {
        return scan::NextAgreement(a, b, i, length);
    }
};

// The pieces of the files `a` and `b` (`length` bytes starting at `start` in
// the files), judged block by block with the scan TScan.
template <typename TScan, typename TTake>
[[gnu::always_inline]] inline void ComparePieceWith(const char* a, const char* b,
                                                    std::size_t length, std::uint64_t start,
                                                    TStretchFinder<TTake>& stretches) {
    for (std::size_t block = 0; block < length; block += kCompareBlock) {
        const std::size_t n = std::min(kCompareBlock, length - block);
        const char* const x = a + block;
        const char* const y = b + block;
        if (std::memcmp(x, y, n) == 0)
            continue;
        for (std::size_t first = TScan::NextDifference(x, y, 0, n); first < n;) {
            const std::size_t end = TScan::NextAgreement(x, y, first + 1, n);
            stretches.Add(y, first, end - 1, start + block);
            first = TScan::NextDifference(x, y, end, n);
        }
    }
}

template <typename TTake>
void ComparePiece(const char* a, const char* b, std::size_t length, std::uint64_t start,
                  TStretchFinder<TTake>& stretches) {
    ComparePieceWith<TPlainScan>(a, b, length, start, stretches);
}

#ifdef TARNIX_SCAN_AVX2
struct TAvx2Scan {
    [[gnu::target("avx2")]] static std::size_t NextDifference(const char* a, const char* b,
                                                              std::size_t i, std::size_t length) {
        return scan::NextDifferenceAvx2(a, b, i, length);
    }
    [[gnu::target("avx2")]] static std::size_t NextAgreement(const char* a, const char* b,
                                                             std::size_t i, std::size_t length) {
        return scan::NextAgreementAvx2(a, b, i, length);
    }
};

template <typename TTake>
[[gnu::target("avx2")]] void ComparePieceAvx2(const char* a, const char* b, std::size_t length,
                                              std::uint64_t start,
                                              TStretchFinder<TTake>& stretches) {
    ComparePieceWith<TAvx2Scan>(a, b, length, start, stretches);
}

struct TAvx512Scan {
    [[gnu::target("avx512bw")]] static std::size_t
    NextDifference(const char* a, const char* b, std::size_t i, std::size_t length) {
        return scan::NextDifferenceAvx512(a, b, i, length);
    }
    [[gnu::target("avx512bw")]] static std::size_t
    NextAgreement(const char* a, const char* b, std::size_t i, std::size_t length) {
        return scan::NextAgreementAvx512(a, b, i, length);
    }
};

template <typename TTake>
[[gnu::target("avx512bw")]] void ComparePieceAvx512(const char* a, const char* b,
                                                    std::size_t length, std::uint64_t start,
                                                    TStretchFinder<TTake>& stretches) {
    ComparePieceWith<TAvx512Scan>(a, b, length, start, stretches);
}
#endif

template <typename TTake>
using TComparePiece = void (*)(const char*, const char*, std::size_t, std::uint64_t,
                               TStretchFinder<TTake>&);

// The fastest scan this processor runs.
template <typename TTake> TComparePiece<TTake> ChooseComparePiece() {
#ifdef TARNIX_SCAN_AVX2
    if (scan::HasAvx512())
        return ComparePieceAvx512<TTake>;
    if (scan::HasAvx2())
        return ComparePieceAvx2<TTake>;
#endif
    return ComparePiece<TTake>;
}

// The pieces read from both files, together in memory aligned to a large
// page, which the host backs with one where it can: faulting in 2 MiB of
// small pages would cost a create of a small file more than its comparison.
class TReadBuffers {
public:
    TReadBuffers() : memory_(::operator new(kBytes, kAlignment)) { PrepareToFill(memory_, kBytes); }
    ~TReadBuffers() { ::operator delete(memory_, kAlignment); }
    TReadBuffers(const TReadBuffers&) = delete;
    TReadBuffers& operator=(const TReadBuffers&) = delete;

    char* A() const { return static_cast<char*>(memory_); }
    char* B() const { return static_cast<char*>(memory_) + kReadPiece; }

private:
    static constexpr std::size_t kBytes = 2 * kReadPiece;
    static constexpr std::align_val_t kAlignment{kLargePage};
    void* memory_;
};

[[noreturn]] void RaiseChanged(const fs::path& name) {
    throw TPatchError("The file \"" + name.string() +
                      "\" changed its length while it was being compared");
}

// Comparing an unpatched and a patched file stretch by stretch.
class TComparison {
public:
    // Opens both files, raising what the file layer raises.
    TComparison(const fs::path& unpatched, const fs::path& patched)
        : unpatched_(unpatched), patched_(patched), size_(FileSizeOf(unpatched)),
          patchedSize_(FileSizeOf(patched)), a_(unpatched, TFileStream::TMode::Read),
          b_(patched, TFileStream::TMode::Read) {}

    // Raises message 13 when the files differ in size; before anything is
    // written, as Run compares only files of one size.
    void CheckSameSize() const {
        if (size_ != patchedSize_)
            RaisePatchMessage(13);
    }

    // Hands every changed stretch to take(const TItemView&), in offset order,
    // judged block by block (no stretch crosses a kCompareBlock boundary);
    // the view's bytes are the patched file's and valid during the call only.
    // `rle` makes a stretch of 3 or more equal bytes a run. No stretch starts
    // at kEofOffset: such a stretch starts one byte earlier, so every format
    // can carry it. `progress` counts bytes compared. Once only, after
    // CheckSameSize.
    template <typename TTake> void Run(bool rle, const TProgress& progress, TTake&& take) {
        const TReadBuffers buffers;
        char* const a = buffers.A();
        char* const b = buffers.B();
        TStretchFinder<TTake> stretches(rle, take);
        const TComparePiece<TTake> comparePiece = ChooseComparePiece<TTake>();
        for (std::uint64_t pos = 0; pos < size_;) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, size_ - pos));
            if (a_.ReadInto(a, want) != want)
                RaiseChanged(unpatched_);
            if (b_.ReadInto(b, want) != want)
                RaiseChanged(patched_);
            comparePiece(a, b, want, pos, stretches);
            pos += want;
            ReportProgress(progress, pos, size_);
        }
    }

private:
    fs::path unpatched_;
    fs::path patched_;
    std::uint64_t size_;
    std::uint64_t patchedSize_;
    TFileStream a_;
    TFileStream b_;
};

} // namespace

void TPatch::Compare(const fs::path& unpatched, const fs::path& patched, bool rle,
                     const TProgress& progress) {
    TComparison comparison(unpatched, patched);
    Items.clear();
    comparison.CheckSameSize();
    TStretchItems items;
    comparison.Run(rle, progress, [&items](const TItemView& stretch) { items.Add(stretch); });
    Items = items.Take();
}

void SaveComparison(const fs::path& unpatched, const fs::path& patched, const fs::path& output,
                    bool rle, const TProgress& progress, const TRecordWriter& writer) {
    TComparison comparison(unpatched, patched);
    comparison.CheckSameSize();
    WriteWholeFile(
        output,
        [&](TFileStream& file) {
            TByteSink out(file);
            writer.Head(out);
            std::uint64_t stretches = 0;
            std::uint64_t records = 0;
            comparison.Run(rle, progress, [&](const TItemView& stretch) {
                records += writer.Records(out, stretch);
                ++stretches;
            });
            if (stretches == 0)
                RaisePatchMessage(14);
            CheckRecordsToWrite(records, writer.Format);
            writer.Tail(out);
            out.Finish();
        },
        kPatchFileSync);
}

} // namespace tarnix
