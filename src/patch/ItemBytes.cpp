#include "ItemBytes.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace tarnix {

// A block's count and then its bytes. Counts are atomic, so that items that
// share a block may be copied and dropped on different threads.
struct TItemBytes::TBlock {
    std::atomic<std::size_t> Count{1};
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// An arena block takes the bytes of many items. Bytes from a part of it
// upwards get a block of their own, so that no block is left mostly empty.
constexpr std::size_t kArenaBlock = std::size_t{1} << 16;
constexpr std::size_t kOwnBlockFrom = kArenaBlock / 8;

// What data() points at when there are no bytes, so that it is never null.
constexpr char kNoBytes[1] = {};

} // namespace

TItemBytes::TBlock* TItemBytes::NewBlock(std::size_t capacity) {
    return new (::operator new(sizeof(TBlock) + capacity)) TBlock;
}

void TItemBytes::Drop(TBlock* block) noexcept {
    if (block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~TBlock();
        ::operator delete(block);
    }
}

TItemBytes::TItemBytes(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("item bytes of 4 GiB or more");
    block_ = NewBlock(bytes.size());
    std::memcpy(block_->Bytes(), bytes.data(), bytes.size());
    size_ = static_cast<std::uint32_t>(bytes.size());
}

TItemBytes::TItemBytes(TBlock* block, std::uint32_t start, std::uint32_t size) noexcept
    : block_(block), start_(start), size_(size) {
    block_->Count.fetch_add(1, std::memory_order_relaxed);
}

TItemBytes::TItemBytes(const TItemBytes& other) noexcept
    : block_(other.block_), start_(other.start_), size_(other.size_) {
    if (block_)
        block_->Count.fetch_add(1, std::memory_order_relaxed);
}

TItemBytes::TItemBytes(TItemBytes&& other) noexcept
    : block_(other.block_), start_(other.start_), size_(other.size_) {
    other.block_ = nullptr;
    other.start_ = other.size_ = 0;
}

TItemBytes& TItemBytes::operator=(const TItemBytes& other) noexcept {
    TItemBytes copy(other);
    *this = std::move(copy);
    return *this;
}

TItemBytes& TItemBytes::operator=(TItemBytes&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = other.block_;
        start_ = other.start_;
        size_ = other.size_;
        other.block_ = nullptr;
        other.start_ = other.size_ = 0;
    }
    return *this;
}

TItemBytes::~TItemBytes() {
    Release();
}

void TItemBytes::Release() noexcept {
    if (block_)
        Drop(block_);
    block_ = nullptr;
    start_ = size_ = 0;
}

const char* TItemBytes::data() const {
    return block_ ? block_->Bytes() + start_ : kNoBytes;
}

TItemArena::~TItemArena() {
    for (const TEntry& entry : blocks_)
        TItemBytes::Drop(entry.Block);
}

TItemBytes TItemArena::Copy(std::string_view bytes) {
    if (waiting_ != 0)
        throw std::logic_error("item bytes copied while kept ones wait");
    Keep(bytes);
    return Next(bytes.size());
}

void TItemArena::Keep(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("item bytes of 4 GiB or more");
    if (blocks_.empty() || blocks_.back().Capacity - blocks_.back().Used < bytes.size()) {
        const std::size_t capacity = bytes.size() >= kOwnBlockFrom ? bytes.size() : kArenaBlock;
        blocks_.push_back({nullptr, 0, capacity});
        blocks_.back().Block = TItemBytes::NewBlock(capacity);
    }
    TEntry& last = blocks_.back();
    std::memcpy(last.Block->Bytes() + last.Used, bytes.data(), bytes.size());
    last.Used += bytes.size();
    waiting_ += bytes.size();
}

TItemBytes TItemArena::Next(std::size_t size) {
    if (size == 0)
        return {};
    if (size > waiting_)
        throw std::logic_error("item bytes handed out that were never kept");
    // Bytes never straddle two blocks: ones that don't fit where the oldest
    // block is handed out to were kept in the next.
    while (!blocks_.empty() && blocks_.front().Used - handedOut_ < size) {
        TItemBytes::Drop(blocks_.front().Block);
        blocks_.pop_front();
        handedOut_ = 0;
    }
    if (blocks_.empty())
        throw std::logic_error("item bytes handed out in another order than kept");
    TItemBytes bytes(blocks_.front().Block, static_cast<std::uint32_t>(handedOut_),
                     static_cast<std::uint32_t>(size));
    handedOut_ += size;
    waiting_ -= size;
    return bytes;
}

} // namespace tarnix
