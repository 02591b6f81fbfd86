#pragma once
// The command line, read once into a TCommand that either front end runs:
// the console runs it here (RunCommandLine); the window fills its fields from
// it and runs the same operations through RunOperation.

#include <functional>
#include <string>
#include <vector>

#include "Operations.h"
#include "Reporter.h"
#include "SettingsStore.h"

namespace tarnix {

enum class TCommandKind {
    None,      // no argument at all
    Apply,     // "-a" or "/a": target, patch
    Create,    // "-c" or "/c": unpatched, patched, output
    OpenPatch, // "-l" or "/l": the patch field is filled, the window opens
    Delete,    // "-delete": the restart after a self-copy (handled at start-up)
    Help,      // "/?", "-?" or "--help" (handled at start-up)
    Unknown,   // any other first argument
};

struct TCommand {
    TCommandKind Kind = TCommandKind::None;
    // The first argument as given; the window shows the update window unless
    // it begins with "-".
    std::string First;
    // The arguments after the first, as the command reads them: a missing one,
    // or one after an empty argument, is the empty text.
    std::string Argument1;
    std::string Argument2;
    std::string Argument3;
};

// Reads `arguments` (the program path not included). The first argument is
// compared exactly: "-A" is not "-a".
TCommand ParseCommandLine(const std::vector<std::string>& arguments);

// The inputs of an apply or create command. The create format is set before
// the output name, which takes its extension.
// `progress` goes into the inputs.
TApplyInputs ApplyInputsOf(const TCommand& command, const TProgress& progress = {});
TCreateInputs CreateInputsOf(const TCommand& command, int formatIndex,
                             const TProgress& progress = {});

// Runs `operation`, which reports its own success; an error it raises goes to
// the reporter. Returns the exit status: 0 on success, 1 on failure. This is
// the one place where a failure becomes a status.
int RunOperation(TReporter& reporter, const std::function<void()>& operation);

// What "-l" says where no window can be shown.
inline constexpr const char* kWindowNeedsDisplayText =
    "The window needs a display: \"-l\" opens the patch in the window, which can't be shown here";

// Exit status of a start whose first argument is not a command, on the console.
inline constexpr int kUsageErrorStatus = 2;

// Runs `command` where no window can be shown and returns the exit status.
// "-c" takes its format from `settings`. Without an argument the usage goes
// to the output (0); an unknown first argument is a mistake: the usage goes
// to the error stream (2). "-l" needs the window (1). The operations report
// how far they are to `progress`.
int RunConsoleCommand(const TCommand& command, TReporter& reporter, TSettingsStore& settings,
                      const TProgress& progress = {});

// ParseCommandLine, then RunConsoleCommand.
int RunCommandLine(const std::vector<std::string>& arguments, TReporter& reporter,
                   TSettingsStore& settings);

} // namespace tarnix
