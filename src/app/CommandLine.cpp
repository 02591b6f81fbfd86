/*
 * Turns the argument list into a TCommand and runs it on the console. ParseCommandLine matches the
 * first argument exactly and reads up to three more. RunConsoleCommand then dispatches on the
 * kind, and RunOperation wraps apply and create so that any error they raise becomes a reported
 * text and exit status 1.
 */
#include "CommandLine.h"

#include <exception>
#include <new>

#include "Options.h"
#include "Startup.h"

namespace tarnix {

namespace {

// Arguments are counted up to the first empty one; a missing one reads as "".
std::string Argument(const std::vector<std::string>& arguments, std::size_t index) {
    // Any empty or missing argument at or before `index` cuts the list off there: for {"-a", "",
    // "x"}, index 2 stops at i = 1 and gives "".
    for (std::size_t i = 0; i <= index; ++i)
        if (i >= arguments.size() || arguments[i].empty())
            return {};
    return arguments[index];
}

TCommandKind KindOf(const std::string& first) {
    struct TName {
        const char* Text;
        TCommandKind Kind;
    };
    // Only these exact, case-sensitive spellings count, and "-delete" has no slash form.
    static constexpr TName kNames[] = {
        {"-a", TCommandKind::Apply},       {"/a", TCommandKind::Apply},
        {"-c", TCommandKind::Create},      {"/c", TCommandKind::Create},
        {"-l", TCommandKind::OpenPatch},   {"/l", TCommandKind::OpenPatch},
        {"-delete", TCommandKind::Delete}, {"/?", TCommandKind::Help},
        {"-?", TCommandKind::Help},        {"--help", TCommandKind::Help},
    };
    // No argument at all reads as None, which shows the usage, not as Unknown.
    if (first.empty())
        return TCommandKind::None;
    for (const TName& name : kNames)
        if (first == name.Text)
            return name.Kind;
    return TCommandKind::Unknown;
}

} // namespace

TCommand ParseCommandLine(const std::vector<std::string>& arguments) {
    const std::string first = Argument(arguments, 0);
    return {KindOf(first), first, Argument(arguments, 1), Argument(arguments, 2),
            Argument(arguments, 3)};
}

TApplyInputs ApplyInputsOf(const TCommand& command, const TProgress& progress) {
    // Backup and log are always on for a command-line apply.
    return {command.Argument1, command.Argument2, true, true, progress};
}

TCreateInputs CreateInputsOf(const TCommand& command, int formatIndex, const TProgress& progress) {
    TCreateInputs inputs;
    inputs.Progress = progress;
    inputs.FormatIndex = formatIndex;
    inputs.Unpatched = command.Argument1;
    inputs.Patched = command.Argument2;
    // The given name is kept, but its extension becomes the one of `formatIndex`, which is set on
    // the line above.
    inputs.Output = OutputNameForFormat(command.Argument3, formatIndex);
    inputs.Rle = true;
    return inputs;
}

int RunOperation(TReporter& reporter, const std::function<void()>& operation) {
    try {
        operation();
        return 0;
    } catch (const std::bad_alloc&) {
        reporter.Error("There is not enough memory to finish the operation.");
        return 1;
    } catch (const std::exception& error) {
        reporter.Error(error.what());
        return 1;
    }
}

int RunConsoleCommand(const TCommand& command, TReporter& reporter, TSettingsStore& settings,
                      const TProgress& progress) {
    switch (command.Kind) {
    case TCommandKind::Apply:
        return RunOperation(reporter,
                            [&] { ApplyPatch(ApplyInputsOf(command, progress), reporter); });
    case TCommandKind::Create:
        return RunOperation(reporter, [&] {
            CreatePatch(CreateInputsOf(command, StoredFormatIndex(settings), progress), reporter);
        });
    case TCommandKind::OpenPatch:
        // Without a display the window can't open the patch, so this counts as a failure (1).
        reporter.Error(kWindowNeedsDisplayText);
        return 1;
    case TCommandKind::Delete:
        // The restart after a self-copy: start-up has done its work.
        return 0;
    case TCommandKind::Help:
    case TCommandKind::None:
        reporter.Usage(kUsageText, kUsageCaption);
        return 0;
    // Status 2 keeps a mistyped command apart from an operation's failure (1).
    case TCommandKind::Unknown:
        // A mistyped command in a script must not pass for success.
        reporter.Error("Unknown command \"" + command.First + "\".\r\n\r\n" + kUsageText);
        return kUsageErrorStatus;
    }
    // Reached only for a Kind outside the enum's named values.
    return 1;
}

int RunCommandLine(const std::vector<std::string>& arguments, TReporter& reporter,
                   TSettingsStore& settings) {
    // The progress is left empty, so the operations report none.
    return RunConsoleCommand(ParseCommandLine(arguments), reporter, settings);
}

} // namespace tarnix
