// The byte and text helpers of the patch model: hexadecimal text, numbers of
// a given byte order, and the delimited-text splitting the text formats use.

#include "unitGeneral.h"

namespace tarnix {

namespace {

// Codes 1 to 32 cover space, tab, CR and LF; byte 0 is not a separator, and neither is any byte
// above 127, since the cast to unsigned keeps it above 32.
bool IsSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// One field starting at `pos`: a quoted field (doubled quotes stand for one)
// or a run up to a separator or the delimiter.
std::string ReadField(std::string_view text, std::size_t& pos, char delimiter) {
    std::string field;
    // Expects pos < text.size(), which SplitText ensures. A quote with no closing quote takes the
    // rest of the text. Text right after a closing quote starts the next field: "ab"cd gives ab
    // and cd.
    if (text[pos] == '"') {
        ++pos;
        while (pos < text.size()) {
            if (text[pos] == '"') {
                // A doubled quote inside quotes is one quote: "a""b" gives a"b.
                if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    field += '"';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            field += text[pos++];
        }
        return field;
    }
    while (pos < text.size() && !IsSeparator(text[pos]) && text[pos] != delimiter)
        field += text[pos++];
    return field;
}

} // namespace

std::vector<std::string> SplitText(std::string_view text, char delimiter) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    auto skipSeparators = [&] {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
    };
    skipSeparators();
    while (pos < text.size()) {
        fields.push_back(ReadField(text, pos, delimiter));
        skipSeparators();
        // Only a delimiter that is the very last character adds an empty field. So "a,b," gives a,
        // b and an empty field, while "a, " gives just a. Two delimiters in a row ("a,,b") give an
        // empty field through ReadField stopping at once.
        if (pos < text.size() && text[pos] == delimiter) {
            if (pos + 1 == text.size())
                fields.emplace_back();
            ++pos;
            skipSeparators();
        }
    }
    return fields;
}

TBytes HexToBytes(std::string_view hex) {
    std::string digits;
    // An odd count of digits gets a leading zero: "ABC" becomes "0ABC", giving the bytes 0A and
    // BC.
    if (hex.size() % 2 != 0)
        digits = "0";
    digits += hex;
    TBytes bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0)
            RaiseConvertError("$" + digits.substr(i, 2));
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string BytesToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::uint32_t BytesToInt(std::string_view bytes, bool littleEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t index = littleEndian ? bytes.size() - 1 - i : i;
        // Bytes are taken most significant first into a 64-bit value, so overflow is caught as
        // soon as it happens. Leading zero bytes are allowed: 00 01 02 03 04 read big-endian gives
        // 0x01020304. Empty input gives 0.
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
        if (value > 0xFFFFFFFFull) {
            std::string msbFirst(bytes);
            if (littleEndian)
                msbFirst.assign(bytes.rbegin(), bytes.rend());
            RaiseConvertError("$" + BytesToHex(msbFirst));
        }
    }
    return static_cast<std::uint32_t>(value);
}

TBytes IntToBytes(std::uint32_t value, unsigned n, bool littleEndian) {
    // The shift test is skipped for n == 4, where any 32-bit value fits. Example: 256 with n = 1
    // fails.
    if (n < 1 || n > 4 || (n < 4 && value >> (8 * n) != 0))
        throw TPatchError("The value " + std::to_string(value) + " does not fit in " +
                          std::to_string(n) + " bytes");
    TBytes bytes(n, '\0');
    for (unsigned i = 0; i < n; ++i) {
        const auto byte = static_cast<char>((value >> (8 * i)) & 0xFF);
        // Byte i is the i-th least significant byte. For example, 0x1234 with n = 2 gives 12 34
        // big-endian and 34 12 little-endian.
        bytes[littleEndian ? i : n - 1 - i] = byte;
    }
    return bytes;
}

} // namespace tarnix
