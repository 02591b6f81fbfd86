#pragma once
// The host's file calls beyond standard C that the file layer needs: opening
// by path (so that names outside the narrow code page can be opened where the
// host has wide names) and 64-bit positions (a `long` holds only 31 bits on
// some hosts). One implementation per host, in a file of its own.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace tarnix {

// fopen of `name` with the given mode; null with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& name, const char* mode);

// Moves to `position` from the start; false with errno set on failure.
bool SeekFile(std::FILE* file, std::uint64_t position);

// The current position, or nothing when the host can't tell it.
std::optional<std::uint64_t> TellFile(std::FILE* file);

} // namespace tarnix
