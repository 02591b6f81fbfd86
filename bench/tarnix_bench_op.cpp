// One engine call in a process of its own, so that the suite reads the call's
// peak memory from this process's and its time from the first number printed:
//
//   tarnix_bench_op apply <target> <patch> <log>   ApplyTo of the loaded patch
//   tarnix_bench_op compare <unpatched> <patched>  Compare with runs on; prints the item count
//                                                  and the bytes of their data
//   tarnix_bench_op digests <file>                 GetFileDigests

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "unitChecksum.h"
#include "unitFormats.h"
#include "unitIPS.h"
#include "unitPPF.h"

namespace {

namespace fs = std::filesystem;

template <class TCall> double Seconds(TCall&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class TFormat>
double TimeApply(const fs::path& target, const fs::path& patch, const fs::path& log) {
    TFormat format;
    format.LoadFromFile(patch);
    return Seconds([&] { format.ApplyTo(target, log); });
}

// The class is chosen as the apply operation chooses it.
double Apply(const fs::path& target, const fs::path& patch, const fs::path& log) {
    const std::optional<tarnix::TPatchKind> kind = tarnix::FormatOfPatchName(patch);
    if (!kind)
        throw std::runtime_error("no patch format has the extension of " + patch.string());
    switch (*kind) {
    case tarnix::TPatchKind::Ips:
        return TimeApply<tarnix::TIps>(target, patch, log);
    case tarnix::TPatchKind::Ppf:
        return TimeApply<tarnix::TPpf>(target, patch, log);
    case tarnix::TPatchKind::Ninja:
        return TimeApply<tarnix::TNinja>(target, patch, log);
    }
    return 0;
}

int Usage() {
    std::fputs("usage: tarnix_bench_op apply <target> <patch> <log>\n"
               "       tarnix_bench_op compare <unpatched> <patched>\n"
               "       tarnix_bench_op digests <file>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "apply" && argc == 5) {
            std::printf("%.9f\n", Apply(argv[2], argv[3], argv[4]));
        } else if (command == "compare" && argc == 4) {
            tarnix::TPatch patch;
            const double seconds = Seconds([&] { patch.Compare(argv[2], argv[3], true); });
            std::size_t dataBytes = 0;
            for (const tarnix::TPatchItem& item : patch.Items)
                dataBytes += item.Data.size();
            std::printf("%.9f %zu %zu\n", seconds, patch.Count(), dataBytes);
        } else if (command == "digests" && argc == 3) {
            std::printf("%.9f\n", Seconds([&] { tarnix::GetFileDigests(argv[2]); }));
        } else {
            return Usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnix_bench_op: %s\n", error.what());
        return 1;
    }
    return 0;
}
