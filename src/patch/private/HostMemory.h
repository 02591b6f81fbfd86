#pragma once
// The host's memory calls beyond standard C++. One implementation per host,
// in a file of its own.

#include <cstddef>

namespace tarnix {

// The size of the large pages that hosts back memory with on request; blocks
// meant to get them are aligned to it.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Tells the host that [start, start + bytes) is about to be filled whole.
// Where it can, the host backs the range's whole large pages with large
// pages and makes the range resident at once: far cheaper than a fault for
// every small page, on virtual machines above all. Does nothing elsewhere.
void PrepareToFill(void* start, std::size_t bytes) noexcept;

// Asks the host to back the whole large pages of [start, start + bytes) with
// large pages as they are first touched, without making anything resident
// now. Does nothing where the host has none.
void AdviseLargePages(void* start, std::size_t bytes) noexcept;

} // namespace tarnix
