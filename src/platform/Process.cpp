/*
 * Starts other programs through posix_spawn, never a shell, so each argument reaches the program
 * as one argv entry. StartProgram and RunProgramAndWait share SpawnChild. StartProgram leaves a
 * detached thread to reap the child. RunProgramAndWait blocks in waitpid itself and turns the
 * status into an exit code. FindProgramInPath walks PATH with the same executable test that
 * StartProgram uses to choose between running a file and handing it to xdg-open.
 */
#include "Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace tarnix {

namespace {

bool IsExecutableFile(const std::string& target) {
    std::error_code ec;
    // A folder with execute permission also passes access(X_OK), so the regular-file test comes
    // first; an error from that look counts as not executable.
    return std::filesystem::is_regular_file(target, ec) && ::access(target.c_str(), X_OK) == 0;
}

// Starts the program; 0 when it could not be started.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments,
                 bool search) {
    // argv[0] is the program as given, and the char pointers point into `all`, which lives until
    // the spawn call has returned.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the name up in PATH when it holds no slash; posix_spawn takes it as a
    // path as it stands.
    const int result =
        search ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
               : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    return result == 0 ? pid : 0;
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool search) {
    const pid_t pid = SpawnChild(program, arguments, search);
    if (pid == 0)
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

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t pid = SpawnChild(program, arguments, true);
    if (pid == 0)
        return -1;
    int status = 0;
    // Only an interrupted wait is retried; a child ended by a signal fails the WIFEXITED test and
    // gives -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path FindProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // find gives npos after the last folder, which is clamped to the end. For example,
        // "/usr/bin::/bin" yields "/usr/bin", "" (skipped) and "/bin". An empty PATH yields only
        // one empty piece and so an empty result.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && IsExecutableFile(folder + "/" + name))
            return std::filesystem::path(folder) / name;
        start = end + 1;
    }
    return {};
}

void SleepMilliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarnix
