#pragma once
// NINJA patches (".rup"): the items, plus the CRC-32, MD5 and SHA-1 of the
// file they were made for, which are checked before the patch is applied. A
// NINJA file is binary or text, each plain or zlib-compressed.

#include "unitChecksum.h"
#include "unitGeneral.h"

namespace tarnix {

// The four ways a NINJA file is written.
enum class TNinjaEncoding { Binary, BinaryZlib, Text, TextZlib };

// Bounds on what a NINJA patch may hold, reading and writing alike. Empty
// items cost a body byte or so but some fifty bytes of memory each, so the
// item count needs its own bound; with data like real changes, a body at the
// size limit holds fewer items than this.
struct TNinjaLimits {
    // Bytes of a compressed file's body once inflated.
    std::size_t MaxBody = std::size_t{1} << 30;
    std::size_t MaxItems = std::size_t{1} << 22;
};

// The bounds in force; the defaults above unless replaced.
const TNinjaLimits& NinjaLimits();
// Replaces the bounds (tests and the fuzz build take small ones, so that a
// hostile input is refused quickly) and returns the ones replaced.
TNinjaLimits SetNinjaLimits(const TNinjaLimits& limits);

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
    // zlib's texts for a damaged compressed body (only a stream that ends
    // with a matching checksum is read), a text of its own for one cut short,
    // and conversion errors for numbers. Nothing is changed by a failed load.
    void LoadFromFile(const std::filesystem::path& name);
    // Writes Items and the digests as a NINJA file in `encoding`. A patch
    // that would not read back as it is (see Serialize) is refused before
    // the file is made.
    void SaveToFile(const std::filesystem::path& name, TNinjaEncoding encoding) const;
    // Copies the digests, cut to their capacities; always true.
    bool SetDigests(const TFileDigests& digests);
    // Applies the items when one stored digest vouches for `target`: equal
    // to the target's (see GetFileDigests) and not a placeholder. Otherwise
    // raises code 10 and touches nothing. Leaves the stored digests lower-case.
    void ApplyTo(const std::filesystem::path& target, const std::filesystem::path& logName,
                 const TProgress& progress = {});

    // The patch that the file's bytes hold, without touching the disk; the
    // digests are empty when the file names none.
    static TNinja Parse(std::string_view bytes);
    // The file's bytes in `encoding`. Refuses digests that are not
    // full-length hexadecimal, items whose data length differs from their
    // size or that reach past 4 GiB, a binary item at kEofOffset, a text
    // item without data, and patches beyond the bounds above.
    TBytes Serialize(TNinjaEncoding encoding) const;
};

} // namespace tarnix
