// Writing items into a target file. Patches from the comparison hold many
// small items, often dozens per 64 KiB of target; one seek and write per item
// would cost a system call each. So the target is taken in windows: a window
// touched by one item gets a direct write, a window touched by several is read
// once, patched in memory in item order and written back once. Every byte
// still ends up holding what the last item covering it says. Items in offset
// order, as nearly all patches have them, are taken as they come; others are
// first indexed by window.

#include <algorithm>
#include <cstring>
#include <memory>

#include "Progress.h"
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

// What one look over the items finds.
struct TItemSurvey {
    // Whether each item starts where the one before ended or later, as the
    // comparison and honest patches make them: then the windows come in
    // order as the items do, and no index of them is needed.
    bool InOffsetOrder = true;
    // The number of windows up to the last one that an item reaches.
    std::uint64_t Windows = 0;
};

// Surveys the items, refusing them when one would make the file larger than
// 4 GiB or all of them would write more than kMaxWrittenTotal. One pass:
// the items of a large patch fill megabytes.
TItemSurvey SurveyItems(const std::vector<TPatchItem>& items) {
    TItemSurvey survey;
    std::uint64_t total = 0;
    std::uint64_t end = 0;
    std::uint64_t last = 0;
    for (const TPatchItem& item : items) {
        const std::uint64_t itemEnd = item.End();
        if (itemEnd > kMaxFileSize + 1)
            throw TPatchError("The patch would make the file larger than 4 GiB (item at offset " +
                              std::to_string(item.Offset) + "); it was not applied.");
        total += itemEnd == 0 ? 0 : itemEnd - item.Offset;
        if (total > kMaxWrittenTotal)
            throw TPatchError("The patch would write more than 4 GiB in all, more than any file "
                              "it could be meant for; it was not applied.");
        if (itemEnd == 0)
            continue;
        survey.InOffsetOrder = survey.InOffsetOrder && item.Offset >= end;
        end = itemEnd;
        last = std::max(last, itemEnd);
    }
    survey.Windows = last == 0 ? 0 : (last - 1) / kWindow + 1;
    return survey;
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

// Gathers the items window by window, as they are handed in, and writes each
// window when the next begins.
class TWindowWriter {
public:
    // `windows` counts the windows up to the last one an item reaches.
    TWindowWriter(TFileStream& target, const std::vector<TPatchItem>& items, std::uint64_t windows,
                  const TProgress& progress)
        : target_(target), items_(items), progress_(progress),
          buffer_(std::make_unique_for_overwrite<char[]>(kWindow)), windows_(windows) {}

    // Item `item` touches window `window`; windows come in ascending order.
    void Add(std::uint64_t window, std::uint32_t item) {
        if (window != window_)
            Flush();
        window_ = window;
        members_.push_back(item);
    }

    // Writes the parts of the window's items to the target.
    void Flush() {
        if (members_.empty())
            return;
        const std::uint64_t windowStart = window_ * kWindow;
        std::uint64_t from = windowStart + kWindow;
        std::uint64_t to = windowStart;
        for (const std::uint32_t i : members_) {
            from = std::min<std::uint64_t>(from,
                                           std::max<std::uint64_t>(items_[i].Offset, windowStart));
            to = std::max<std::uint64_t>(to, std::min(items_[i].End(), windowStart + kWindow));
        }
        const auto length = static_cast<std::size_t>(to - from);
        // A single item covers its span whole, so there is nothing to read.
        if (members_.size() > 1) {
            const std::size_t got = target_.ReadAt(from, buffer_.get(), length);
            std::memset(buffer_.get() + got, 0, length - got);
        }
        for (const std::uint32_t i : members_)
            Paint(items_[i], from, length, buffer_.get());
        target_.WriteAt(from, std::string_view(buffer_.get(), length));
        members_.clear();
        ReportProgress(progress_, std::min(window_ + 1, windows_), windows_);
    }

private:
    TFileStream& target_;
    const std::vector<TPatchItem>& items_;
    const TProgress& progress_;
    std::unique_ptr<char[]> buffer_;
    // Progress counts windows up to the last one an item reaches.
    std::uint64_t windows_;
    std::uint64_t window_ = 0;
    // The items touching window_, in item order.
    std::vector<std::uint32_t> members_;
};

} // namespace

void WriteItems(const std::filesystem::path& target, const std::vector<TPatchItem>& items,
                const TProgress& progress) {
    const TItemSurvey survey = SurveyItems(items);
    TFileStream stream(target, TFileStream::TMode::WriteExisting);
    if (stream.Size() > kMaxFileSize)
        throw TPatchError(TooLargeText(target));
    TWindowWriter writer(stream, items, survey.Windows, progress);
    // From the first write on, a failure leaves part of the patch behind.
    try {
        if (survey.InOffsetOrder) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::uint64_t end = items[i].End();
                for (std::uint64_t w = items[i].Offset / kWindow;
                     end != 0 && w <= (end - 1) / kWindow; ++w)
                    writer.Add(w, static_cast<std::uint32_t>(i));
            }
        } else {
            for (const TPiece& piece : PiecesByWindow(items))
                writer.Add(piece.window, piece.item);
        }
        writer.Flush();
        stream.Close();
    } catch (const TPatchError& error) {
        throw TPartlyPatchedError(error.what(), PartlyPatchedText(error.what()));
    }
}

} // namespace tarnix
