#pragma once
// Feeds stretches of a file, and literal bytes, through CRC-32, MD5 and SHA-1
// while reading the file only once, in pieces of bounded size, on the calling
// thread: on a shared two-core machine a second thread hashing beside it
// costs more than it saves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FileStream.h"
#include "Progress.h"

namespace tarnix {

// Bytes read from the file at a time.
inline constexpr std::size_t kDigestPiece = std::size_t{1} << 20;

// One stretch of the bytes to digest: `Length` bytes of the file from
// `Start`, or, when `Literal` is not empty, those bytes instead.
struct TDigestSegment {
    std::uint64_t Start = 0;
    std::uint64_t Length = 0;
    std::string Literal;
};

enum TDigestKind : unsigned {
    kDigestCrc32 = 1,
    kDigestMd5 = 2,
    kDigestSha1 = 4,
    kDigestAll = kDigestCrc32 | kDigestMd5 | kDigestSha1,
};

// The raw results; a digest not asked for keeps its zero value.
struct TDigestValues {
    std::uint32_t Crc32 = 0;
    std::array<unsigned char, 16> Md5{};
    std::array<unsigned char, 20> Sha1{};
};

// Digests of the segments taken in order, as if they were one byte string.
// A file that ends before a segment does raises an error naming the file.
// `progress` counts the bytes digested, on the calling thread.
TDigestValues DigestSegments(TFileStream& file, const std::vector<TDigestSegment>& segments,
                             unsigned kinds, const TProgress& progress = {});

} // namespace tarnix
