#include "CommandLine.h"

#include <exception>

#include "Operations.h"
#include "Startup.h"

namespace tarnix {

namespace {

// Arguments are counted up to the first empty one; a missing one reads as "".
std::string Argument(const std::vector<std::string>& arguments, std::size_t index) {
    for (std::size_t i = 0; i <= index; ++i)
        if (i >= arguments.size() || arguments[i].empty())
            return {};
    return arguments[index];
}

// Runs one operation, turning its error into the reporter's error and the
// exit status; this is the only place a failure becomes a status.
template <class TOperation> int Report(TReporter& reporter, TOperation&& operation) {
    try {
        operation();
        return 0;
    } catch (const std::exception& error) {
        reporter.Error(error.what());
        return 1;
    }
}

} // namespace

int StoredFormatIndex(TSettingsStore& settings) {
    try {
        const int index = settings.ReadInteger(TRootKey::LocalMachine, kSettingsKey, "Format");
        return IsCreateFormat(index) ? index : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int RunCommandLine(const std::vector<std::string>& arguments, TReporter& reporter,
                   TSettingsStore& settings) {
    const std::string command = Argument(arguments, 0);
    if (command == "-a" || command == "/a") {
        const TApplyInputs inputs{Argument(arguments, 1), Argument(arguments, 2), true, true};
        return Report(reporter, [&] { ApplyPatch(inputs, reporter); });
    }
    if (command == "-c" || command == "/c") {
        // The format is set before the output name, which takes its extension.
        TCreateInputs inputs;
        inputs.FormatIndex = StoredFormatIndex(settings);
        inputs.Unpatched = Argument(arguments, 1);
        inputs.Patched = Argument(arguments, 2);
        inputs.Output = OutputNameForFormat(Argument(arguments, 3), inputs.FormatIndex);
        inputs.Rle = true;
        return Report(reporter, [&] { CreatePatch(inputs, reporter); });
    }
    // Without a command there is nothing to run on the console: say how to use it.
    reporter.Usage(kUsageText, kUsageCaption);
    return 0;
}

} // namespace tarnix
