// Times GetFileDigests against running md5sum and then sha1sum on the same
// file, for a file digested whole (30 MiB) and one digested through its
// sample (200 MiB), and reports the peak memory of this process.
//
// Usage: bench_digests [folder]   (default: the system's temporary folder)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "unitChecksum.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kRuns = 5;

void WriteNoiseFile(const fs::path& name, std::size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(kMiB / sizeof(std::uint64_t));
    // Seeding from the size gives each size its own content, the same on every run. The three
    // shifts form an xorshift generator.
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
    // Each pass refills the 1 MiB block, and the last pass writes only what is left: 30 MiB is
    // thirty full blocks.
    for (std::size_t written = 0; written < size; written += kMiB) {
        for (std::uint64_t& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min(kMiB, size - written)));
    }
    // Stream errors stick, so one check after all the writes catches a failure in any of them.
    if (!out)
        throw std::runtime_error("cannot write " + name.string());
}

double Seconds(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An odd count gives the middle value (index 2 of 5). An even count gives the upper of the two
// middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Run(const std::string& command) {
    // A non-zero status from the shell, or from the command it ran, stops the whole benchmark
    // through main's catch.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

void Measure(const fs::path& file, std::size_t size) {
    // Single quotes keep spaces in the path from splitting the shell command.
    const std::string quoted = "'" + file.string() + "'";
    // Reading the file once first means no timed run pays for disk reads that the others skip.
    Run("cat " + quoted + " > /dev/null"); // into the page cache
    std::vector<double> ours, tools, single;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(Seconds([&] { tarnix::GetFileDigests(file); }));
        tools.push_back(Seconds([&] {
            Run("md5sum " + quoted + " > /dev/null");
            Run("sha1sum " + quoted + " > /dev/null");
        }));
        // The three single-digest operations one after another, for scale.
        single.push_back(Seconds([&] {
            tarnix::FileCrc32Hex(file);
            tarnix::FileMd5Hex(file);
            tarnix::FileSha1Hex(file);
        }));
    }
    const double a = Median(ours), b = Median(tools), c = Median(single);
    // The ratio divides GetFileDigests by the two tools together, so a value below 1 means the one
    // call was faster.
    std::printf("%8zu MiB | %9.1f ms | %9.1f ms | %5.2fx | %9.1f ms\n", size / kMiB, a * 1e3,
                b * 1e3, a / b, c * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    try {
        const fs::path folder = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) /
                                ("tarnix-bench-digests-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::printf("file size    | GetFileDigests | md5sum+sha1sum | ratio | 3 single ops\n");
        for (const std::size_t size : {30 * kMiB, 200 * kMiB}) {
            const fs::path file = folder / ("noise-" + std::to_string(size / kMiB));
            WriteNoiseFile(file, size);
            Measure(file, size);
            // Each noise file is deleted before the next one is written, so at most one is on
            // disk.
            fs::remove(file);
        }
        fs::remove_all(folder);
        rusage usage{};
        // RUSAGE_SELF covers only this process, not the md5sum and sha1sum children. ru_maxrss is
        // in KiB, hence the division by 1024.
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory of this process: %.1f MiB (median of %d runs each)\n",
                    static_cast<double>(usage.ru_maxrss) / 1024.0, kRuns);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_digests: %s\n", error.what());
        return 1;
    }
    return 0;
}
