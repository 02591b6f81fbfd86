/*
 * Launches measured programs with fork and execvp and reports their wall time and peak resident
 * size. RunProcess is the one launcher: RunHelper adds reading a helper's self-timed figure from
 * its redirected output, PeakFloorKiB runs a do-nothing child, and SameContent maps cmp's outcome
 * to a boolean. Failures come back as std::runtime_error carrying the joined command line.
 */
#include "BenchProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tarnix::bench {

namespace {

std::string Joined(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& a : argv)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

} // namespace

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TSample RunProcess(const TCommand& command) {
    // Everything the child needs is made before fork, so that the child only
    // redirects and execs.
    std::vector<char*> args;
    for (const std::string& a : command.Argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* output = command.Stdout.c_str();

    // Flushing first puts the driver's pending output ahead of anything the child prints to the
    // stderr it inherits.
    std::fflush(stdout);
    std::fflush(stderr);
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start: " + Joined(command.Argv));
    if (pid == 0) {
        // Runs only in the child: exit 126 for a failed redirect and 127 for a failed exec throw
        // in the parent unless OkStatus lists them.
        const int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            ::_exit(126);
        ::close(fd);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns this child's own resource use; on Linux ru_maxrss is in KiB.
    if (::wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("lost the child: " + Joined(command.Argv));
    const double seconds = Now() - start;
    const auto& ok = command.OkStatus;
    if (!WIFEXITED(status) || std::find(ok.begin(), ok.end(), WEXITSTATUS(status)) == ok.end())
        throw std::runtime_error(
            "command failed (status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
            "): " + Joined(command.Argv));
    return {seconds, usage.ru_maxrss};
}

TSample RunHelper(const std::vector<std::string>& argv, const std::string& outputFile,
                  std::string* details) {
    const TSample process = RunProcess({argv, outputFile});
    std::ifstream in(outputFile);
    // Starts negative so that a missing or unreadable number fails the check.
    double seconds = -1;
    in >> seconds;
    if (!in || seconds < 0)
        throw std::runtime_error("no time from: " + Joined(argv));
    if (details) {
        std::getline(in, *details);
        // Strips the spaces after the number; if only spaces remain, find gives npos and erasing
        // from 0 to npos empties the string.
        details->erase(0, details->find_first_not_of(' '));
    }
    return {seconds, process.PeakKiB};
}

long PeakFloorKiB() {
    return RunProcess({{"true"}}).PeakKiB;
}

bool SameContent(const std::string& a, const std::string& b) {
    try {
        RunProcess({{"cmp", "-s", a, b}});
        // Any failure, whether cmp's exit 1 for differing files, 2 for trouble or a failed start,
        // reads as false.
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace tarnix::bench
