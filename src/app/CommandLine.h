#pragma once
// The command line: "-a"/"/a" applies a patch, "-c"/"/c" creates one. The
// streams come in as parameters so the whole of it runs in tests.

#include <string>
#include <vector>

#include "Reporter.h"

namespace tarnix {

// Runs the command in `arguments` (the program path not included) and
// returns the process's exit status: 0 on success, 1 on failure.
int RunCommandLine(const std::vector<std::string>& arguments, TReporter& reporter);

} // namespace tarnix
