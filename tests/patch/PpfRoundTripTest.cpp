// Create from (unpatched, patched), apply to a copy of unpatched, get patched:
// through Compare, the PPF writer and the PPF reader, with runs on and off.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TTempDir;

// Changes chosen to need every kind of record: single bytes, runs and plain
// stretches longer than a record, a whole changed block, stretches across a
// block boundary, and changes at both ends of the file.
std::string Patched(const std::string& unpatched) {
    std::string patched = unpatched;
    auto fill = [&](std::size_t at, std::size_t n, char byte) {
        patched.replace(at, n, std::string(n, byte));
    };
    patched[0] = static_cast<char>(~patched[0]);
    fill(100, 3, '\x5A');
    fill(1000, 1000, '\x00');
    for (std::size_t i = 4000; i < 4700; ++i)
        patched[i] = static_cast<char>(patched[i] ^ 0x80);
    fill(32768 - 300, 600, '\xFF');
    fill(65536, 32768, '\x3C');
    for (std::size_t i = 3 * 32768; i < 4 * 32768; i += 2)
        patched[i] = static_cast<char>(i / 2);
    patched.back() = static_cast<char>(~patched.back());
    return patched;
}

std::string Unpatched() {
    std::string bytes(5 * 32768 + 123, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class PpfRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(PpfRoundTrip, CreateThenApplyGivesThePatchedFile) {
    const bool rle = GetParam();
    TTempDir dir;
    const std::string unpatchedBytes = Unpatched();
    const std::string patchedBytes = Patched(unpatchedBytes);
    const fs::path unpatched = dir.Write("game.bin", unpatchedBytes);
    const fs::path patched = dir.Write("game-patched.bin", patchedBytes);

    TPpf created;
    created.Compare(unpatched, patched, rle);
    ASSERT_GT(created.Count(), 0u);
    const TBytes bytes = TPpf::Serialize(created.Items, "game.ppf");
    EXPECT_EQ(TPpf::Serialize(created.Items, "game.ppf"), bytes);

    const fs::path target = dir.Write("target.bin", unpatchedBytes);
    TPpf::Parse(bytes).ApplyTo(target, {});
    EXPECT_TRUE(ReadFile(target) == patchedBytes);

    created.SaveToFile(dir / "game.ppf");
    EXPECT_TRUE(ReadFile(dir / "game.ppf") == bytes);
    TPpf loaded;
    loaded.LoadFromFile(dir / "game.ppf");
    const fs::path second = dir.Write("second.bin", unpatchedBytes);
    loaded.ApplyTo(second, {});
    EXPECT_TRUE(ReadFile(second) == patchedBytes);
}

// The changes hold runs of over 34000 bytes in all; as run records they cost
// a few hundred, so the file with runs must be far smaller.
TEST(PpfRoundTripRuns, RunRecordsAreUsedWhenAllowed) {
    TTempDir dir;
    const std::string unpatchedBytes = Unpatched();
    const fs::path unpatched = dir.Write("a.bin", unpatchedBytes);
    const fs::path patched = dir.Write("b.bin", Patched(unpatchedBytes));
    TPpf withRuns;
    withRuns.Compare(unpatched, patched, true);
    TPpf withoutRuns;
    withoutRuns.Compare(unpatched, patched, false);
    EXPECT_LT(TPpf::Serialize(withRuns.Items, "x").size() + 30000,
              TPpf::Serialize(withoutRuns.Items, "x").size());
}

INSTANTIATE_TEST_SUITE_P(Rle, PpfRoundTrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& rle) {
                             return std::string(rle.param ? "RunsOn" : "RunsOff");
                         });

} // namespace
} // namespace tarnix
