// The format table and the one round trip over it: for every row, create
// from (a, b) twice and get identical bytes, pick the class back from the
// patch's name, apply to a copy of a and get b.

#include <gtest/gtest.h>

#include <cctype>

#include "ChangedFiles.h"
#include "TempDir.h"
#include "TestSupport.h"
#include "unitFormats.h"
#include "unitIPS.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;
using test::ReadFile;

// The settings keep a format as its index, so the rows must stay as they are.
TEST(FormatTable, RowsInTheOrderTheSettingsKeep) {
    const struct {
        const char* text;
        const char* extension;
        bool runs;
    } expected[] = {
        {"IPS", ".ips", true},
        {"PPF", ".ppf", true},
        {"Ninja - Binary", ".rup", false},
        {"Ninja - Binary (GZip)", ".rup", false},
        {"Ninja - Text", ".rup", false},
        {"Ninja - Text (GZip)", ".rup", false},
    };
    ASSERT_EQ(kFormatCount, 6);
    for (int i = 0; i < kFormatCount; ++i) {
        EXPECT_STREQ(kFormats[i].Text, expected[i].text);
        EXPECT_STREQ(kFormats[i].Extension, expected[i].extension);
        EXPECT_EQ(kFormats[i].HasRuns, expected[i].runs);
        EXPECT_EQ(FormatAt(i), &kFormats[i]);
    }
    EXPECT_EQ(kFormats[0].SizeLimit, 0xFFFFFFu);
    EXPECT_EQ(FormatAt(-1), nullptr);
    EXPECT_EQ(FormatAt(6), nullptr);
}

TEST(FormatTable, PatchNameExtensionPicksTheClass) {
    const struct {
        const char* name;
        std::optional<TPatchKind> kind;
    } cases[] = {
        {"x.IPS", TPatchKind::Ips},   {"/p/x.ppf", TPatchKind::Ppf},
        {"x.Rup", TPatchKind::Ninja}, {"d/.rup", TPatchKind::Ninja},
        {"x.ips.bak", std::nullopt},  {"x", std::nullopt},
        {"x.", std::nullopt},         {"", std::nullopt},
        {"my.ips/x", std::nullopt},   {"x.ip", std::nullopt},
        {"x.ipss", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOfPatchName(c.name), c.kind) << c.name;
}

struct TRoundTripCase {
    int format;
    bool rle;
};

void PrintTo(const TRoundTripCase& c, std::ostream* out) {
    *out << kFormats[c.format].Text << (c.rle ? ", runs on" : ", runs off");
}

std::string CaseName(const ::testing::TestParamInfo<TRoundTripCase>& info) {
    std::string name;
    for (const char* c = kFormats[info.param.format].Text; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name + (info.param.rle ? "RunsOn" : "RunsOff");
}

std::vector<TRoundTripCase> AllCases() {
    std::vector<TRoundTripCase> cases;
    for (int format = 0; format < kFormatCount; ++format)
        for (const bool rle : {true, false})
            cases.push_back({format, rle});
    return cases;
}

class FormatRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {
protected:
    const TPatchFormatInfo& Format() const { return kFormats[GetParam().format]; }

    // Creates the patch from a to b in the folder `folder` (PPF patches carry
    // their file's name, so every patch here has the same one), applies it to
    // a copy of a, and checks that the copy is b.
    fs::path RoundTrip(const std::string& a, const std::string& b, const std::string& folder) {
        const fs::path unpatched = dir_.Write("a.bin", a);
        const fs::path patched = dir_.Write("b.bin", b);
        fs::create_directory(dir_ / folder);
        const fs::path patch = dir_ / folder / (std::string("patch") + Format().Extension);
        CompareAndSave(Format(), unpatched, patched, patch, GetParam().rle);
        const std::optional<TPatchKind> kind = FormatOfPatchName(patch);
        EXPECT_EQ(kind, Format().Kind);
        const fs::path target = dir_.Write("target.bin", a);
        LoadAndApply(Format().Kind, patch, target, dir_ / "target.log");
        EXPECT_TRUE(ReadFile(target) == b);
        EXPECT_EQ(ReadFile(dir_ / "target.log").rfind("Tarnix Log File\r\n", 0), 0u);
        return patch;
    }

    test::TTempDir dir_;
};

TEST_P(FormatRoundTrip, CreateTwiceThenApplyGivesThePatchedFile) {
    const std::string a = test::UnpatchedSample();
    const std::string b = test::PatchedSample(a);
    const fs::path first = RoundTrip(a, b, "first");
    const fs::path second = RoundTrip(a, b, "second");
    EXPECT_TRUE(ReadFile(first) == ReadFile(second));
}

// The comparison starts such a change one byte early, so even the formats
// that can't start a record at kEofOffset carry it.
TEST_P(FormatRoundTrip, ChangeAtTheEofOffsetRoundTrips) {
    const std::string a(kEofOffset + 16, '\x11');
    std::string b = a;
    b[kEofOffset] = '\x22';
    b[kEofOffset + 1] = '\x22';
    RoundTrip(a, b, "eof");
}

TEST_P(FormatRoundTrip, IdenticalFilesGiveMessage14AndNoFile) {
    const fs::path a = dir_.Write("a.bin", "same");
    const fs::path b = dir_.Write("b.bin", "same");
    const fs::path patch = dir_ / "p";
    EXPECT_EQ(ErrorOf([&] { CompareAndSave(Format(), a, b, patch, GetParam().rle); }).Code(), 14);
    EXPECT_FALSE(fs::exists(patch));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FormatRoundTrip, ::testing::ValuesIn(AllCases()), CaseName);

// Runs make IPS and PPF patches smaller; the other formats have none, so the
// option changes nothing there.
TEST(FormatTable, RunOptionMattersOnlyWhereTheFormatHasRuns) {
    test::TTempDir dir;
    const std::string a = test::UnpatchedSample();
    const fs::path unpatched = dir.Write("a.bin", a);
    const fs::path patched = dir.Write("b.bin", test::PatchedSample(a));
    for (const TPatchFormatInfo& format : kFormats) {
        CompareAndSave(format, unpatched, patched, dir / "on", true);
        CompareAndSave(format, unpatched, patched, dir / "off", false);
        if (format.HasRuns)
            EXPECT_LT(fs::file_size(dir / "on") + 20000, fs::file_size(dir / "off")) << format.Text;
        else
            EXPECT_TRUE(ReadFile(dir / "on") == ReadFile(dir / "off")) << format.Text;
    }
}

// Only IPS has a limit of its own, checked before the files are compared (the
// patched file is not even opened).
TEST(FormatTable, SizeLimitComesBeforeTheComparison) {
    test::TTempDir dir;
    const fs::path big = dir / "big.bin";
    test::WriteFile(big, "");
    fs::resize_file(big, kIpsSizeLimit + 1);
    const fs::path changed = dir / "changed.bin";
    fs::copy_file(big, changed);
    {
        std::FILE* file = std::fopen(changed.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fputc('x', file);
        std::fclose(file);
    }
    for (const TPatchFormatInfo& format : kFormats) {
        const fs::path output = dir / "p";
        fs::remove(output);
        if (format.SizeLimit > kIpsSizeLimit) {
            CompareAndSave(format, big, changed, output, true);
            EXPECT_TRUE(fs::exists(output)) << format.Text;
            continue;
        }
        const TPatchError error =
            ErrorOf([&] { CompareAndSave(format, big, dir / "missing", output, true); });
        EXPECT_EQ(error.Code(), 12) << format.Text;
        EXPECT_EQ(std::string(error.what()), "The original file '" + big.string() +
                                                 "' is too large please use another patch format.");
        EXPECT_FALSE(fs::exists(output));
    }
}

// IPS and PPF patches are written as the comparison goes, never held as
// items; the bytes are those of the items written afterwards, to a file or
// kept in memory. The sample's thousands of one-byte records make a file
// that the writer hands on in more than one piece, with a record across them.
TEST(SaveComparison, WritesWhatTheComparedItemsWouldWrite) {
    test::TTempDir dir;
    const std::string a = test::UnpatchedSample();
    const fs::path unpatched = dir.Write("a.bin", a);
    const fs::path patched = dir.Write("b.bin", test::PatchedSample(a));
    fs::create_directory(dir / "items");
    for (const bool rle : {true, false}) {
        TIps ips;
        ips.Compare(unpatched, patched, rle);
        ips.SaveToFile(dir / "items.ips");
        TIps::SaveComparison(unpatched, patched, dir / "p.ips", rle);
        EXPECT_TRUE(ReadFile(dir / "p.ips") == ReadFile(dir / "items.ips")) << rle;
        EXPECT_TRUE(ReadFile(dir / "p.ips") == ips.Serialize()) << rle;
        EXPECT_GT(ReadFile(dir / "p.ips").size(), 1u << 16);
        TPpf ppf;
        ppf.Compare(unpatched, patched, rle);
        // The description is the file's name, so both go by the same one.
        ppf.SaveToFile(dir / "items" / "p.ppf");
        TPpf::SaveComparison(unpatched, patched, dir / "p.ppf", rle);
        EXPECT_TRUE(ReadFile(dir / "p.ppf") == ReadFile(dir / "items" / "p.ppf")) << rle;
        EXPECT_TRUE(ReadFile(dir / "p.ppf") == ppf.Serialize(dir / "p.ppf")) << rle;
    }
}

// A patch refused at the end of the comparison (too many records, or none)
// leaves the output as it was and nothing else beside it.
TEST(SaveComparison, RefusedPatchLeavesTheOldOutput) {
    test::TTempDir dir;
    const std::string a = test::UnpatchedSample();
    const fs::path unpatched = dir.Write("a.bin", a);
    const fs::path patched = dir.Write("b.bin", test::PatchedSample(a));
    const fs::path output = dir.Write("out.ips", "old");
    {
        const test::TMaxPatchItemsScope limit(3);
        const std::string text =
            test::ErrorText([&] { TIps::SaveComparison(unpatched, patched, output, true); });
        EXPECT_EQ(text.rfind("The patch would have ", 0), 0u) << text;
        EXPECT_NE(text.find("; an IPS patch may have at most 3"), std::string::npos) << text;
    }
    EXPECT_EQ(ErrorOf([&] { TPpf::SaveComparison(unpatched, unpatched, output, true); }).Code(),
              14);
    EXPECT_EQ(ReadFile(output), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

} // namespace
} // namespace tarnix
