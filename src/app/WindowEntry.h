#pragma once
// The interface between the program and its window module: the module
// exports two C functions, the program looks them up by name. The module
// belongs to one build of the program and refuses to run with another.

#include <cstdint>

namespace tarnix {

// Raised whenever TWindowStart or the meaning of a request changes.
inline constexpr std::uint32_t kWindowInterface = 1;

enum TWindowRequest : std::int32_t {
    kRunWindowProgram = 0, // the main window and its message loop
    kShowUsageBox = 1,     // only the usage box, then end
};

extern "C" {

struct TWindowStart {
    std::uint32_t Interface;    // kWindowInterface of the program
    const char* Version;        // the program's version text
    std::int32_t Request;       // a TWindowRequest
    std::int32_t ArgumentCount; // as main's argc
    char** Arguments;           // as main's argv: the program path first
};

// The module's version text and interface, as the program compares them.
using TWindowVersionFunction = const char* (*)(std::uint32_t* interfaceNumber);
// Runs the request; returns the process's exit status.
using TWindowMainFunction = int (*)(const TWindowStart* start);

} // extern "C"

inline constexpr const char* kWindowVersionSymbol = "tarnix_window_version";
inline constexpr const char* kWindowMainSymbol = "tarnix_window_main";

} // namespace tarnix
