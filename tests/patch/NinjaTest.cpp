// NINJA patches through files, over all four encodings: what a load gives
// besides the items, and the digest check that guards the target. The round
// trip of every format is in FormatTableTest.cpp.

#include <gtest/gtest.h>

#include "NinjaSamples.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

std::string Varied(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

class NinjaEncoding : public ::testing::TestWithParam<TNinjaEncoding> {
protected:
    // The patch that turns `a` into `b`, made the way the create operation
    // makes it, saved in this test's encoding.
    fs::path MakePatch(const std::string& a, const std::string& b, const std::string& name) {
        const fs::path unpatched = dir_.Write(name + ".a", a);
        TNinja made;
        made.Compare(unpatched, dir_.Write(name + ".b", b), false);
        made.SetDigests(GetFileDigests(unpatched));
        made.SaveToFile(dir_ / (name + ".rup"), GetParam());
        made_ = made;
        return dir_ / (name + ".rup");
    }

    test::TTempDir dir_;
    TNinja made_;
};

std::string Flipped(std::string bytes, std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

TEST_P(NinjaEncoding, LoadsTheDigestsAndLogsEveryItem) {
    const std::string a = Varied(100000);
    // The middle change crosses a compare block, so it makes two items.
    const std::string b = Flipped(Flipped(Flipped(a, 0, 1), 32760, 20), a.size() - 1, 1);
    const fs::path patch = MakePatch(a, b, "p");
    ASSERT_EQ(made_.Count(), 4u);

    TNinja loaded;
    loaded.LoadFromFile(patch);
    EXPECT_EQ(loaded.Items, made_.Items);
    const TFileDigests digests = GetFileDigests(dir_ / "p.a");
    EXPECT_EQ(loaded.Crc32, digests.Crc32);
    EXPECT_EQ(loaded.Md5, digests.Md5);
    EXPECT_EQ(loaded.Sha1, digests.Sha1);
    EXPECT_EQ(loaded.Version, "1");
    EXPECT_EQ(loaded.Mode, 0);

    const fs::path target = dir_.Write("target.bin", a);
    loaded.ApplyTo(target, dir_ / "target.log");
    const std::string log = test::ReadFile(dir_ / "target.log");
    EXPECT_EQ(log.rfind("Tarnix Log File\r\n", 0), 0u);
    EXPECT_NE(log.find("\r\nPOS: 0 SIZE: 1\r\nPOS: 32760 SIZE: 8\r\nPOS: 32768 SIZE: 12\r\n"
                       "POS: 99999 SIZE: 1\r\n"),
              std::string::npos)
        << log;
}

TEST_P(NinjaEncoding, WrongTargetIsRefusedAndLeftAlone) {
    const std::string a = Varied(5000);
    std::string b = a;
    b[100] = '!';
    TNinja loaded;
    loaded.LoadFromFile(MakePatch(a, b, "p"));
    const std::string other = a.substr(1) + "?";
    const fs::path target = dir_.Write("target.bin", other);
    const TPatchError error = test::ErrorOf([&] { loaded.ApplyTo(target, dir_ / "target.log"); });
    EXPECT_EQ(error.Code(), 10);
    EXPECT_STREQ(error.what(), "The file to patch has an invalid checksum");
    EXPECT_TRUE(test::ReadFile(target) == other);
    EXPECT_FALSE(fs::exists(dir_ / "target.log"));
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, NinjaEncoding, ::testing::ValuesIn(test::kEncodings),
                         test::EncodingName);

} // namespace
} // namespace tarnix
