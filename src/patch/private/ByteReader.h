#pragma once
// Bounds-checked reading of a byte string that came from outside. Every take
// is checked against what remains; a short read raises the error the caller
// chose for this input (by default message 3, "unknown format"), so a damaged
// patch is refused before anything is applied.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnix {

class TByteReader {
public:
    explicit TByteReader(std::string_view bytes, unsigned failCode = 3)
        : bytes_(bytes), failCode_(failCode) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // Exactly n bytes, or the failure. Inline, as readers take several
    // pieces of each of millions of records.
    std::string_view Take(std::size_t n) {
        if (n > Remaining())
            Fail();
        const std::string_view part(bytes_.data() + pos_, n);
        pos_ += n;
        return part;
    }
    // Up to n bytes: fewer at the end, like a file read.
    std::string_view TakeUpTo(std::size_t n);
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Take(1)[0]); }
    // An unsigned number of n bytes (n <= 4), big- or little-endian.
    std::uint32_t Number(std::size_t n, bool littleEndian) {
        const std::string_view bytes = Take(n);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t index = littleEndian ? n - 1 - i : i;
            value = (value << 8) | static_cast<std::uint8_t>(bytes[index]);
        }
        return value;
    }
    // Whether the next bytes are `text`, without moving.
    bool StartsWith(std::string_view text) const;
    void Skip(std::size_t n) { Take(n); }

    [[noreturn]] void Fail() const;

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    unsigned failCode_;
};

} // namespace tarnix
