#pragma once
// Starting other programs and waiting.

#include <filesystem>
#include <string>
#include <vector>

namespace tarnix {

// Opens `target` as a desktop's "Open" would: an executable file is started
// with `arguments` (passed as they are, never through a shell); anything else
// (a document, a web address) is handed to the desktop's opener. Returns
// whether the start succeeded; does not wait for the program.
bool StartProgram(const std::string& target, const std::vector<std::string>& arguments = {});

// Runs `program` (looked up in PATH when it holds no "/") with `arguments`,
// never through a shell, and waits for it to end. Returns its exit status, or
// -1 when it could not be started or did not end normally.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

// The full path of `name` in PATH, or empty when no executable of that name is there.
std::filesystem::path FindProgramInPath(const std::string& name);

void SleepMilliseconds(unsigned milliseconds);

} // namespace tarnix
