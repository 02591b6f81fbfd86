#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ConsoleProgress.h"
#include "FrontEnd.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "WindowModule.h"

int main(int argc, char** argv) {
    // Past a file-size limit, a write should fail with a message like any
    // other, not end the program without a word halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const tarnix::TCommand command = tarnix::ParseCommandLine(arguments);
    const tarnix::TStartSituation situation = tarnix::SituationOfThisProcess();
    if (tarnix::ChooseFrontEnd(situation, command.Kind) == tarnix::TFrontEnd::Window)
        return tarnix::RunWindowFrontEnd(argc, argv, std::cerr);
    tarnix::TConsoleProgress progress(std::cerr, situation.ErrorIsTerminal);
    tarnix::TConsoleReporter console(std::cout, std::cerr);
    tarnix::TProgressClearingReporter reporter(console, progress);
    if (!tarnix::StartupCheck(arguments, reporter))
        return 0;
    const auto settings = tarnix::OpenUserSettings();
    return tarnix::RunConsoleCommand(command, reporter, *settings, progress.Sink());
}
