#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Reporter.h"
#include "Startup.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    tarnix::TConsoleReporter reporter(std::cout, std::cerr);
    if (!tarnix::StartupCheck(arguments, reporter))
        return 0;
    return tarnix::RunCommandLine(arguments, reporter);
}
