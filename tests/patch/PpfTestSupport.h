#pragma once
// Builders of PPF files for the PPF tests.

#include <cstdint>
#include <string>
#include <string_view>

#include "TestSupport.h"
#include "unitPPF.h"

namespace tarnix::test {

inline std::string LittleEndian(std::uint64_t value, unsigned n) {
    std::string bytes;
    for (unsigned i = 0; i < n; ++i, value >>= 8)
        bytes += static_cast<char>(value & 0xFF);
    return bytes;
}

// A 50-byte description field.
inline std::string DescriptionField(std::string_view text) {
    std::string field(text);
    field.resize(50, ' ');
    return field;
}

// Magic, version, method and description: the 56 bytes every layout starts with.
inline std::string PpfHeader(std::uint8_t method, std::string_view version = "10",
                             std::string_view description = "") {
    return "PPF" + std::string(version) + static_cast<char>(method) + DescriptionField(description);
}

// 1024 bytes that no two positions of a shorter run could be mistaken for.
inline std::string CheckBlockBytes() {
    std::string block;
    for (unsigned i = 0; i < 1024; ++i)
        block += static_cast<char>((i * 7 + 3) % 251);
    return block;
}

inline std::string Ppf2Header(std::uint32_t targetSize) {
    return PpfHeader(1, "20") + LittleEndian(targetSize, 4) + CheckBlockBytes();
}

inline std::string Ppf3Header(bool blockCheck, bool undo) {
    std::string header = PpfHeader(2, "30");
    header += '\x00'; // image type
    header += static_cast<char>(blockCheck ? 1 : 0);
    header += static_cast<char>(undo ? 1 : 0);
    header += '\x00';
    if (blockCheck)
        header += CheckBlockBytes();
    return header;
}

// A record of the 1.0 and 2.0 layouts.
inline std::string Ppf1Record(std::uint32_t offset, std::string_view data) {
    return LittleEndian(offset, 4) + static_cast<char>(data.size()) + std::string(data);
}

inline std::string Ppf1RunRecord(std::uint32_t offset, std::uint8_t count, char byte) {
    return LittleEndian(offset, 4) + '\x00' + static_cast<char>(count) + byte;
}

// A 3.0 record; with `undo`, followed by undo bytes unlike the data.
inline std::string Ppf3Record(std::uint64_t offset, std::string_view data, bool undo) {
    std::string record =
        LittleEndian(offset, 8) + static_cast<char>(data.size()) + std::string(data);
    if (undo)
        record += std::string(data.size(), '\x5C');
    return record;
}

// The FILE_ID.DIZ block; `lengthSize` 4 for 2.0, 2 for 3.0.
inline std::string DizBlock(std::string_view text, unsigned lengthSize) {
    return "@BEGIN_FILE_ID.DIZ" + std::string(text) + "@END_FILE_ID.DIZ" +
           LittleEndian(text.size(), lengthSize);
}

// What the "EOF" trailer of our earlier writer reads as.
inline TPatchItem TrailerItem() {
    return TPatchItem{0x464F45, 0, "", true};
}

} // namespace tarnix::test
