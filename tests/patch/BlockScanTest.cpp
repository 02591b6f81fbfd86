// The scans that find where two blocks differ and agree: every variant gives
// the position a byte-by-byte walk gives, from every starting point, with
// differences at the edges of its 8-, 16-, 32-, 64- and 128-byte steps.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BlockScan.h"

namespace tarnix {
namespace {

// Length is the block size. Different lists the positions where the second block holds 'b' instead
// of 'a'.
struct TScanCase {
    const char* Name;
    std::size_t Length;
    std::vector<std::size_t> Different;
};

void PrintTo(const TScanCase& c, std::ostream* out) {
    *out << c.Name;
}

class BlockScan : public ::testing::TestWithParam<TScanCase> {
protected:
    // gtest runs SetUp before each test, so both blocks are rebuilt from the current parameter.
    void SetUp() override {
        a_.assign(GetParam().Length, 'a');
        b_ = a_;
        for (const std::size_t i : GetParam().Different)
            b_[i] = 'b';
    }

    // The reference walks one byte at a time until the difference state at i equals differ, or
    // returns the size if no byte matches. For StepEdges, from 9 with differ true it gives 15, and
    // from 7 with differ false it gives 9.
    std::size_t Expected(std::size_t i, bool differ) const {
        while (i < a_.size() && (a_[i] != b_[i]) != differ)
            ++i;
        return i;
    }

    std::string a_;
    std::string b_;
};

TEST_P(BlockScan, PlainScanFindsEachPosition) {
    // Starting points run up to and including the size, so a scan that starts at the end must
    // return the end.
    for (std::size_t i = 0; i <= a_.size(); ++i) {
        EXPECT_EQ(scan::NextDifference(a_.data(), b_.data(), i, a_.size()), Expected(i, true))
            << "from " << i;
        EXPECT_EQ(scan::NextAgreement(a_.data(), b_.data(), i, a_.size()), Expected(i, false))
            << "from " << i;
    }
}

#ifdef TARNIX_SCAN_AVX2
TEST_P(BlockScan, Avx2ScanFindsEachPosition) {
    // This variant is compiled only with TARNIX_SCAN_AVX2 and is skipped at run time on a
    // processor without AVX2.
    if (!scan::HasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    for (std::size_t i = 0; i <= a_.size(); ++i) {
        EXPECT_EQ(scan::NextDifferenceAvx2(a_.data(), b_.data(), i, a_.size()), Expected(i, true))
            << "from " << i;
        EXPECT_EQ(scan::NextAgreementAvx2(a_.data(), b_.data(), i, a_.size()), Expected(i, false))
            << "from " << i;
    }
}

// The AVX-512 variant sits under the same build flag but has its own run-time check.
TEST_P(BlockScan, Avx512ScanFindsEachPosition) {
    if (!scan::HasAvx512())
        GTEST_SKIP() << "this processor has no AVX-512BW";
    for (std::size_t i = 0; i <= a_.size(); ++i) {
        EXPECT_EQ(scan::NextDifferenceAvx512(a_.data(), b_.data(), i, a_.size()), Expected(i, true))
            << "from " << i;
        EXPECT_EQ(scan::NextAgreementAvx512(a_.data(), b_.data(), i, a_.size()), Expected(i, false))
            << "from " << i;
    }
}
#endif

// Every position in [from, to).
std::vector<std::size_t> Range(std::size_t from, std::size_t to) {
    std::vector<std::size_t> positions;
    for (std::size_t i = from; i < to; ++i)
        positions.push_back(i);
    return positions;
}

// StepEdges puts differences on both sides of each step boundary. LongTailPastTheSteps puts them
// in the bytes after the last whole 128-byte step of 255. ShortBlock, at 5 bytes, is shorter than
// the smallest step. AllDifferent never agrees, and Equal never differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockScan,
    ::testing::Values(TScanCase{"Equal", 200, {}}, TScanCase{"AllDifferent", 3, Range(0, 3)},
                      TScanCase{"StepEdges", 300, {7, 8, 15, 16, 31, 32, 63, 64, 127, 128, 199}},
                      TScanCase{"LongStretch", 260, Range(20, 150)},
                      TScanCase{"LastByteOnly", 129, {128}}, TScanCase{"FirstByteOnly", 70, {0}},
                      TScanCase{"LongTailPastTheSteps", 255, {130, 191, 192, 254}},
                      TScanCase{"ShortBlock", 5, {2}}),
    [](const ::testing::TestParamInfo<TScanCase>& param) { return std::string(param.param.Name); });

} // namespace
} // namespace tarnix
