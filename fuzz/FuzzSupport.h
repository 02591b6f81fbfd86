#pragma once
// Shared by the fuzz targets: applying what a reader accepted to a small
// scratch target, so the writer runs on every accepted input too.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "unitGeneral.h"

namespace tarnix::fuzz {

// Items reaching further than this are only checked, not written: growing the
// scratch file to 16 MiB on every input would slow the fuzzer to a crawl.
inline constexpr std::uint64_t kScratchReach = 1 << 16;

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("tarnix-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Applies `patch` (any TPatch-derived class with ApplyTo) to a fresh scratch
// target with a log, when its items stay near the start of the file.
template <class TFormat> void ApplyToScratch(const TFormat& patch) {
    for (const TPatchItem& item : patch.Items)
        if (item.End() > kScratchReach)
            return;
    const auto target = ScratchFolder() / "target.bin";
    WriteWholeFile(target, std::string(4096, '\x5A'));
    patch.ApplyTo(target, ScratchFolder() / "target.log");
}

} // namespace tarnix::fuzz
