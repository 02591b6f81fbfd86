#pragma once
// The bytes of a patch item. A patch may hold hundreds of thousands of small
// items, and one heap string each would cost more than their bytes do. So
// the comparison copies the bytes into large shared blocks through a
// TItemArena, readers share the block the patch file was read into
// (TSharedBytes), and each item's bytes hold a count on their block: they
// stay valid wherever the item is copied or moved, into another patch as
// well, and a block is freed with the last item that uses it.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace tarnix {

class TItemBytes {
public:
    TItemBytes() = default;
    // A copy of `bytes` in a block of its own, for items made one at a time.
    TItemBytes(std::string_view bytes);
    TItemBytes(const char* bytes) : TItemBytes(std::string_view(bytes)) {}
    TItemBytes(const std::string& bytes) : TItemBytes(std::string_view(bytes)) {}

    TItemBytes(const TItemBytes& other) noexcept
        : block_(other.block_), start_(other.start_), size_(other.size_) {
        if (block_)
            block_->Count.fetch_add(1, std::memory_order_relaxed);
    }
    TItemBytes(TItemBytes&& other) noexcept
        : block_(other.block_), start_(other.start_), size_(other.size_) {
        other.block_ = nullptr;
        other.start_ = other.size_ = 0;
    }
    TItemBytes& operator=(const TItemBytes& other) noexcept {
        TItemBytes copy(other);
        return *this = std::move(copy);
    }
    TItemBytes& operator=(TItemBytes&& other) noexcept;
    ~TItemBytes() {
        if (block_)
            Drop(block_);
    }

    const char* data() const { return block_ ? block_->Bytes() + start_ : kNoBytes; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t index) const { return data()[index]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size_; }
    std::string_view View() const { return {data(), size_}; }
    operator std::string_view() const { return View(); }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return View().substr(pos, n);
    }

    // Empties the bytes of every element of `range` (`bytesOf(element)` gives
    // them), giving up the counts of neighbours that share a block in one
    // step: a step per item, each atomic, costs milliseconds when the
    // millions of items of a large patch go.
    template <typename TRange, typename TBytesOf>
    static void DropAll(TRange& range, TBytesOf bytesOf) noexcept {
        TBlock* block = nullptr;
        std::uint32_t counts = 0;
        for (auto& element : range) {
            TItemBytes& bytes = bytesOf(element);
            if (bytes.block_ == nullptr)
                continue;
            if (bytes.block_ != block) {
                if (block)
                    Drop(block, counts);
                block = bytes.block_;
                counts = 0;
            }
            ++counts;
            bytes.block_ = nullptr;
            bytes.start_ = bytes.size_ = 0;
        }
        if (block)
            Drop(block, counts);
    }

    // Equal bytes, wherever they are kept.
    friend bool operator==(const TItemBytes& a, const TItemBytes& b) {
        return a.View() == b.View();
    }

private:
    friend class TItemArena;
    friend class TSharedBytes;

    // A block's count and then its bytes. Counts are atomic, so that items
    // that share a block may be copied and dropped on different threads.
    struct TBlock {
        std::atomic<std::uint32_t> Count{1};
        // Allocated at the alignment of a large page.
        bool Aligned = false;
        char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    };

    // A block holds counts for its maker (an arena, shared bytes): one of its
    // own and kLendable to hand out with bytes, so that handing out needs no
    // atomic step of its own. No block holds as many items as that.
    static constexpr std::uint32_t kLendable = std::uint32_t{1} << 30;

    // What data() points at when there are no bytes, so that it is never null.
    static constexpr char kNoBytes[1] = {};

    // What a block is made for: the bytes of one item, an arena's first
    // block or a later one, or bytes filled at once, such as a whole file.
    enum class TBlockUse { Own, ArenaFirst, ArenaMore, Filled };
    // A block of `total` bytes, its header included, holding one count for
    // its maker. An arena's block is a large page, aligned to it, and the
    // host is asked to back it with one; a later block of an arena is also
    // made resident at once, and so is a large block to be filled.
    static TBlock* NewBlock(std::size_t total, TBlockUse use);
    // Gives up `counts` counts on `block`, freeing it with the last.
    static void Drop(TBlock* block, std::uint32_t counts = 1) noexcept {
        if (block->Count.fetch_sub(counts, std::memory_order_acq_rel) == counts)
            Free(block);
    }
    static void Free(TBlock* block) noexcept;

    // Holds a count on `block` that the caller took for it.
    TItemBytes(TBlock* block, std::uint32_t start, std::uint32_t size) noexcept
        : block_(block), start_(start), size_(size) {}

    TBlock* block_ = nullptr;
    std::uint32_t start_ = 0;
    std::uint32_t size_ = 0;
};

// Bytes filled at once, such as a patch file read whole, that items can
// share instead of copies of their own: a reader then spends neither time
// nor memory on copying its items' bytes. The bytes stay in memory as long
// as an item uses them.
class TSharedBytes {
public:
    TSharedBytes() = default;
    ~TSharedBytes() { Reset(); }
    TSharedBytes(TSharedBytes&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)),
          room_(std::exchange(other.room_, 0)), lent_(std::exchange(other.lent_, 0)) {}
    TSharedBytes& operator=(TSharedBytes&& other) noexcept;
    TSharedBytes(const TSharedBytes&) = delete;
    TSharedBytes& operator=(const TSharedBytes&) = delete;

    // Room for `size` bytes, the ones there were kept; where to fill them.
    // Refuses 4 GiB or more.
    char* Resize(std::size_t size);
    std::string_view View() const {
        return block_ ? std::string_view(block_->Bytes(), size_) : std::string_view();
    }
    // The bytes `part` points at, which must lie in View(), for an item.
    TItemBytes Share(std::string_view part) const;
    // Whether `part` lies in View(), so that Share takes it.
    bool Holds(std::string_view part) const {
        const std::string_view all = View();
        return !part.empty() && !all.empty() && part.data() >= all.data() &&
               part.size() <= all.size() &&
               static_cast<std::size_t>(part.data() - all.data()) <= all.size() - part.size();
    }

private:
    void Reset() noexcept;

    TItemBytes::TBlock* block_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
    // Counts handed out with shared bytes, of the kLendable the block holds.
    mutable std::uint32_t lent_ = 0;
};

// Makes item bytes by copying them into shared blocks: one allocation serves
// many items, and the items keep their blocks alive after the arena is gone.
// Bytes may also be kept now and handed out later, in the order they came,
// so that a maker whose item count is known only at the end can keep its
// items small until then (see TPatch::Compare).
class TItemArena {
public:
    TItemArena() = default;
    // Bytes that lie in `source` are shared with it instead of copied.
    explicit TItemArena(const TSharedBytes* source) : source_(source) {}
    ~TItemArena();
    TItemArena(const TItemArena&) = delete;
    TItemArena& operator=(const TItemArena&) = delete;

    // Copies `bytes` in and hands them out at once; not while bytes kept
    // for later are waiting.
    TItemBytes Copy(std::string_view bytes);

    // Copies `bytes` in, to be handed out by Next.
    void Keep(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (blocks_.empty() || blocks_.back().Capacity - blocks_.back().Used < bytes.size())
            AddBlock(bytes.size());
        TEntry& last = blocks_.back();
        std::memcpy(last.Block->Bytes() + last.Used, bytes.data(), bytes.size());
        last.Used += bytes.size();
        waiting_ += bytes.size();
    }
    // The oldest kept bytes not yet handed out, which must be `size` bytes.
    TItemBytes Next(std::size_t size) {
        if (size == 0)
            return {};
        const std::size_t start = Advance(size);
        TEntry& oldest = blocks_.front();
        ++oldest.Lent;
        return TItemBytes(oldest.Block, static_cast<std::uint32_t>(start),
                          static_cast<std::uint32_t>(size));
    }
    // Copies them out instead, for bookkeeping kept among the items' bytes.
    void NextInto(char* out, std::size_t size) {
        if (size == 0)
            return;
        const std::size_t start = Advance(size);
        std::memcpy(out, blocks_.front().Block->Bytes() + start, size);
    }

private:
    static constexpr std::uint32_t kLendable = TItemBytes::kLendable;

    struct TEntry {
        TItemBytes::TBlock* Block;
        std::size_t Used;
        std::size_t Capacity;
        // Counts handed out with bytes.
        std::uint32_t Lent;
    };

    // Room for `size` more bytes in a new block.
    void AddBlock(std::size_t size);
    // Gives up the counts that the arena holds on the block of `entry`.
    static void Release(const TEntry& entry) noexcept {
        TItemBytes::Drop(entry.Block, 1 + kLendable - entry.Lent);
    }
    // Where in the oldest block the next `size` bytes start; moves past them.
    std::size_t Advance(std::size_t size) {
        if (size > waiting_ || blocks_.front().Used - handedOut_ < size)
            return AdvanceToNextBlock(size);
        const std::size_t start = handedOut_;
        handedOut_ += size;
        waiting_ -= size;
        return start;
    }
    std::size_t AdvanceToNextBlock(std::size_t size);

    // Oldest first; the arena holds one count on each.
    std::deque<TEntry> blocks_;
    // How far the oldest block is handed out.
    std::size_t handedOut_ = 0;
    // Kept bytes that are not yet handed out.
    std::size_t waiting_ = 0;
    // Whether a shared block was made yet.
    bool madeBlock_ = false;
    const TSharedBytes* source_ = nullptr;
};

} // namespace tarnix
