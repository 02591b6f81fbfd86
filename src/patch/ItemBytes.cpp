#include "ItemBytes.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "HostMemory.h"

namespace tarnix {

namespace {

// Arena blocks start small, so that a patch of a few items stays small, and
// double up to one large page of the host, aligned to it, so that the host
// can back a large patch with large pages. Bytes from a part of the first
// block upwards get a block of their own, so that none is left mostly empty.
constexpr std::size_t kFirstArenaBlock = std::size_t{1} << 16;
constexpr std::size_t kLastArenaBlock = kLargePage;
constexpr std::size_t kOwnBlockFrom = kFirstArenaBlock / 8;

void RefuseHuge(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("item bytes of 4 GiB or more");
}

} // namespace

TItemBytes::TBlock* TItemBytes::NewBlock(std::size_t total, bool forArena) {
    const bool aligned = forArena && total == kLargePage;
    void* memory =
        aligned ? ::operator new (total, std::align_val_t{kLargePage}) : ::operator new(total);
    if (aligned)
        PrepareToFill(memory, total);
    TBlock* block = new (memory) TBlock;
    block->Aligned = aligned;
    return block;
}

void TItemBytes::Free(TBlock* block) noexcept {
    const bool aligned = block->Aligned;
    block->~TBlock();
    if (aligned)
        ::operator delete (block, std::align_val_t{kLargePage});
    else
        ::operator delete(block);
}

TItemBytes::TItemBytes(std::string_view bytes) {
    if (bytes.empty())
        return;
    RefuseHuge(bytes.size());
    block_ = NewBlock(sizeof(TBlock) + bytes.size(), false);
    std::memcpy(block_->Bytes(), bytes.data(), bytes.size());
    size_ = static_cast<std::uint32_t>(bytes.size());
}

TItemBytes& TItemBytes::operator=(TItemBytes&& other) noexcept {
    if (this != &other) {
        if (block_)
            Drop(block_);
        block_ = std::exchange(other.block_, nullptr);
        start_ = std::exchange(other.start_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

TItemArena::~TItemArena() {
    for (const TEntry& entry : blocks_)
        Release(entry);
}

TItemBytes TItemArena::Copy(std::string_view bytes) {
    if (waiting_ != 0)
        throw std::logic_error("item bytes copied while kept ones wait");
    Keep(bytes);
    return Next(bytes.size());
}

void TItemArena::AddBlock(std::size_t size) {
    RefuseHuge(size);
    const bool own = size >= kOwnBlockFrom;
    const std::size_t total = own ? sizeof(TItemBytes::TBlock) + size
                                  : std::clamp(2 * lastBlock_, kFirstArenaBlock, kLastArenaBlock);
    TItemBytes::TBlock* const block = TItemBytes::NewBlock(total, !own);
    block->Count.fetch_add(kLendable, std::memory_order_relaxed);
    blocks_.push_back({block, 0, total - sizeof(TItemBytes::TBlock), 0});
    if (!own)
        lastBlock_ = total;
}

std::size_t TItemArena::AdvanceToNextBlock(std::size_t size) {
    if (size > waiting_)
        throw std::logic_error("item bytes handed out that were never kept");
    // Bytes never straddle two blocks: ones that don't fit where the oldest
    // block is handed out to were kept in the next.
    while (!blocks_.empty() && blocks_.front().Used - handedOut_ < size) {
        Release(blocks_.front());
        blocks_.pop_front();
        handedOut_ = 0;
    }
    if (blocks_.empty())
        throw std::logic_error("item bytes handed out in another order than kept");
    const std::size_t start = handedOut_;
    handedOut_ += size;
    waiting_ -= size;
    return start;
}

} // namespace tarnix
