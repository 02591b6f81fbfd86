// The program as it was before it had a window: the start-up check and the
// command line on the console, nothing else. The suite compares the real
// program's console runs with it, so that the window never slows them.

#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Startup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarnix::TConsoleReporter reporter(std::cout, std::cerr);
    if (!tarnix::StartupCheck(arguments, reporter))
        return 0;
    const auto settings = tarnix::OpenUserSettings();
    return tarnix::RunCommandLine(arguments, reporter, *settings);
}
