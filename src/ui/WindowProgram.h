#pragma once
// The window program: the application object, the boxes, the main window
// with the command line inside it, and the message loop.

#include "WindowEntry.h"

namespace tarnix {

// Runs `request` with the program's arguments (`argv[0]` the program path)
// and returns the exit status.
int RunWindowProgram(int argc, char** argv, TWindowRequest request);

} // namespace tarnix
