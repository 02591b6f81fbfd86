// The benchmark suite: generates its files, measures every group at 1 MiB,
// 16 MiB - 1 and 256 MiB, and prints one Markdown table. bench/run.sh builds
// and runs it; see the README for what each group measures.
//
//   tarnix_bench <tarnix> <tarnix_bench_op> <tarnix_console> [--quick] [--dir <folder>]
//
// --quick measures 1 MiB only (and the digests at 30 MiB), three runs each:
// a check that the suite works, not figures to keep.

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchSuite.h"

using namespace tarnix::bench;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Records and changed stretches per 16 MiB of file, as the IPS issue asked.
constexpr double kStretchesPer16MiB = 20000;

// The three program paths from the command line and the folder the suite works in.
struct TOptions {
    std::string Tarnix;
    std::string Helper;
    std::string Console;
    fs::path Folder;
    bool Quick = false;
};

// Stretches scale linearly with size: 1 MiB gives 1,250, 16 MiB - 1 rounds to 20,000 and 256 MiB
// gives 320,000.
TScale Scale(std::uint64_t size, int runs) {
    const auto stretches = static_cast<std::uint64_t>(
        std::llround(kStretchesPer16MiB * static_cast<double>(size) / (16.0 * kMiB)));
    return {size, stretches, runs};
}

std::string FirstValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    // rfind at position 0 is a prefix test, so only lines that begin with the key match, and the
    // first such line wins.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) {
            const std::size_t colon = line.find(':');
            // Returns the text after the colon with leading spaces and tabs dropped, or the whole
            // line when there is no colon. A missing file or key gives an empty string.
            return colon == std::string::npos
                       ? line
                       : line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    return "";
}

// The first three fields of /proc/loadavg are the 1, 5 and 15 minute averages. An unreadable file
// leaves them empty.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintHeader(const std::string& loadAtStart, long floorKiB, bool quick) {
    utsname system{};
    ::uname(&system);
    std::printf("# Tarnix benchmarks%s\n\n", quick ? " (--quick: a check, not figures)" : "");
    const std::string cpu = FirstValue("/proc/cpuinfo", "model name");
    // strtod stops at the unit, so a "MemTotal: 16318212 kB" line gives 16318212 KiB, about 15.6
    // GiB.
    const double memoryGiB =
        std::strtod(FirstValue("/proc/meminfo", "MemTotal").c_str(), nullptr) / (1024 * 1024);
    std::printf("- Machine: %s; %ld CPUs online (nproc); %.1f GiB memory; Linux %s.\n",
                cpu.empty() ? "CPU model unknown" : cpu.c_str(), ::sysconf(_SC_NPROCESSORS_ONLN),
                memoryGiB, system.release);
    // PrintHeader runs after all the measuring, so this second reading is the load at the end.
    std::printf("- Load average (1, 5, 15 min): %s at the start, %s at the end.\n",
                loadAtStart.c_str(), LoadAverage().c_str());
    std::printf("- Median ms: median of the runs after one warm-up run, files in the page cache,\n"
                "  nothing left to write back before each run (sync); a create writes a new\n"
                "  patch, not over the one of the run before, and an apply starts from the\n"
                "  unpatched target without backup or log.\n"
                "  Ratio: median over the rounds of the time divided by the time of the tool in\n"
                "  \"vs\", measured in the same round.\n");
    std::printf("- Peak RSS: ru_maxrss from wait4 of the process measured; for TIps::ApplyTo,\n"
                "  TPatch::Compare and GetFileDigests a helper process that loads its input and\n"
                "  makes that one call. No figure is below %.1f MiB, a child doing nothing.\n",
                static_cast<double>(floorKiB) / 1024);
    std::printf("- Files: noise; patched copies differ in stretches of 1 to 60 bytes, 20,000 per\n"
                "  16 MiB (1,250 at 1 MiB, 320,000 at 256 MiB), or in 10. The 16 MiB size is\n"
                "  16,777,215 bytes for every format, the most IPS can address; IPS is n/a at\n"
                "  256 MiB.\n\n");
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
    if (argc < 4)
        return false;
    // The paths are made absolute against the current folder at start.
    options.Tarnix = fs::absolute(argv[1]).string();
    options.Helper = fs::absolute(argv[2]).string();
    options.Console = fs::absolute(argv[3]).string();
    // The process id keeps concurrent suites apart. With --dir the same per-process subfolder goes
    // under the given folder, so only that subfolder is removed at the end.
    options.Folder = fs::temp_directory_path() / ("tarnix-bench-" + std::to_string(::getpid()));
    for (int i = 4; i < argc; ++i) {
        // An unknown option, or --dir with no folder after it, makes main print the usage. If
        // --dir is given more than once, the last one wins.
        const std::string option = argv[i];
        if (option == "--quick")
            options.Quick = true;
        else if (option == "--dir" && i + 1 < argc)
            options.Folder =
                fs::absolute(argv[++i]) / ("tarnix-bench-" + std::to_string(::getpid()));
        else
            return false;
    }
    return true;
}

void Run(const TOptions& options) {
    // Nine files of the largest size at once, with room to spare.
    const std::uint64_t needed = (options.Quick ? 64 : 9 * 256) * kMiB;
    // The folder must exist before fs::space can query it.
    fs::create_directories(options.Folder);
    if (fs::space(options.Folder).available < needed)
        throw std::runtime_error("less than " + BytesText(needed) + " free in " +
                                 options.Folder.string());
    const std::string loadAtStart = LoadAverage();
    TSuite suite(options.Tarnix, options.Helper, options.Console, options.Folder);
    if (options.Quick) {
        // Quick mode measures only 1 MiB with three runs, plus the digests at 30 MiB.
        suite.MeasureScale(Scale(kMiB, 3));
        suite.MeasureDigests(30 * kMiB, 3);
    } else {
        // The full run uses 11 runs at the two smaller sizes and 5 at 256 MiB, and the digests get
        // fewer runs as the file grows.
        suite.MeasureScale(Scale(kMiB, 11));
        suite.MeasureScale(Scale(16 * kMiB - 1, 11));
        suite.MeasureScale(Scale(256 * kMiB, 5));
        suite.MeasureDigests(kMiB, 7);
        suite.MeasureDigests(16 * kMiB - 1, 5);
        suite.MeasureDigests(30 * kMiB, 5);
        suite.MeasureDigests(200 * kMiB, 3);
        suite.MeasureDigests(256 * kMiB, 3);
    }
    PrintHeader(loadAtStart, PeakFloorKiB(), options.Quick);
    PrintTable(suite.Rows());
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    // Bad arguments return 2 before any folder is created.
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: tarnix_bench <tarnix> <tarnix_bench_op> <tarnix_console> [--quick] "
                     "[--dir <folder>]\n";
        return 2;
    }
    int status = 0;
    try {
        Run(options);
    } catch (const std::exception& error) {
        std::cerr << "tarnix_bench: " << error.what() << "\n";
        status = 1;
    }
    // The error_code overload keeps a failed removal from throwing, so the status from Run stands.
    // The folder is removed whether Run finished or threw.
    std::error_code ignored;
    fs::remove_all(options.Folder, ignored);
    return status;
}
