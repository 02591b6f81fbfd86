#pragma once
// Letter case of hexadecimal and keyword texts, in ASCII only, whatever the
// locale says.

#include <algorithm>
#include <string>

namespace tarnix {

inline std::string AsciiLowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

} // namespace tarnix
