#pragma once
// Bytes that the host may back with large pages. A whole patch file read at
// once is touched page by page as it is read and parsed; on a virtual
// machine every small page costs a fault that, for a patch of a few hundred
// KiB, takes longer than the parsing. Large buffers are therefore aligned to
// a large page and made resident in one go (see HostMemory.h); small ones
// come from the heap as usual.

#include <cstddef>
#include <new>
#include <string>

namespace tarnix {

// The allocation behind TLargePageBytes: from kLargePageBytesFrom bytes on,
// aligned to a large page and made resident at once.
void* AllocateLargePageBytes(std::size_t bytes);
void FreeLargePageBytes(void* memory, std::size_t bytes) noexcept;
inline constexpr std::size_t kLargePageBytesFrom = std::size_t{1} << 16;

template <typename T> struct TLargePageAllocator {
    using value_type = T;
    TLargePageAllocator() = default;
    template <typename U> TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargePageBytes(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargePageBytes(p, n * sizeof(T)); }
    template <typename U> bool operator==(const TLargePageAllocator<U>&) const noexcept {
        return true;
    }
};

using TLargePageBytes = std::basic_string<char, std::char_traits<char>, TLargePageAllocator<char>>;

} // namespace tarnix
