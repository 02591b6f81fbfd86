#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FrontEnd.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "WindowModule.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const tarnix::TCommand command = tarnix::ParseCommandLine(arguments);
    if (tarnix::ChooseFrontEnd(tarnix::SituationOfThisProcess(), command.Kind) ==
        tarnix::TFrontEnd::Window)
        return tarnix::RunWindowFrontEnd(argc, argv, std::cerr);
    tarnix::TConsoleReporter reporter(std::cout, std::cerr);
    if (!tarnix::StartupCheck(arguments, reporter))
        return 0;
    const auto settings = tarnix::OpenUserSettings();
    return tarnix::RunConsoleCommand(command, reporter, *settings);
}
