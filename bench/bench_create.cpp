// Creating patches: "tarnix -c" for IPS and PPF and TPatch::Compare alone,
// against "cmp -l" of the same two files measured in the same run. Like the
// comparison, "cmp -l" reads both files whole and reports every difference;
// its output goes to a file, since GNU cmp stops at the first difference
// when it writes to /dev/null. Two pairs: many changed stretches, and a few.
//
//   bench_create <path to tarnix> [size in bytes] [runs]

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "BenchUtil.h"
#include "unitGeneral.h"

using namespace tarnix;
using namespace tarnix::bench;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Points the program's settings at `folder` and stores the create format.
void StoreFormat(const fs::path& folder, int format) {
    fs::create_directories(folder / "tarnix");
    std::ofstream(folder / "tarnix" / "registry.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
        << "\"Format\"=dword:0000000" << format << "\n";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

void MeasurePair(const std::string& tarnix, const fs::path& dir, std::size_t stretches,
                 std::size_t size, int runs) {
    const fs::path fileA = dir / "a.bin";
    const fs::path fileB = dir / "b.bin";
    {
        // Generated in a scope of its own, so that the children started below
        // don't inherit this memory in their peak.
        const std::string a = RandomBytes(size, 1);
        Write(fileA, a);
        Write(fileB, WithChanges(a, stretches, 60, 3));
    }
    const TSample cmp = Median(runs, [&] {
        return RunProcess({"cmp", "-l", fileA.string(), fileB.string()},
                          (dir / "cmp.out").string());
    });
    std::size_t items = 0;
    const TSample compare = Median(runs, [&] {
        return TimeCall([&] {
            TPatch patch;
            patch.Compare(fileA, fileB, true);
            items = patch.Count();
        });
    });
    TSample create[2];
    for (int format : {0, 1}) {
        StoreFormat(dir / "config", format);
        create[format] = Median(runs, [&] {
            return RunProcess(
                {tarnix, "-c", fileA.string(), fileB.string(), (dir / "out").string()});
        });
    }
    std::printf("\nCreate: two %zu-byte files, %zu changed stretches (%zu items)\n\n", size,
                stretches, items);
    Header("cmp -l");
    Row("cmp -l", cmp, cmp.seconds);
    Row("TPatch::Compare alone", compare, cmp.seconds);
    Row("tarnix -c (IPS)", create[0], cmp.seconds);
    Row("tarnix -c (PPF)", create[1], cmp.seconds);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_create <tarnix> [size] [runs]\n";
        return 2;
    }
    const std::string tarnix = fs::absolute(argv[1]).string();
    const std::size_t size = argc > 2 ? std::stoul(argv[2]) : 16777215;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    const fs::path dir = BenchFolder("create");
    MeasurePair(tarnix, dir, 20000, size, runs);
    MeasurePair(tarnix, dir, 10, size, runs);
    fs::remove_all(dir);
    return 0;
}
