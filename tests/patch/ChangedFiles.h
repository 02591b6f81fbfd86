#pragma once
// A pair of files for round trips: an unpatched file of noise a little over
// five compare blocks long, and a patched copy of it.

#include <cstdint>
#include <string>

namespace tarnix::test {

// Changes chosen to need every kind of record: single bytes, runs and plain
// stretches longer than a record, a whole changed block, stretches across a
// block boundary, and changes at both ends of the file.
inline std::string PatchedSample(const std::string& unpatched) {
    std::string patched = unpatched;
    auto fill = [&](std::size_t at, std::size_t n, char byte) {
        patched.replace(at, n, std::string(n, byte));
    };
    patched[0] = static_cast<char>(~patched[0]);
    fill(100, 3, '\x5A');
    fill(1000, 1000, '\x00');
    for (std::size_t i = 4000; i < 4700; ++i)
        patched[i] = static_cast<char>(patched[i] ^ 0x80);
    fill(32768 - 300, 600, '\xFF');
    fill(65536, 32768, '\x3C');
    for (std::size_t i = 3 * 32768; i < 4 * 32768; i += 2)
        patched[i] = static_cast<char>(i / 2);
    patched.back() = static_cast<char>(~patched.back());
    return patched;
}

inline std::string UnpatchedSample() {
    std::string bytes(5 * 32768 + 123, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace tarnix::test
