// Real PPF patches applied to zero-filled images must give what a long-standing
// PPF applier gives (tests/data/ppf/expected.json).

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// The folder holding the PPF files and expected.json, under the data root that the build passes as
// TARNIX_TEST_DATA.
const fs::path kData = fs::path(TARNIX_TEST_DATA) / "ppf";

// The value of `field` in the entry `name` of expected.json, without quotes.
std::string ExpectedField(const std::string& name, const std::string& field) {
    // Read on the first call only and kept for every later fixture.
    static const std::string json = test::ReadFile(kData / "expected.json");
    // Uses plain text search, not JSON parsing. It finds the quoted entry name, then the first
    // quoted field name after it, which must come before the entry's first closing brace.
    const std::size_t entry = json.find("\"" + name + "\"");
    if (entry == std::string::npos)
        throw std::runtime_error(name + " is missing from expected.json");
    const std::size_t key = json.find("\"" + field + "\"", entry);
    // The first '}' after the entry bounds the search, so a field of a later entry is never taken.
    // This works only while entries hold no nested objects.
    const std::size_t close = json.find('}', entry);
    if (key == std::string::npos || key > close)
        throw std::runtime_error(field + " is missing for " + name);
    const std::size_t colon = json.find(':', key);
    // Skips blanks and an opening quote after the colon, then stops at a quote, comma, line end or
    // brace. So both a bare number and a quoted hex string come back without quotes.
    const std::size_t first = json.find_first_not_of(" \"", colon + 1);
    const std::size_t last = json.find_first_of("\",\n}", first);
    return json.substr(first, last - first);
}

// Streams the file through OpenSSL's SHA-1 in 1 MiB reads, so large images are never held whole.
// It returns lower-case hex to match expected.json.
std::string Sha1OfFile(const fs::path& name) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    EXPECT_EQ(EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr), 1);
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(name.c_str(), "rb"),
                                                                  &std::fclose);
    if (!file)
        throw std::runtime_error("cannot open " + name.string());
    std::vector<unsigned char> buffer(1 << 20);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        EXPECT_EQ(EVP_DigestUpdate(context.get(), buffer.data(), got), 1);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EXPECT_EQ(EVP_DigestFinal_ex(context.get(), digest, &length), 1);
    std::string hex;
    constexpr const char* kDigits = "0123456789abcdef";
    // Each digest byte becomes two digits, high half first: the byte 0x3F gives "3f".
    for (unsigned i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

// One real patch file and what loading it must show: its count of items, its TargetSize and the
// size of its check block.
struct TFixture {
    const char* name;
    // What reading the file must show of its layout.
    std::size_t items;
    std::int32_t targetSize;
    std::size_t checkBlockSize;
};

void PrintTo(const TFixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

// Parameter names may hold only letters, digits and underscores, so "SCES_014.31.PPF" becomes
// "SCES_014_31_PPF".
std::string FixtureTestName(const ::testing::TestParamInfo<TFixture>& fixture) {
    std::string name = fixture.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class PpfFixtureTest : public ::testing::TestWithParam<TFixture> {};

TEST_P(PpfFixtureTest, AppliedToZeroImageGivesReferenceResult) {
    const TFixture& fixture = GetParam();
    TTempDir dir;
    const fs::path image = dir / "image.bin";
    // Created empty so that resize_file extends it with zero bytes.
    test::WriteFile(image, "");
    // Sparse, so that even the large images cost little disk.
    fs::resize_file(image, std::stoull(ExpectedField(fixture.name, "image_size")));

    TPpf ppf;
    ppf.LoadFromFile(kData / fixture.name);
    EXPECT_EQ(ppf.Count(), fixture.items);
    EXPECT_EQ(ppf.TargetSize, fixture.targetSize);
    EXPECT_EQ(ppf.CheckBlock.size(), fixture.checkBlockSize);
    // Applied with an empty log path. Afterwards the file's size and SHA-1 must match the
    // expected.json entry.
    ppf.ApplyTo(image, {});

    EXPECT_EQ(fs::file_size(image), std::stoull(ExpectedField(fixture.name, "size_after")));
    EXPECT_EQ(Sha1OfFile(image), ExpectedField(fixture.name, "sha1_after"));
}

INSTANTIATE_TEST_SUITE_P(RealPatches, PpfFixtureTest,
                         ::testing::Values(TFixture{"SCES_014.31.PPF", 105, 0, 0},
                                           TFixture{"SLES_019.43.PPF", 1907, 251353536, 1024},
                                           TFixture{"SCES_028.35_REV_0.PPF", 30, 0, 1024},
                                           TFixture{"SLES1979.02_PROTOTYPE.PPF", 11, 0, 0},
                                           TFixture{"SLES_023.29.PPF", 33, 0, 1024}),
                         FixtureTestName);

// The same object is loaded three times, and each load replaces the description, including back to
// empty.
TEST(PpfFixture, DescriptionsReadTrimmed) {
    TPpf ppf;
    ppf.LoadFromFile(kData / "SLES_019.43.PPF");
    // The field holds a zero byte and blanks after the text.
    EXPECT_EQ(ppf.Description, "Radikal Biker (Pal/Multi) - Crack by B.A.D");
    ppf.LoadFromFile(kData / "SCES_028.35_REV_0.PPF");
    EXPECT_EQ(ppf.Description, "");
    ppf.LoadFromFile(kData / "SLES_023.29.PPF");
    EXPECT_EQ(ppf.Description, "Galerians (France) (Disc 1) [LibCrypt Crack]");
}

} // namespace
} // namespace tarnix
