/*
 * Allocates below kLargePageBytesFrom (64 KiB) from the plain heap, and from there aligned to a
 * large page and made resident; FreeLargePageBytes needs the same byte count to choose the
 * matching delete.
 */
#include "LargePageBytes.h"

#include "HostMemory.h"

namespace tarnix {

void* AllocateLargePageBytes(std::size_t bytes) {
    if (bytes < kLargePageBytesFrom)
        return ::operator new(bytes);
    void* const memory = ::operator new (bytes, std::align_val_t{kLargePage});
    PrepareToFill(memory, bytes);
    return memory;
}

void FreeLargePageBytes(void* memory, std::size_t bytes) noexcept {
    if (bytes < kLargePageBytesFrom)
        ::operator delete(memory);
    else
        ::operator delete (memory, std::align_val_t{kLargePage});
}

} // namespace tarnix
