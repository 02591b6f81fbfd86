#include "ItemBytes.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "HostMemory.h"
#include "LargePageBytes.h"

namespace tarnix {

namespace {

// Arena blocks are one large page of the host, aligned to it, so that the
// host can back them with large pages: a fault for every small page costs
// far more than clearing one large page, even for the first block of a
// patch of a few items, on virtual machines above all. Where the host has no
// large pages, only the small pages touched take memory. Bytes from a few
// small pages upwards get a block of their own.
constexpr std::size_t kArenaBlock = kLargePage;
constexpr std::size_t kOwnBlockFrom = std::size_t{1} << 13;

void RefuseHuge(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("item bytes of 4 GiB or more");
}

} // namespace

TItemBytes::TBlock* TItemBytes::NewBlock(std::size_t total, TBlockUse use) {
    // Bytes filled at once take the large-page memory of LargePageBytes.h.
    if (use == TBlockUse::Filled) {
        TBlock* block = new (AllocateLargePageBytes(total)) TBlock;
        block->Aligned = total >= kLargePageBytesFrom;
        return block;
    }
    const bool aligned = use != TBlockUse::Own;
    void* memory =
        aligned ? ::operator new (total, std::align_val_t{kLargePage}) : ::operator new(total);
    // Later blocks come when the ones before are full, so they will be
    // filled too; the first may hold only a few bytes.
    if (use == TBlockUse::ArenaFirst)
        AdviseLargePages(memory, total);
    else if (use == TBlockUse::ArenaMore)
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
    block_ = NewBlock(sizeof(TBlock) + bytes.size(), TBlockUse::Own);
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

TSharedBytes& TSharedBytes::operator=(TSharedBytes&& other) noexcept {
    if (this != &other) {
        Reset();
        block_ = std::exchange(other.block_, nullptr);
        size_ = std::exchange(other.size_, 0);
        room_ = std::exchange(other.room_, 0);
        lent_ = std::exchange(other.lent_, 0);
    }
    return *this;
}

void TSharedBytes::Reset() noexcept {
    if (block_)
        TItemBytes::Drop(block_, 1 + TItemBytes::kLendable - lent_);
    block_ = nullptr;
    size_ = room_ = 0;
    lent_ = 0;
}

char* TSharedBytes::Resize(std::size_t size) {
    RefuseHuge(size);
    if (size > room_) {
        using TBlock = TItemBytes::TBlock;
        // Room grows at least by half, for a file that grows while read.
        const std::size_t room = std::max(size, room_ + room_ / 2);
        TBlock* const block =
            TItemBytes::NewBlock(sizeof(TBlock) + room, TItemBytes::TBlockUse::Filled);
        if (size_ != 0)
            std::memcpy(block->Bytes(), block_->Bytes(), size_);
        block->Count.fetch_add(TItemBytes::kLendable, std::memory_order_relaxed);
        const std::size_t kept = size_;
        Reset();
        block_ = block;
        size_ = kept;
        room_ = room;
    }
    size_ = size;
    return block_ ? block_->Bytes() : nullptr;
}

TItemBytes TSharedBytes::Share(std::string_view part) const {
    if (!Holds(part))
        throw std::logic_error("item bytes shared from outside the shared bytes");
    if (lent_ < TItemBytes::kLendable)
        ++lent_;
    else
        block_->Count.fetch_add(1, std::memory_order_relaxed);
    return TItemBytes(block_, static_cast<std::uint32_t>(part.data() - block_->Bytes()),
                      static_cast<std::uint32_t>(part.size()));
}

TItemBytes TItemArena::Copy(std::string_view bytes) {
    if (source_ && source_->Holds(bytes))
        return source_->Share(bytes);
    if (waiting_ != 0)
        throw std::logic_error("item bytes copied while kept ones wait");
    Keep(bytes);
    return Next(bytes.size());
}

void TItemArena::AddBlock(std::size_t size) {
    RefuseHuge(size);
    const bool own = size >= kOwnBlockFrom;
    const std::size_t total = own ? sizeof(TItemBytes::TBlock) + size : kArenaBlock;
    using TUse = TItemBytes::TBlockUse;
    const TUse use = own ? TUse::Own : madeBlock_ ? TUse::ArenaMore : TUse::ArenaFirst;
    TItemBytes::TBlock* const block = TItemBytes::NewBlock(total, use);
    block->Count.fetch_add(kLendable, std::memory_order_relaxed);
    blocks_.push_back({block, 0, total - sizeof(TItemBytes::TBlock), 0});
    madeBlock_ = madeBlock_ || !own;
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
