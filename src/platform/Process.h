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

void SleepMilliseconds(unsigned milliseconds);

} // namespace tarnix
