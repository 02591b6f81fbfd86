#pragma once
// How long work tells its caller how far it has come: a function called on
// the calling thread after each block, window or piece, never per byte.

#include <cstdint>
#include <functional>

namespace tarnix {

// `done` of `total`, in the work's own units (bytes, windows of the target).
// An empty one is never called, and costs one test per block.
using TProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

inline void ReportProgress(const TProgress& progress, std::uint64_t done, std::uint64_t total) {
    if (progress)
        progress(done, total);
}

} // namespace tarnix
