#include "Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
    pid_t pid = 0;
    const int result =
        search ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
               : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result != 0)
        return false;
    // Reap this child only, so that it leaves no zombie while we run; other
    // waits of the process keep their children's statuses. When we end first,
    // the child is handed on and reaped by the system.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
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
