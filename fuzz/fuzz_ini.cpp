// The INI reader on arbitrary bytes: the language file comes with the program
// or from the update service, so any text must read without a fault, within
// the reader's limits.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const std::string text =
        IniTextAsUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t used = 1;
    for (const std::string& name : IniSectionNames(text)) {
        used += name.size() + 1;
        if (IniValue(text, name, "ver", "").size() > kMaxIniValue)
            __builtin_trap();
    }
    if (used > kIniSectionNamesBuffer)
        __builtin_trap();
    return 0;
}
