#pragma once
// The digests by which a NINJA patch names the file it was made for: CRC-32,
// MD5 and SHA-1. Files above 30 MiB are digested through a sample (their first
// 20 MiB, their last 10 MiB and their size in decimal digits), so that large
// images are checked quickly; the sample is streamed, never written out.

#include <cstdint>
#include <filesystem>
#include <string>

#include "Progress.h"

namespace tarnix {

// Files up to this size are digested whole.
inline constexpr std::uint64_t kDigestWholeLimit = 31457280;
inline constexpr std::uint64_t kSampleHead = 20971520;
inline constexpr std::uint64_t kSampleTail = 10485760;

// Lower-case hexadecimal texts of 8, 32 and 40 digits.
struct TFileDigests {
    std::string Crc32;
    std::string Md5;
    std::string Sha1;

    bool operator==(const TFileDigests&) const = default;
};

// The three digests of `name` under the sample rule, reading the file once.
// A file that can't be opened raises the file layer's open error; a file of
// 4 GiB or more is refused with an error naming it. `progress` counts bytes
// digested.
TFileDigests GetFileDigests(const std::filesystem::path& name, const TProgress& progress = {});

// Single digests of the whole file, in the letter case each has always had:
// CRC-32 as 8 upper-case digits, MD5 as 32 lower-case, SHA-1 as 40 upper-case.
std::string FileCrc32Hex(const std::filesystem::path& name);
std::string FileMd5Hex(const std::filesystem::path& name);
std::string FileSha1Hex(const std::filesystem::path& name);

} // namespace tarnix
