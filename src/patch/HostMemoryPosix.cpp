// The memory calls of POSIX hosts. Linux backs a range with large pages and
// makes it resident on advice; where the advice is unknown or refused (older
// kernels), pages fault in one by one as usual.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "HostMemory.h"

namespace tarnix {

namespace {

// Gives `advice` for the whole units of `unit` bytes within [start, end).
[[maybe_unused]] void Advise(std::uintptr_t start, std::uintptr_t end, std::uintptr_t unit,
                             int advice) {
    const std::uintptr_t first = (start + unit - 1) & ~(unit - 1);
    const std::uintptr_t last = end & ~(unit - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

} // namespace

void AdviseLargePages(void* start, std::size_t bytes) noexcept {
    [[maybe_unused]] const auto from = reinterpret_cast<std::uintptr_t>(start);
    [[maybe_unused]] const std::size_t length = bytes;
#ifdef MADV_HUGEPAGE
    Advise(from, from + length, kLargePage, MADV_HUGEPAGE);
#endif
}

void PrepareToFill(void* start, std::size_t bytes) noexcept {
    AdviseLargePages(start, bytes);
    [[maybe_unused]] const auto from = reinterpret_cast<std::uintptr_t>(start);
    [[maybe_unused]] const std::size_t length = bytes;
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    Advise(from, from + length, page, MADV_POPULATE_WRITE);
#endif
}

} // namespace tarnix
