#include "ByteReader.h"

#include "PatchError.h"

namespace tarnix {

std::string_view TByteReader::Take(std::size_t n) {
    if (n > Remaining())
        Fail();
    const std::string_view part = bytes_.substr(pos_, n);
    pos_ += n;
    return part;
}

std::string_view TByteReader::TakeUpTo(std::size_t n) {
    return Take(n < Remaining() ? n : Remaining());
}

std::uint32_t TByteReader::Number(std::size_t n, bool littleEndian) {
    const std::string_view bytes = Take(n);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t index = littleEndian ? n - 1 - i : i;
        value = (value << 8) | static_cast<std::uint8_t>(bytes[index]);
    }
    return value;
}

bool TByteReader::StartsWith(std::string_view text) const {
    return bytes_.substr(pos_).starts_with(text);
}

void TByteReader::Fail() const {
    RaisePatchMessage(failCode_);
}

} // namespace tarnix
