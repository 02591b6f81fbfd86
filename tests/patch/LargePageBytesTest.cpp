// Bytes in memory that the host may back with large pages behave as a
// string does, on both sides of the size from which they are so held.

#include <gtest/gtest.h>

#include <string>

#include "LargePageBytes.h"

namespace tarnix {
namespace {

class LargePageBytes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LargePageBytes, HoldWhatIsWrittenThroughGrowthAndCopies) {
    std::string expected;
    TLargePageBytes bytes;
    for (std::size_t i = 0; i < GetParam(); ++i) {
        const char c = static_cast<char>(i * 7 + i / 251);
        expected.push_back(c);
        bytes.push_back(c);
    }
    const TLargePageBytes copy = bytes;
    bytes.append(bytes.size() + 1, 'x');
    expected.append(expected.size() + 1, 'x');
    EXPECT_EQ(std::string_view(bytes), expected);
    EXPECT_EQ(std::string_view(copy), std::string_view(expected).substr(0, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargePageBytes,
                         ::testing::Values(0, 100, kLargePageBytesFrom - 1, kLargePageBytesFrom,
                                           std::size_t{3} << 20));

} // namespace
} // namespace tarnix
