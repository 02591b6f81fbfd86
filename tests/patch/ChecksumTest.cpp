// File digests: known vectors, agreement with one-shot digests across read
// piece boundaries, the 30 MiB sample rule, and the errors.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>

#include "DigestPipeline.h"
#include "PatchError.h"
#include "TempDir.h"
#include "TestSupport.h"
#include "unitChecksum.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string LowerHex(const unsigned char* bytes, std::size_t n) {
    std::string hex;
    char pair[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

std::string OneShot(std::string_view bytes, const EVP_MD* md) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr), 1);
    return LowerHex(digest, length);
}

// The digests computed in one call each over bytes held in memory.
TFileDigests DigestsOf(std::string_view bytes) {
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    const unsigned char crcBytes[] = {
        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    return {LowerHex(crcBytes, 4), OneShot(bytes, EVP_md5()), OneShot(bytes, EVP_sha1())};
}

// Bytes that differ from position to position, so that a stretch read from
// the wrong place gives different digests.
std::string Noise(std::size_t n, std::uint32_t seed) {
    std::string bytes(n, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct TVector {
    const char* Input;
    TFileDigests Expected;
};

TEST(Checksum, KnownVectorsInEveryLetterCase) {
    const TVector vectors[] = {
        {"",
         {"00000000", "d41d8cd98f00b204e9800998ecf8427e",
          "da39a3ee5e6b4b0d3255bfef95601890afd80709"}},
        {"abc",
         {"352441c2", "900150983cd24fb0d6963f7d28e17f72",
          "a9993e364706816aba3e25717850c26c9cd0d89d"}},
        // A CRC-32 with leading zero digits keeps all eight.
        {"ob",
         {"000065e3", "99faee4e1a331a7595932b7c18f9f5f6",
          "15cbe07988bca4ab7f9e7b80d73571a35c0e64e5"}},
    };
    test::TTempDir dir;
    for (const TVector& vector : vectors) {
        const fs::path file = dir.Write("file", vector.Input);
        EXPECT_EQ(GetFileDigests(file), vector.Expected) << vector.Input;
        EXPECT_EQ(FileCrc32Hex(file), Upper(vector.Expected.Crc32));
        EXPECT_EQ(FileMd5Hex(file), vector.Expected.Md5);
        EXPECT_EQ(FileSha1Hex(file), Upper(vector.Expected.Sha1));
    }
}

// Sizes around the 1 MiB pieces the file is read in, and several pieces.
TEST(Checksum, AgreesWithOneShotDigestsAcrossPieces) {
    const std::size_t sizes[] = {1, kMiB - 1, kMiB, kMiB + 1, 2 * kMiB, 9 * kMiB + 3};
    test::TTempDir dir;
    for (const std::size_t size : sizes) {
        const std::string bytes = Noise(size, static_cast<std::uint32_t>(size));
        const fs::path file = dir.Write("file", bytes);
        const TFileDigests expected = DigestsOf(bytes);
        EXPECT_EQ(GetFileDigests(file), expected) << size;
        EXPECT_EQ(FileCrc32Hex(file), Upper(expected.Crc32)) << size;
        EXPECT_EQ(FileMd5Hex(file), expected.Md5) << size;
        EXPECT_EQ(FileSha1Hex(file), Upper(expected.Sha1)) << size;
    }
}

class ChecksumSample : public ::testing::Test {
protected:
    // A file of head (20 MiB), middle and tail (10 MiB), with fixed noise in
    // head and tail.
    fs::path Make(const std::string& name, const std::string& middle) {
        std::string bytes = head_;
        bytes += middle;
        bytes += tail_;
        return dir_.Write(name, bytes);
    }

    const std::string head_ = Noise(20 * kMiB, 1);
    const std::string tail_ = Noise(10 * kMiB, 2);
    test::TTempDir dir_;
};

TEST_F(ChecksumSample, ThirtyMiBExactlyIsDigestedWhole) {
    const fs::path file = Make("whole", "");
    EXPECT_EQ(GetFileDigests(file), DigestsOf(head_ + tail_));
}

TEST_F(ChecksumSample, OneByteMoreGoesThroughTheSample) {
    const fs::path file = Make("sampled", "m");
    // The sample: first 20 MiB, last 10 MiB, then the size in decimal.
    const TFileDigests expected = DigestsOf(head_ + tail_ + "31457281");
    EXPECT_EQ(GetFileDigests(file), expected);
    // The single-digest operations always take the whole file.
    EXPECT_NE(FileMd5Hex(file), expected.Md5);
}

TEST_F(ChecksumSample, OnlyHeadTailAndSizeCount) {
    const TFileDigests base = GetFileDigests(Make("a", std::string(5000, 'a')));
    EXPECT_EQ(GetFileDigests(Make("b", std::string(5000, 'b'))), base);
    const TFileDigests longer = GetFileDigests(Make("c", std::string(5001, 'a')));
    EXPECT_NE(longer.Crc32, base.Crc32);
    EXPECT_NE(longer.Md5, base.Md5);
    EXPECT_NE(longer.Sha1, base.Sha1);
}

TEST(Checksum, UnreadableAndOversizedFilesAreRefusedNamingThem) {
    test::TTempDir dir;
    const fs::path big = dir / "big.iso";
    {
        std::FILE* file = std::fopen(big.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // Sparse: takes no room on disk, and the size check comes before any read.
    fs::resize_file(big, std::uint64_t{1} << 32);
    const fs::path cases[] = {dir / "missing.bin", dir.Path(), big};
    for (const fs::path& name : cases) {
        const std::string message = test::ErrorText([&] { GetFileDigests(name); });
        EXPECT_NE(message.find("\"" + name.string() + "\""), std::string::npos) << message;
    }
    EXPECT_EQ(test::ErrorText([&] { FileSha1Hex(dir / "missing.bin"); }),
              "Cannot open file \"" + (dir / "missing.bin").string() +
                  "\". No such file or directory");
}

// A file that shrinks while it is read, digested for all three digests or
// for one.
TEST(Checksum, FileEndingBeforeItsStretchesIsAnError) {
    test::TTempDir dir;
    const fs::path name = dir.Write("short.bin", Noise(3 * kMiB, 3));
    for (const unsigned kinds : {unsigned{kDigestAll}, unsigned{kDigestCrc32}}) {
        TFileStream file(name, TFileStream::TMode::Read);
        EXPECT_EQ(test::ErrorText([&] {
                      DigestSegments(file, {{0, 2 * kMiB, {}}, {2 * kMiB, 2 * kMiB, {}}}, kinds);
                  }),
                  "The file \"" + name.string() +
                      "\" changed its length while its digests were being computed");
    }
}

} // namespace
} // namespace tarnix
