// Progress of the long engine calls: reported now and then, rising, and
// ending at the whole; an empty sink changes nothing.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TempDir.h"
#include "unitChecksum.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

using TSteps = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The lambda captures steps by reference, so the vector must outlive every call made through the
// returned sink.
TProgress Recorder(TSteps& steps) {
    return [&steps](std::uint64_t done, std::uint64_t total) { steps.emplace_back(done, total); };
}

// Every report gives the same total, done rises strictly, the last report equals the total, and
// there are at least `fewest` of them.
void ExpectRisingToTheWhole(const TSteps& steps, std::uint64_t total, std::size_t fewest) {
    ASSERT_GE(steps.size(), fewest);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].second, total);
        if (i > 0) {
            EXPECT_GT(steps[i].first, steps[i - 1].first);
        }
    }
    EXPECT_EQ(steps.back().first, total);
}

std::string Noise(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

TEST(Progress, CompareCountsTheBytesCompared) {
    test::TTempDir dir;
    const std::string a = Noise(3 << 20, 1);
    std::string b = a;
    b[100] ^= 1;
    // Changes at the second byte position 100 and the very last byte give two items; progress
    // counts the 3 MiB (3145728 bytes) compared.
    b[(3 << 20) - 1] ^= 1;
    TSteps steps;
    TIps ips;
    ips.Compare(dir.Write("a", a), dir.Write("b", b), true, Recorder(steps));
    ExpectRisingToTheWhole(steps, 3 << 20, 2);
    EXPECT_EQ(ips.Count(), 2u);
}

TEST(Progress, ApplyCountsTheWindowsWritten) {
    test::TTempDir dir;
    const auto target = dir.Write("t", std::string(1 << 20, 'a'));
    TIps ips;
    // Eleven items, at 0, 100000 and so on up to 1000000, yet the expected total is 8: progress
    // counts windows of the 1 MiB target, not items.
    for (std::uint32_t offset = 0; offset < (1 << 20); offset += 100000)
        ips.Items.push_back({offset, 1, "z", false});
    TSteps steps;
    ips.ApplyTo(target, {}, Recorder(steps));
    ExpectRisingToTheWhole(steps, 8, 8);
    EXPECT_EQ(test::ReadFile(target)[100000], 'z');
}

TEST(Progress, DigestsCountTheBytesPieceByPiece) {
    test::TTempDir dir;
    // One piece, and several.
    for (const std::size_t size : {std::size_t{1000}, std::size_t{5} << 20}) {
        const auto file = dir.Write("f", Noise(size, 7));
        TSteps steps;
        const TFileDigests digests = GetFileDigests(file, Recorder(steps));
        // 5 MiB must report at least five times, 1000 bytes at least once, and digests equal those
        // computed with no sink.
        ExpectRisingToTheWhole(steps, size, size > (1 << 20) ? 5 : 1);
        EXPECT_EQ(digests, GetFileDigests(file));
    }
}

} // namespace
} // namespace tarnix
