#pragma once
// Small helpers shared by the benchmark programs: timing whole processes and
// in-process calls, medians, peak memory, and generated data.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnix::bench {

struct TSample {
    double seconds = 0;
    long peakKiB = 0; // of the child process, 0 for in-process work
};

inline double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs a program (no shell) with its output going to `output`; fails on a
// non-zero status. The peak memory is the child's own only when this process
// is small at the time: a child inherits its parent's peak through fork.
inline TSample RunProcess(const std::vector<std::string>& argv,
                          const std::string& output = "/dev/null") {
    std::fflush(stdout);
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(output.c_str(), "w", stdout))
            ::_exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = Now() - start;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && argv[0] != "cmp"))
        throw std::runtime_error("command failed: " + argv[0]);
    return {seconds, usage.ru_maxrss};
}

inline TSample TimeCall(const std::function<void()>& call) {
    const double start = Now();
    call();
    return {Now() - start, 0};
}

// Median seconds and largest peak of `runs` samples of `sample`.
inline TSample Median(int runs, const std::function<TSample()>& sample) {
    std::vector<double> seconds;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const TSample s = sample();
        seconds.push_back(s.seconds);
        peak = std::max(peak, s.peakKiB);
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], peak};
}

inline long SelfPeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes that compress poorly and repeat rarely, the same for a given seed.
inline std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::mt19937 random(seed);
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const auto v = static_cast<std::uint32_t>(random());
        bytes[i] = static_cast<char>(v);
        bytes[i + 1] = static_cast<char>(v >> 8);
        bytes[i + 2] = static_cast<char>(v >> 16);
        bytes[i + 3] = static_cast<char>(v >> 24);
    }
    return bytes;
}

// `count` changed stretches of 1 to `maxLength` bytes spread evenly over `bytes`.
inline std::string WithChanges(std::string bytes, std::size_t count, std::size_t maxLength,
                               std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::size_t step = bytes.size() / (count + 1);
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t length = 1 + random() % maxLength;
        const std::size_t at = i * step;
        for (std::size_t k = 0; k < length && at + k < bytes.size(); ++k)
            bytes[at + k] = static_cast<char>(~bytes[at + k]);
    }
    return bytes;
}

inline std::filesystem::path BenchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("tarnix-bench-" + name);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void Row(const std::string& what, const TSample& s, double reference) {
    const std::string peak = s.peakKiB > 0 ? std::to_string(s.peakKiB) + " KiB" : "in-process";
    std::printf("| %-44s | %9.1f ms | %6.2fx | %13s |\n", what.c_str(), s.seconds * 1000,
                s.seconds / reference, peak.c_str());
}

inline void Header(const std::string& reference) {
    std::printf("| %-44s | %12s | %7s | %13s |\n", "measurement (median)", "time",
                ("/" + reference).c_str(), "peak memory");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(14, '-').c_str(),
                std::string(9, '-').c_str(), std::string(15, '-').c_str());
}

} // namespace tarnix::bench
