#include "Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace tarnix {

namespace {

bool IsExecutableFile(const std::string& target) {
    std::error_code ec;
    return std::filesystem::is_regular_file(target, ec) && ::access(target.c_str(), X_OK) == 0;
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool search) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The started program outlives us; nobody waits for it.
    std::signal(SIGCHLD, SIG_IGN);
    pid_t pid = 0;
    const int result =
        search ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
               : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    return result == 0;
}

} // namespace

bool StartProgram(const std::string& target, const std::vector<std::string>& arguments) {
    if (IsExecutableFile(target))
        return Spawn(target, arguments, false);
    return Spawn("xdg-open", {target}, true);
}

void SleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarnix
