// Applying an IPS patch: the whole "tarnix -a" (backup and log on) and
// TIps::ApplyTo alone, each against "cp" of the same target in the same run.
//
//   bench_apply <path to tarnix> [target size in bytes] [records] [runs]

#include <filesystem>
#include <iostream>

#include "BenchUtil.h"
#include "unitIPS.h"

using namespace tarnix;
using namespace tarnix::bench;
namespace fs = std::filesystem;

namespace {

// `records` plain items of 1 to 64 bytes spread evenly, offsets below 16 MiB.
TIps MakePatch(std::size_t size, std::size_t records) {
    TIps ips;
    std::mt19937 random(7);
    // Offsets stay below 0xFFFFFF. With the default 16,777,215-byte target and 20,000 records the
    // step is 838, so records start at 838, 1676 and so on.
    const std::size_t step = std::min<std::size_t>(size, 0xFFFFFF) / (records + 1);
    for (std::size_t i = 1; i <= records; ++i) {
        const auto length = static_cast<std::uint32_t>(1 + random() % 64);
        auto offset = static_cast<std::uint32_t>(i * step);
        // An offset equal to kEofOffset is moved down one byte, so no record starts there.
        if (offset == kEofOffset)
            --offset;
        // RandomBytes fills only whole groups of four, so asking for length + 3 makes every one of
        // the first length bytes random: for length 5 it fills 8 bytes and keeps 5. Seeding by
        // offset gives each record its own data, the same on every run.
        ips.Items.push_back(
            {offset, length, RandomBytes(length + 3, offset).substr(0, length), false});
    }
    return ips;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_apply <tarnix> [size] [records] [runs]\n";
        return 2;
    }
    const std::string tarnix = fs::absolute(argv[1]).string();
    const std::size_t size = argc > 2 ? std::stoul(argv[2]) : 16777215;
    const std::size_t records = argc > 3 ? std::stoul(argv[3]) : 20000;
    const int runs = argc > 4 ? std::stoi(argv[4]) : 7;

    const fs::path dir = BenchFolder("apply");
    const fs::path target = dir / "target.bin";
    const fs::path patchFile = dir / "patch.ips";
    {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        const std::string bytes = RandomBytes(size, 1);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    MakePatch(size, records).SaveToFile(patchFile);
    TIps loaded;
    // The patch is read back from its file, so the in-process apply uses what was saved and the
    // loading stays outside the timing.
    loaded.LoadFromFile(patchFile);

    // Runs before each sample, so no backup, log or copy from an earlier run is present.
    auto clean = [&] {
        fs::remove(dir / "target.bak");
        fs::remove(dir / "target.log");
        fs::remove(dir / "copy.bin");
    };
    const TSample cp = Median(runs, [&] {
        clean();
        return RunProcess({"cp", target.string(), (dir / "copy.bin").string()});
    });
    const TSample whole = Median(runs, [&] {
        clean();
        return RunProcess({tarnix, "-a", target.string(), patchFile.string()});
    });
    const TSample apply = Median(runs, [&] {
        clean();
        return TimeCall([&] { loaded.ApplyTo(target, {}); });
    });
    clean();

    std::printf("\nApply: %zu-byte target, IPS patch of %zu records (%ju bytes)\n\n", size, records,
                static_cast<std::uintmax_t>(fs::file_size(patchFile)));
    Header("cp");
    // Every ratio is divided by the cp median, so the cp row reads 1.00x.
    Row("cp target", cp, cp.seconds);
    Row("tarnix -a (backup and log)", whole, cp.seconds);
    Row("TIps::ApplyTo alone", apply, cp.seconds);
    fs::remove_all(dir);
    return 0;
}
