// The release signature: a trailer of magic and Ed25519 signature that only
// the key's owner can make, checked over every byte before it.

#include <gtest/gtest.h>

#include <openssl/pem.h>

#include <cstdio>

#include "Process.h"
#include "ReleaseSignature.h"
#include "SigningSupport.h"
#include "TempDir.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// The s suffix keeps the bytes after the embedded zero in the string's size. Splitting "\x7f" from
// "ELF" ends the escape there, since E and F would otherwise be read as more hex digits.
const std::string kProgram = "\x7f"
                             "ELF program bytes\n\0 with a zero"s;

// Members are built in declaration order, so dir exists before file is written into it; each test
// gets a new key pair and an unsigned file.
struct TSignedFixture : ::testing::Test {
    test::TTempDir dir;
    test::TSigningKey key;
    fs::path file = dir.Write("upd-tarnix", kProgram);
};

TEST_F(TSignedFixture, ASignedFileVerifiesWithItsKeyOnly) {
    // A file holding only the program bytes, with no trailer, does not verify.
    EXPECT_FALSE(IsSignedBy(file, key.Public)) << "before signing";
    key.SignFileInPlace(file);
    EXPECT_TRUE(IsSignedBy(file, key.Public));
    // Both a newly generated key and the built-in release key are rejected: the check holds only
    // for the key that signed.
    EXPECT_FALSE(IsSignedBy(file, test::TSigningKey().Public));
    EXPECT_FALSE(IsSignedBy(file, ReleasePublicKey()));
    const std::string bytes = test::ReadFile(file);
    // The trailer is 16 bytes of magic plus a 64-byte Ed25519 signature, 80 bytes in all, appended
    // after the unchanged program.
    EXPECT_EQ(bytes.size(), kProgram.size() + 16 + 64);
    EXPECT_EQ(bytes.substr(0, kProgram.size()), kProgram) << "the program's bytes stay first";
    EXPECT_EQ(bytes.substr(kProgram.size(), 16), "TARNIX-SIGNED-1\n");
}

// Any change to a signed file, in the program, the magic or the signature,
// or around the trailer, makes it unsigned.
struct TDamage {
    const char* Name;
    // Changes the signed bytes in memory; the test writes them back before checking.
    void (*Apply)(std::string& bytes);
};

void PrintTo(const TDamage& damage, std::ostream* out) {
    *out << damage.Name;
}

// Joins the signing fixture with a TDamage parameter, so every damage starts from a freshly signed
// file.
struct TDamagedFile : TSignedFixture, ::testing::WithParamInterface<TDamage> {};

TEST_P(TDamagedFile, IsNotSigned) {
    key.SignFileInPlace(file);
    std::string bytes = test::ReadFile(file);
    GetParam().Apply(bytes);
    test::WriteFile(file, bytes);
    EXPECT_FALSE(IsSignedBy(file, key.Public));
}

// With the 80-byte trailer, b.size() - 80 is the first byte of the magic and b.size() - 1 the last
// byte of the signature. TrailerOnly leaves exactly 80 bytes with no program in front,
// ShorterThanATrailer leaves 79, and Empty leaves 0.
INSTANTIATE_TEST_SUITE_P(
    ReleaseSignature, TDamagedFile,
    ::testing::Values(TDamage{"ProgramByte", [](std::string& b) { b[3] ^= 1; }},
                      TDamage{"MagicByte", [](std::string& b) { b[b.size() - 80] ^= 1; }},
                      TDamage{"SignatureByte", [](std::string& b) { b[b.size() - 1] ^= 0x40; }},
                      TDamage{"LastByteCut", [](std::string& b) { b.pop_back(); }},
                      TDamage{"ByteAppended", [](std::string& b) { b.push_back('\0'); }},
                      TDamage{"ProgramGrown", [](std::string& b) { b.insert(0, "x"); }},
                      TDamage{"ProgramCut", [](std::string& b) { b.erase(0, 1); }},
                      TDamage{"TrailerOnly", [](std::string& b) { b.erase(0, b.size() - 80); }},
                      TDamage{"ShorterThanATrailer",
                              [](std::string& b) { b.erase(0, b.size() - 79); }},
                      TDamage{"Empty", [](std::string& b) { b.clear(); }}));

TEST_F(TSignedFixture, WhatIsNoFileIsNotSigned) {
    // A missing path, a folder and an empty path all return false; none of them may end the test
    // with an exception.
    EXPECT_FALSE(IsSignedBy(dir / "missing", key.Public));
    EXPECT_FALSE(IsSignedBy(dir.Path(), key.Public));
    EXPECT_FALSE(IsSignedBy("", key.Public));
}

TEST_F(TSignedFixture, TheScopesKeyStandsInForTheReleaseKeyWhileItLives) {
    key.SignFileInPlace(file);
    // Outside any scope the built-in key is in force, and it did not sign this file.
    EXPECT_FALSE(IsSignedRelease(file));
    {
        // While this scope lives, IsSignedRelease checks against the test key.
        const TReleaseKeyScope scope(key.Public);
        EXPECT_TRUE(IsSignedRelease(file));
        {
            // An inner scope takes over from the outer one; it holds a different key, so the check
            // fails.
            const TReleaseKeyScope inner(test::TSigningKey().Public);
            EXPECT_FALSE(IsSignedRelease(file));
        }
        // When the inner scope ends, the key it replaced comes back rather than the built-in one.
        EXPECT_TRUE(IsSignedRelease(file)) << "the outer scope's key is back";
    }
    EXPECT_FALSE(IsSignedRelease(file));
}

// The built-in key is the one in the PEM file the build was configured with.
TEST(ReleaseSignature, TheBuiltInKeyIsTheConfiguredPublicKey) {
    FILE* pem = std::fopen(TARNIX_RELEASE_PUBLIC_KEY_FILE, "r");
    ASSERT_NE(pem, nullptr);
    // Reads the configured PEM public key with OpenSSL; both ASSERTs stop the test before a null
    // pointer is used.
    EVP_PKEY* key = PEM_read_PUBKEY(pem, nullptr, nullptr, nullptr);
    std::fclose(pem);
    ASSERT_NE(key, nullptr);
    TPublicKey bytes{};
    // size goes in as the buffer's capacity and comes back as the key's real length, which must be
    // the 32 bytes of an Ed25519 key.
    std::size_t size = bytes.size();
    EXPECT_EQ(EVP_PKEY_get_raw_public_key(key, bytes.data(), &size), 1);
    EVP_PKEY_free(key);
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(bytes, ReleasePublicKey());
}

// The signing command makes the trailer that the program checks, keeps the
// file's mode, and refuses a file that is signed already.
TEST_F(TSignedFixture, TheSigningCommandSignsInPlace) {
    // Only the private key goes to the command; the test then checks its output against the
    // fixture's public half.
    const fs::path pem = dir.Write("release.key.pem", key.PrivatePem());
    // A non-default mode, owner read, write and execute only, shows whether signing keeps the
    // file's permissions.
    fs::permissions(file, fs::perms::owner_all);
    ASSERT_EQ(RunProgramAndWait("sh", {TARNIX_SIGN_RELEASE, pem.string(), file.string()}), 0);
    EXPECT_TRUE(IsSignedBy(file, key.Public));
    EXPECT_EQ(test::ReadFile(file).substr(0, kProgram.size()), kProgram);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
    const std::string once = test::ReadFile(file);
    // Signing again must fail and leave the file byte for byte as after the first run.
    EXPECT_NE(RunProgramAndWait("sh", {TARNIX_SIGN_RELEASE, pem.string(), file.string()}), 0);
    EXPECT_EQ(test::ReadFile(file), once);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".signing."), std::string::npos)
            << "no work file is left: " << entry.path();
}

TEST_F(TSignedFixture, TheSigningCommandRefusesAKeyThatIsNotEd25519) {
    const fs::path notAKey = dir.Write("other.pem", "not a key\n");
    // A PEM file that holds no key makes the command fail and leaves the program bytes unchanged,
    // with no trailer added.
    EXPECT_NE(RunProgramAndWait("sh", {TARNIX_SIGN_RELEASE, notAKey.string(), file.string()}), 0);
    EXPECT_EQ(test::ReadFile(file), kProgram);
}

} // namespace
} // namespace tarnix
