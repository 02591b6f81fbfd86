#pragma once
// The window front end: start-up, then the window module beside the program,
// loaded only for a run that shows a window, so that console runs never load
// the window toolkit.

#include <filesystem>
#include <string>

namespace tarnix {

inline constexpr const char* kWindowModuleName = "tarnix_window.so";

// The module's place: beside the running executable.
std::filesystem::path WindowModulePath();

// Loads the module at `module` and checks that it belongs to this program.
// Returns the complete text of the problem, or "" when it fits.
std::string CheckWindowModule(const std::filesystem::path& module);

// Runs the start-up check (its usage box through the module), then the
// window program from `module`. A module that is missing or belongs to
// another version is reported on `err` with status 1.
int RunWindowFrontEnd(int argc, char** argv, std::ostream& err,
                      const std::filesystem::path& module = WindowModulePath());

} // namespace tarnix
