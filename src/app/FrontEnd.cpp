/*
 * Picks the console or the window from the process's terminals and display and from the command
 * kind; SituationOfThisProcess gathers those three facts.
 */
#include "FrontEnd.h"

#include <unistd.h>

#include "Desktop.h"

namespace tarnix {

TFrontEnd ChooseFrontEnd(const TStartSituation& situation, TCommandKind kind) {
    if (!situation.HasDisplay)
        return TFrontEnd::Console;
    const bool typed = situation.InputIsTerminal || situation.ErrorIsTerminal;
    const bool reportsAndEnds =
        kind == TCommandKind::Apply || kind == TCommandKind::Create || kind == TCommandKind::Help;
    // With a display, a typed "-l" still gets the window.
    return typed && reportsAndEnds ? TFrontEnd::Console : TFrontEnd::Window;
}

TStartSituation SituationOfThisProcess() {
    return {IsTerminal(STDIN_FILENO), IsTerminal(STDERR_FILENO), HasDisplay()};
}

} // namespace tarnix
