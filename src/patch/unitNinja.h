#pragma once
// NINJA patches (".rup"): the items, plus the CRC-32, MD5 and SHA-1 of the
// file they were made for, which are checked before the patch is applied. A
// NINJA file is binary or text, each plain or zlib-compressed.

#include <optional>

#include "unitChecksum.h"
#include "unitGeneral.h"

namespace tarnix {

// The create operation's format indices of the four encodings.
inline constexpr int kNinjaBinary = 2;
inline constexpr int kNinjaBinaryZlib = 3;
inline constexpr int kNinjaText = 4;
inline constexpr int kNinjaTextZlib = 5;

// A compressed body larger than this is refused, reading and writing alike.
inline constexpr std::size_t kMaxNinjaBody = std::size_t{1} << 30;
// A patch with more items than this is refused, reading and writing alike.
// Empty items cost a body byte or so but some fifty bytes of memory each, so
// the count needs its own bound; with data like real changes, a body at the
// size limit holds fewer items than this.
inline constexpr std::size_t kMaxNinjaItems = std::size_t{1} << 22;

// What a NINJA file says, read from its bytes.
struct TNinjaContent {
    std::string Version;
    std::string Encoding;
    // Lower-case, cut to their capacities. Absent when the file names none:
    // a text body without a digest line, or an unknown encoding.
    std::optional<TFileDigests> Digests;
    std::vector<TPatchItem> Items;
};

class TNinja : public TPatch {
public:
    // Texts hold at most 1, 2, 8, 32 and 40 characters; longer ones are cut.
    std::string Version;
    std::string Encoding;
    // The body's mode byte; 0 is the only mode there is.
    std::uint8_t Mode = 0;
    std::string Crc32;
    std::string Md5;
    std::string Sha1;

    // Replaces Items, Version and Encoding, and the digests when the file
    // names any. Failures raise: code 3 for a file that is not NINJA or a
    // binary body cut short, code 9 for an unknown mode or digest line,
    // zlib's texts for a damaged compressed body, and conversion errors for
    // numbers. Nothing is changed by a failed load.
    void LoadFromFile(const std::filesystem::path& name);
    // Writes Items and the digests as a NINJA file in the encoding of
    // `formatIndex` (kNinjaBinary ... kNinjaTextZlib). A patch that would not
    // read back as it is (see Serialize) is refused before the file is made.
    void SaveToFile(const std::filesystem::path& name, int formatIndex) const;
    // Copies the digests, cut to their capacities; always true.
    bool SetDigests(const TFileDigests& digests);
    // Applies the items when one stored digest vouches for `target`: equal
    // to the target's (see GetFileDigests) and not a placeholder. Otherwise
    // raises code 10 and touches nothing. Leaves the stored digests lower-case.
    void ApplyTo(const std::filesystem::path& target, const std::filesystem::path& logName,
                 const TProgress& progress = {});

    // The file's bytes, without touching the disk.
    static TNinjaContent Parse(std::string_view bytes);
    // The file for `formatIndex`. Refuses an unknown index, digests that are
    // not full-length hexadecimal, items whose data length differs from
    // their size or that reach past 4 GiB, a binary item at kEofOffset, a text
    // item without data, and patches beyond the bounds above.
    TBytes Serialize(int formatIndex) const;
};

} // namespace tarnix
