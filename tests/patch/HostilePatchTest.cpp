// Small hostile patches against the resource bounds: a patch file of a few
// kilobytes or a few hundred must be refused, with a clear error, before it
// can make the program write gigabytes or hold millions of items, and before
// the target is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "NinjaSamples.h"
#include "PpfTestSupport.h"
#include "unitIPS.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::ErrorText;
using test::Hex;

std::string Repeated(std::string_view part, std::size_t times) {
    std::string bytes;
    bytes.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        bytes += part;
    return bytes;
}

// A target that must come out of a refused apply as it went in, with no log.
class HostilePatch : public ::testing::Test {
protected:
    template <class TFormat> TPatchError RefusedApply(const TFormat& patch) {
        const TPatchError error = ErrorOf([&] { patch.ApplyTo(target_, dir_ / "t.log"); });
        EXPECT_EQ(test::ReadFile(target_), "unchanged");
        EXPECT_FALSE(fs::exists(dir_ / "t.log"));
        return error;
    }

private:
    test::TTempDir dir_;
    fs::path target_ = dir_.Write("t.bin", "unchanged");
};

// Each record is 8 bytes and writes 65535: the runs just past 4 GiB in all
// make a patch of half a megabyte.
TEST_F(HostilePatch, IpsLongRunsRepeatedFarPastTheEndAreRefused) {
    const std::size_t runs = (kMaxFileSize + 1) / 0xFFFF + 1;
    const std::string run = Hex("FF 00 00 00 00 FF FF 72");
    TIps ips;
    ips = TIps::Parse("PATCH" + Repeated(run, runs) + "EOF");
    ASSERT_EQ(ips.Count(), runs);
    EXPECT_STREQ(RefusedApply(ips).what(),
                 "The patch would write more than 4 GiB in all, more than any file it could be "
                 "meant for; it was not applied.");
}

// Items that reach past 4 GiB load, since the reader takes every record as it
// is, but are refused on applying.
TEST_F(HostilePatch, PpfItemsPastFourGiBAreRefused) {
    using namespace test;
    const struct {
        const char* what;
        std::string file;
        std::uint32_t offset;
    } cases[] = {
        {"1.0 run", PpfHeader(0) + Ppf1RunRecord(0xFFFFFFF0, 255, 'r'), 0xFFFFFFF0},
        {"1.0 record", PpfHeader(0) + Ppf1Record(0xFFFFFFFF, "ab"), 0xFFFFFFFF},
        {"3.0 record",
         Ppf3Header(false, true) + Ppf3Record(0xFFFFFF80, std::string(255, 'q'), true), 0xFFFFFF80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPpf ppf = TPpf::Parse(c.file);
        ASSERT_EQ(ppf.Count(), 1u);
        EXPECT_EQ(std::string(RefusedApply(ppf).what()),
                  "The patch would make the file larger than 4 GiB (item at offset " +
                      std::to_string(c.offset) + "); it was not applied.");
    }
}

// Three zero bytes make an empty record: a few kilobytes of compressed body
// would otherwise be millions of items. The bound is made small here so that
// the test stays quick; the same code enforces the default one.
TEST(HostileNinja, CompressedEmptyRecordsAreBoundedByTheItemCount) {
    const test::TNinjaLimitsScope limits({NinjaLimits().MaxBody, 5000});
    const std::string records = Repeated(std::string(3, '\0'), 5001);
    const std::string file = "NINJA1BZ" + test::Compress(test::BinaryBody(records));
    EXPECT_LT(file.size(), 200u);
    EXPECT_EQ(test::ErrorText([&] { TNinja::Parse(file); }),
              "The patch file holds more than 5000 items, more than a NINJA patch may have");
}

// Run records of 8 and 7 bytes and empty 3.0 records of 9 make millions of
// items from a few dozen megabytes; the bound is made small here so that the
// test stays quick, and the same code enforces the default one.
TEST(HostileItemCount, IpsAndPpfItemsAreBounded) {
    using namespace test;
    const TMaxPatchItemsScope limit(1000);
    const std::string ipsRun = Hex("00 00 10 00 00 00 02 72");
    const std::string ppfRun = Ppf1RunRecord(16, 2, 'r');
    const std::string ppf3Empty = Ppf3Record(16, "", false);
    const struct {
        const char* what;
        std::function<std::size_t(std::size_t)> itemsOf; // items of a file of n records
        const char* format;
    } cases[] = {
        {"IPS",
         [&](std::size_t n) { return TIps::Parse("PATCH" + Repeated(ipsRun, n) + "EOF").Count(); },
         "an IPS"},
        {"PPF 1.0",
         [&](std::size_t n) { return TPpf::Parse(PpfHeader(0) + Repeated(ppfRun, n)).Count(); },
         "a PPF"},
        {"PPF 3.0",
         [&](std::size_t n) {
             return TPpf::Parse(Ppf3Header(false, false) + Repeated(ppf3Empty, n)).Count();
         },
         "a PPF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.itemsOf(1000), 1000u) << c.what;
        EXPECT_EQ(ErrorText([&] { c.itemsOf(1001); }),
                  std::string("The patch file holds more than 1000 items, more than ") + c.format +
                      " patch may have")
            << c.what;
    }
}

// The writers keep the same bound, counting records, so that every patch
// they write can be read back.
TEST(HostileItemCount, WritersKeepTheBoundReadersKeep) {
    using namespace test;
    const TMaxPatchItemsScope limit(10);
    TIps ips;
    ips.Items.assign(10, Plain(5, "x"));
    EXPECT_EQ(TIps::Parse(ips.Serialize()).Count(), 10u);
    ips.Items.push_back(Plain(5, "x"));
    EXPECT_EQ(ErrorText([&] { ips.Serialize(); }),
              "The patch would have 11 records; an IPS patch may have at most 10");
    TPpf ppf;
    ppf.Items = {Plain(0, std::string(255 * 9, 'p')), RunItem(5000, 0, 'r')};
    EXPECT_EQ(TPpf::Parse(ppf.Serialize("p.ppf")).Count(), 10u);
    ppf.Items[0] = Plain(0, std::string(255 * 9 + 1, 'p'));
    EXPECT_EQ(ErrorText([&] { ppf.Serialize("p.ppf"); }),
              "The patch would have 11 records; a PPF patch may have at most 10");
}

// The magic is checked before the rest of the file is read: a file of
// 4 GiB (sparse, so it takes no room) that is of another kind is refused as
// such at once, while one of the right kind is refused for its size.
TEST(HostilePatchFile, MagicIsCheckedBeforeTheFileIsRead) {
    test::TTempDir dir;
    const auto sparse = [&](const std::string& name, const std::string& start) {
        const fs::path file = dir.Write(name, start);
        fs::resize_file(file, kMaxFileSize + 1);
        return file;
    };
    EXPECT_EQ(ErrorOf([&] { TIps().LoadFromFile(sparse("a.ips", "PATCX")); }).Code(), 3);
    EXPECT_EQ(ErrorOf([&] { TPpf().LoadFromFile(sparse("a.ppf", "PPX10")); }).Code(), 3);
    EXPECT_EQ(ErrorOf([&] { TNinja().LoadFromFile(sparse("a.rup", "NINJ")); }).Code(), 3);
    const fs::path large = sparse("b.ips", "PATCH");
    EXPECT_EQ(test::ErrorText([&] { TIps().LoadFromFile(large); }), TooLargeText(large));
}

} // namespace
} // namespace tarnix
