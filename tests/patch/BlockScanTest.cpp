// The scans that find where two blocks differ and agree: every variant gives
// the position a byte-by-byte walk gives, from every starting point, with
// differences at the edges of its 8-, 16-, 32-, 64- and 128-byte steps.

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "BlockScan.h"

namespace tarnix {
namespace {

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
    void SetUp() override {
        a_.assign(GetParam().Length, 'a');
        b_ = a_;
        for (const std::size_t i : GetParam().Different)
            b_[i] = 'b';
    }

    std::size_t Expected(std::size_t i, bool differ) const {
        while (i < a_.size() && (a_[i] != b_[i]) != differ)
            ++i;
        return i;
    }

    std::string a_;
    std::string b_;
};

// A scan, and whether this processor runs it.
struct TScanVariant {
    const char* Name;
    bool (*Runs)();
    std::size_t (*NextDifference)(const char*, const char*, std::size_t, std::size_t);
    std::size_t (*NextAgreement)(const char*, const char*, std::size_t, std::size_t);
};

std::vector<TScanVariant> ScanVariants() {
    std::vector<TScanVariant> variants = {
        {"plain", [] { return true; }, scan::NextDifference, scan::NextAgreement}};
#ifdef TARNIX_SCAN_AVX2
    variants.push_back({"AVX2", scan::HasAvx2, scan::NextDifferenceAvx2, scan::NextAgreementAvx2});
    variants.push_back(
        {"AVX-512", scan::HasAvx512, scan::NextDifferenceAvx512, scan::NextAgreementAvx512});
#endif
    return variants;
}

// Every variant this processor runs (the plain one always); the others are
// named on the test's output.
TEST_P(BlockScan, EveryScanFindsEachPosition) {
    for (const TScanVariant& variant : ScanVariants()) {
        if (!variant.Runs()) {
            std::cout << "this processor does not run the " << variant.Name << " scan\n";
            continue;
        }
        for (std::size_t i = 0; i <= a_.size(); ++i) {
            EXPECT_EQ(variant.NextDifference(a_.data(), b_.data(), i, a_.size()), Expected(i, true))
                << variant.Name << " from " << i;
            EXPECT_EQ(variant.NextAgreement(a_.data(), b_.data(), i, a_.size()), Expected(i, false))
                << variant.Name << " from " << i;
        }
    }
}

// Every position in [from, to).
std::vector<std::size_t> Range(std::size_t from, std::size_t to) {
    std::vector<std::size_t> positions;
    for (std::size_t i = from; i < to; ++i)
        positions.push_back(i);
    return positions;
}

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
