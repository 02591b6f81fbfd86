// The text and number helpers that readers feed with outside input:
// SplitText, the line reader, trimming, HexToBytes and BytesToInt.

#include <cstddef>
#include <cstdint>

#include "FuzzVerdict.h"
#include "unitGeneral.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char delimiter : {' ', ','})
        for (const std::string& field : SplitText(text, delimiter))
            if (field.size() > text.size())
                __builtin_trap();
    std::size_t lineBytes = 0;
    for (const std::string_view line : SplitLines(text)) {
        if (line.find_first_of("\r\n") != std::string_view::npos)
            __builtin_trap();
        const std::string_view trimmed = Trim(line);
        if (trimmed.size() > line.size() || (!trimmed.empty() && IsBlankOrTab(trimmed.front())))
            __builtin_trap();
        lineBytes += line.size() + 1;
    }
    if (lineBytes > text.size() + 1)
        __builtin_trap();
    try {
        const TBytes bytes = HexToBytes(text);
        // Hex text that converts comes back the same, up to letter case and
        // the leading zero of an odd length.
        if (bytes.size() != (text.size() + 1) / 2 || HexToBytes(BytesToHex(bytes)) != bytes)
            __builtin_trap();
    } catch (const TPatchError&) {
        // Text that isn't hexadecimal is what this target refuses.
        fuzz::Refused();
    }
    for (const bool littleEndian : {false, true}) {
        try {
            const std::uint32_t value = BytesToInt(text, littleEndian);
            if (size <= 4 && BytesToInt(IntToBytes(value, 4, littleEndian), littleEndian) != value)
                __builtin_trap();
        } catch (const TPatchError&) {
        }
    }
    return 0;
}
