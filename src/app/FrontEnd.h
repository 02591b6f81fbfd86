#pragma once
// Which front end a start gets: the console (streams and exit status) or the
// window (boxes, the main window).

#include "CommandLine.h"

namespace tarnix {

enum class TFrontEnd { Console, Window };

struct TStartSituation {
    bool InputIsTerminal = false; // standard input
    bool ErrorIsTerminal = false; // standard error
    bool HasDisplay = false;
};

// Without a display everything is console. With one, a command typed in a
// terminal (standard input or error is a terminal) that reports and ends
// ("-a", "-c", help) stays on the console; every other start, and every start
// from a launcher or file manager (no terminal), gets the window front end.
TFrontEnd ChooseFrontEnd(const TStartSituation& situation, TCommandKind kind);

// The situation of the running process.
TStartSituation SituationOfThisProcess();

} // namespace tarnix
