#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Startup.h"

int main(int argc, char** argv) {
    // Past a file-size limit, a write should fail with a message like any
    // other, not end the program without a word halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarnix::TConsoleReporter reporter(std::cout, std::cerr);
    if (!tarnix::StartupCheck(arguments, reporter))
        return 0;
    const auto settings = tarnix::OpenUserSettings();
    return tarnix::RunCommandLine(arguments, reporter, *settings);
}
