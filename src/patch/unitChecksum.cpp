#include "unitChecksum.h"

#include <vector>

#include "DigestPipeline.h"
#include "unitGeneral.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

std::string Crc32Hex(std::uint32_t crc) {
    return BytesToHex(IntToBytes(crc, 4, false));
}

template <std::size_t N> std::string DigestHex(const std::array<unsigned char, N>& digest) {
    return BytesToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), N));
}

// What the digests run over for a file of `size` bytes: the file itself, or
// with `sample` and above the limit, its head, its tail and its size in
// decimal digits. Above the limit the two stretches can't overlap.
std::vector<TDigestSegment> DigestSource(std::uint64_t size, bool sample) {
    if (!sample || size <= kDigestWholeLimit)
        return {{0, size, {}}};
    return {
        {0, kSampleHead, {}}, {size - kSampleTail, kSampleTail, {}}, {0, 0, std::to_string(size)}};
}

// The stream is opened before the size is taken so that a file that can't be
// read fails with the reason why rather than passing as empty.
TDigestValues DigestFile(const fs::path& name, unsigned kinds, bool sample,
                         const TProgress& progress = {}) {
    TFileStream file(name, TFileStream::TMode::Read);
    const std::uint64_t size = FileSizeOf(name);
    return DigestSegments(file, DigestSource(size, sample), kinds, progress);
}

} // namespace

TFileDigests GetFileDigests(const fs::path& name, const TProgress& progress) {
    const TDigestValues values = DigestFile(name, kDigestAll, true, progress);
    return {AsciiLowerCase(Crc32Hex(values.Crc32)), AsciiLowerCase(DigestHex(values.Md5)),
            AsciiLowerCase(DigestHex(values.Sha1))};
}

std::string FileCrc32Hex(const fs::path& name) {
    return Crc32Hex(DigestFile(name, kDigestCrc32, false).Crc32);
}

std::string FileMd5Hex(const fs::path& name) {
    return AsciiLowerCase(DigestHex(DigestFile(name, kDigestMd5, false).Md5));
}

std::string FileSha1Hex(const fs::path& name) {
    return DigestHex(DigestFile(name, kDigestSha1, false).Sha1);
}

} // namespace tarnix
