#pragma once
// Shared by the fuzz targets: applying what a reader accepted to a small
// scratch target, so the writer runs on every accepted input too.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "unitGeneral.h"

namespace tarnix::fuzz {

// Items reaching further than this are not written: growing the scratch
// file to 16 MiB on every input would slow the fuzzer to a crawl.
inline constexpr std::uint64_t kScratchReach = 1 << 16;
inline constexpr std::size_t kScratchSize = 4096;
inline constexpr char kScratchByte = '\x5A';

// Where the scratch folder goes: in memory where the host has a memory file
// system, since every apply creates, writes and renames its log, which on a
// disk slows every input.
inline std::filesystem::path ScratchParent() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A folder of this process's own, removed when the process ends normally.
class TScratchFolder {
public:
    TScratchFolder() : path_(ScratchParent() / ("tarnix-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& ScratchFolder() {
    static const TScratchFolder folder;
    return folder.Path();
}

// Whether every item of `patch` stays near the start of the file, so that
// applying it to the scratch target is cheap.
inline bool WithinScratchReach(const TPatch& patch) {
    for (const TPatchItem& item : patch.Items)
        if (item.End() > kScratchReach)
            return false;
    return true;
}

// A fresh 4 KiB scratch target, the same for every input. Written in place:
// a safe replacement would hand every input's target to the disk.
inline std::filesystem::path FreshScratchTarget() {
    const auto target = ScratchFolder() / "target.bin";
    TFileStream stream(target, TFileStream::TMode::Create);
    stream.Write(std::string(kScratchSize, kScratchByte));
    stream.Close();
    return target;
}

// Small bounds on the items of IPS and PPF patches, so that the fuzzer
// explores the readers instead of building millions of items: far more than
// any seed needs, and the code that enforces them is the same.
inline constexpr std::size_t kFuzzMaxItems = std::size_t{1} << 14;

// Whether applying `patch` must be refused: an item reaches past 4 GiB, or
// the items write more than 4 GiB in all.
inline bool MustBeRefused(const TPatch& patch) {
    std::uint64_t total = 0;
    for (const TPatchItem& item : patch.Items) {
        if (item.End() > kMaxFileSize + 1)
            return true;
        total += item.End() == 0 ? 0 : item.End() - item.Offset;
    }
    return total > kMaxFileSize + 1;
}

// Applies `patch` (any TPatch-derived class with a const ApplyTo) to a fresh
// scratch target with a log when its items stay near the start of the file,
// where it must succeed. A patch that must be refused must fail before it
// touches the target. Other patches are left alone.
template <class TFormat> void ApplyToScratch(const TFormat& patch) {
    const auto log = ScratchFolder() / "target.log";
    if (WithinScratchReach(patch)) {
        patch.ApplyTo(FreshScratchTarget(), log);
        return;
    }
    if (!MustBeRefused(patch))
        return;
    const auto target = FreshScratchTarget();
    try {
        patch.ApplyTo(target, log);
    } catch (const TPatchError&) {
        if (ReadWholeFile(target) != std::string(kScratchSize, kScratchByte))
            __builtin_trap();
        return;
    }
    __builtin_trap();
}

} // namespace tarnix::fuzz
