#pragma once
// The bytes of a patch item. A patch may hold hundreds of thousands of small
// items, and one heap string each would cost more than their bytes do. So
// readers and the comparison copy the bytes into large shared blocks through
// a TItemArena, and each item's bytes hold a count on their block: they stay
// valid wherever the item is copied or moved, into another patch as well, and
// a block is freed with the last item that uses it.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tarnix {

class TItemBytes {
public:
    TItemBytes() = default;
    // A copy of `bytes` in a block of its own, for items made one at a time.
    TItemBytes(std::string_view bytes);
    TItemBytes(const char* bytes) : TItemBytes(std::string_view(bytes)) {}
    TItemBytes(const std::string& bytes) : TItemBytes(std::string_view(bytes)) {}

    TItemBytes(const TItemBytes& other) noexcept;
    TItemBytes(TItemBytes&& other) noexcept;
    TItemBytes& operator=(const TItemBytes& other) noexcept;
    TItemBytes& operator=(TItemBytes&& other) noexcept;
    ~TItemBytes();

    const char* data() const;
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

    // Equal bytes, wherever they are kept.
    friend bool operator==(const TItemBytes& a, const TItemBytes& b) {
        return a.View() == b.View();
    }

private:
    friend class TItemArena;
    struct TBlock;

    // A block for `capacity` bytes, holding one count for its maker.
    static TBlock* NewBlock(std::size_t capacity);
    // Gives up one count on `block`, freeing it with the last.
    static void Drop(TBlock* block) noexcept;
    // Takes a count on `block`.
    TItemBytes(TBlock* block, std::uint32_t start, std::uint32_t size) noexcept;
    void Release() noexcept;

    TBlock* block_ = nullptr;
    std::uint32_t start_ = 0;
    std::uint32_t size_ = 0;
};

// Makes item bytes by copying them into shared blocks: one allocation serves
// many items, and the items keep their blocks alive after the arena is gone.
// Bytes may also be kept now and handed out later, in the order they came,
// so that a maker whose item count is known only at the end can keep its
// items small until then (see TPatch::Compare).
class TItemArena {
public:
    TItemArena() = default;
    ~TItemArena();
    TItemArena(const TItemArena&) = delete;
    TItemArena& operator=(const TItemArena&) = delete;

    // Copies `bytes` in and hands them out at once; not while bytes kept
    // for later are waiting.
    TItemBytes Copy(std::string_view bytes);
    // Copies `bytes` in, to be handed out by Next.
    void Keep(std::string_view bytes);
    // The oldest kept bytes not yet handed out, which must be `size` bytes.
    TItemBytes Next(std::size_t size);

private:
    struct TEntry {
        TItemBytes::TBlock* Block;
        std::size_t Used;
        std::size_t Capacity;
    };
    // Oldest first; the arena holds one count on each.
    std::deque<TEntry> blocks_;
    // How far the oldest block is handed out.
    std::size_t handedOut_ = 0;
    // Kept bytes that are not yet handed out.
    std::size_t waiting_ = 0;
};

} // namespace tarnix
