// Writing items into a target file. Patches from the comparison hold many
// small items, often dozens per 64 KiB of target; one seek and write per item
// would cost a system call each. So the target is taken in windows: a window
// touched by one item gets a direct write, a window touched by several is read
// once, patched in memory in item order and written back once. Every byte
// still ends up holding what the last item covering it says, and memory stays
// one window plus an index of the items.

#include <algorithm>
#include <cstring>
#include <memory>

#include "unitGeneral.h"

namespace tarnix {

namespace {

constexpr std::uint64_t kWindow = 1 << 17;

// A patch may write at most this much in all: as much as the largest file
// there is, which no honest patch exceeds, while a small hostile one (a long
// run repeated a million times) would otherwise keep the disk busy for
// minutes.
constexpr std::uint64_t kMaxWrittenTotal = kMaxFileSize + 1;

struct TPiece {
    std::uint64_t window;
    std::uint32_t item;
};

void RefuseOversizedItems(const std::vector<TPatchItem>& items) {
    std::uint64_t total = 0;
    for (const TPatchItem& item : items) {
        if (item.End() > kMaxFileSize + 1)
            throw TPatchError("The patch would make the file larger than 4 GiB (item at offset " +
                              std::to_string(item.Offset) + "); it was not applied.");
        total += item.End() == 0 ? 0 : item.End() - item.Offset;
        if (total > kMaxWrittenTotal)
            throw TPatchError("The patch would write more than 4 GiB in all, more than any file "
                              "it could be meant for; it was not applied.");
    }
}

// Each item once for every window it touches, ordered by window and, inside
// a window, by item order.
std::vector<TPiece> PiecesByWindow(const std::vector<TPatchItem>& items) {
    std::vector<TPiece> pieces;
    pieces.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint64_t end = items[i].End();
        if (end == 0)
            continue;
        for (std::uint64_t w = items[i].Offset / kWindow; w <= (end - 1) / kWindow; ++w)
            pieces.push_back({w, static_cast<std::uint32_t>(i)});
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TPiece& a, const TPiece& b) { return a.window < b.window; });
    return pieces;
}

// Copies the part of `item` inside [spanStart, spanStart + length) into `span`.
void Paint(const TPatchItem& item, std::uint64_t spanStart, std::size_t length, char* span) {
    const std::uint64_t from = std::max<std::uint64_t>(item.Offset, spanStart);
    const std::uint64_t to = std::min<std::uint64_t>(item.End(), spanStart + length);
    if (from >= to)
        return;
    char* out = span + (from - spanStart);
    const std::size_t count = static_cast<std::size_t>(to - from);
    if (item.Rle)
        std::memset(out, item.Data[0], count);
    else
        std::memcpy(out, item.Data.data() + (from - item.Offset), count);
}

class TWindowWriter {
public:
    explicit TWindowWriter(TFileStream& target)
        : target_(target), buffer_(std::make_unique<char[]>(kWindow)) {}

    // Writes the parts of `items[first..last)` (all in window `w`) to the target.
    void Write(const std::vector<TPatchItem>& items, const TPiece* first, const TPiece* last) {
        const std::uint64_t windowStart = first->window * kWindow;
        std::uint64_t from = windowStart + kWindow;
        std::uint64_t to = windowStart;
        for (const TPiece* p = first; p != last; ++p) {
            from = std::min<std::uint64_t>(
                from, std::max<std::uint64_t>(items[p->item].Offset, windowStart));
            to = std::max<std::uint64_t>(to, std::min(items[p->item].End(), windowStart + kWindow));
        }
        const auto length = static_cast<std::size_t>(to - from);
        // A single item covers its span whole, so there is nothing to read.
        if (last - first > 1) {
            target_.Seek(from);
            const std::size_t got = target_.ReadInto(buffer_.get(), length);
            std::memset(buffer_.get() + got, 0, length - got);
        }
        for (const TPiece* p = first; p != last; ++p)
            Paint(items[p->item], from, length, buffer_.get());
        target_.Seek(from);
        target_.Write(std::string_view(buffer_.get(), length));
    }

private:
    TFileStream& target_;
    std::unique_ptr<char[]> buffer_;
};

} // namespace

void WriteItems(const std::filesystem::path& target, const std::vector<TPatchItem>& items) {
    RefuseOversizedItems(items);
    TFileStream stream(target, TFileStream::TMode::WriteExisting);
    if (stream.Size() > kMaxFileSize)
        throw TPatchError(TooLargeText(target));
    const std::vector<TPiece> pieces = PiecesByWindow(items);
    TWindowWriter writer(stream);
    // From the first write on, a failure leaves part of the patch behind.
    try {
        for (auto first = pieces.begin(); first != pieces.end();) {
            auto last = first;
            while (last != pieces.end() && last->window == first->window)
                ++last;
            writer.Write(items, &*first, &*first + (last - first));
            first = last;
        }
        stream.Close();
    } catch (const TPatchError& error) {
        throw TPartlyPatchedError(error.what(), PartlyPatchedText(error.what()));
    }
}

} // namespace tarnix
