#pragma once
// The suite's generated files. They are written in pieces of 1 MiB so that
// the driver stays small whatever the size (see BenchProcess.h).

#include <cstdint>
#include <filesystem>

namespace tarnix::bench {

// Bytes that compress poorly and repeat rarely, the same for a given seed.
void WriteNoiseFile(const std::filesystem::path& name, std::uint64_t size, std::uint64_t seed);

// An unpatched file `a` of noise and two patched copies of it: `b` with
// `manyStretches` changed stretches and `c` with `fewStretches`. Stretches
// are 1 to 60 bytes long, spread evenly, and every byte in them differs from
// the unpatched one.
void WritePair(const std::filesystem::path& a, const std::filesystem::path& b,
               const std::filesystem::path& c, std::uint64_t size, std::uint64_t manyStretches,
               std::uint64_t fewStretches);

} // namespace tarnix::bench
