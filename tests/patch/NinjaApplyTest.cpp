// The digest check before a NINJA patch is applied: one stored digest that
// equals the target's and is not a placeholder lets the items through;
// otherwise code 10, and the target and the log stay untouched.

#include <gtest/gtest.h>

#include <array>

#include "NinjaSamples.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;

// Standard CRC-32 from zlib's crc32_z, starting from 0.
std::uint32_t Crc32Of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Least significant byte first: 0x12345678 gives the bytes 78 56 34 12.
std::string LittleEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// `bytes` with four bytes appended that make its CRC-32 `wanted`. The CRC of
// the result is affine in the appended bits, so a linear system over GF(2)
// gives them.
std::string WithCrc32(const std::string& bytes, std::uint32_t wanted) {
    const auto crcWith = [&](std::uint32_t x) { return Crc32Of(bytes + LittleEndian(x)); };
    // base is the CRC with four zero bytes appended; any other appended value gives base XOR the
    // effects of its set bits.
    const std::uint32_t base = crcWith(0);
    std::array<std::uint32_t, 32> basis{}, makers{};
    // Gaussian elimination over GF(2). Each bit's effect is reduced by its highest set bit against
    // the basis, and makers records which appended bits produce each basis vector. An effect that
    // reduces to zero adds nothing.
    for (int bit = 0; bit < 32; ++bit) {
        std::uint32_t effect = crcWith(1u << bit) ^ base;
        std::uint32_t maker = 1u << bit;
        for (int top = 31; top >= 0 && effect != 0; --top) {
            if (!(effect >> top & 1))
                continue;
            if (basis[top] == 0) {
                basis[top] = effect;
                makers[top] = maker;
                break;
            }
            effect ^= basis[top];
            maker ^= makers[top];
        }
    }
    // rest is the change still needed. For each basis vector whose top bit is set in rest, that
    // vector is XORed out and its maker is added to x. The last assertion of the apply test checks
    // the result for 0x7FFFFFFF.
    std::uint32_t rest = wanted ^ base;
    std::uint32_t x = 0;
    for (int top = 31; top >= 0; --top) {
        if (rest >> top & 1) {
            rest ^= basis[top];
            x ^= makers[top];
        }
    }
    return bytes + LittleEndian(x);
}

// Passes says whether ApplyTo must succeed, or must fail with code 10.
struct TCheckCase {
    const char* What;
    std::string Target;
    TFileDigests Stored; // "=" stands for the target's own digest
    bool Passes;
};

const std::string kTarget = "the file to patch";
// Each wrong value has the length of a CRC-32, MD5 or SHA-1 in hexadecimal, but does not match the
// target.
const std::string kWrongCrc = "deadbeef";
const std::string kWrongMd5(32, 'e');
const std::string kWrongSha1(40, 'f');

TEST(NinjaApply, OneVouchingDigestIsEnoughAndPlaceholdersNeverVouch) {
    // Placeholders are tried in both letter cases. The empty-file case relies on the CRC-32 of no
    // bytes being 00000000.
    const std::vector<TCheckCase> cases = {
        {"all three", kTarget, {"=", "=", "="}, true},
        {"CRC-32 alone", kTarget, {"=", kWrongMd5, kWrongSha1}, true},
        {"MD5 alone", kTarget, {kWrongCrc, "=", kWrongSha1}, true},
        {"SHA-1 alone", kTarget, {kWrongCrc, kWrongMd5, "="}, true},
        {"none", kTarget, {kWrongCrc, kWrongMd5, kWrongSha1}, false},
        {"all empty", kTarget, {"", "", ""}, false},
        {"CRC-32 placeholder, MD5 vouches", kTarget, {"7fffffff", "=", kWrongSha1}, true},
        {"all placeholders",
         kTarget,
         {"7FFFFFFF", "0000000000000000", "00000000000000000000"},
         false},
        // The placeholders don't count even when the target's CRC-32 is one.
        {"CRC-32 00000000 of an empty file", "", {"00000000", kWrongMd5, kWrongSha1}, false},
        {"CRC-32 7fffffff",
         WithCrc32(kTarget, 0x7FFFFFFF),
         {"7FFFFFFF", kWrongMd5, kWrongSha1},
         false},
        {"CRC-32 7fffffff, SHA-1 vouches",
         WithCrc32(kTarget, 0x7FFFFFFF),
         {"7fffffff", kWrongMd5, "="},
         true},
    };
    // One directory serves every case. The target is rewritten and the log removed each time, so a
    // log left by a passing case cannot hide a failing one.
    test::TTempDir dir;
    for (const TCheckCase& c : cases) {
        const fs::path target = dir.Write("target.bin", c.Target);
        const fs::path log = dir / "target.log";
        fs::remove(log);
        // Digests read from the file as it was just written; a stored "=" is replaced by these.
        const TFileDigests actual = GetFileDigests(target);
        const auto pick = [](const std::string& stored, const std::string& own) {
            return stored == "=" ? own : stored;
        };
        TNinja patch;
        patch.SetDigests({pick(c.Stored.Crc32, actual.Crc32), pick(c.Stored.Md5, actual.Md5),
                          pick(c.Stored.Sha1, actual.Sha1)});
        // One plain item writes "#" at offset 0. "the file to patch" becomes "#he file to patch",
        // and the empty target becomes "#", hence the substr(0) for it.
        patch.Items = {{0, 1, "#", false}};
        if (c.Passes) {
            patch.ApplyTo(target, log);
            EXPECT_EQ(test::ReadFile(target), "#" + c.Target.substr(c.Target.empty() ? 0 : 1))
                << c.What;
            EXPECT_TRUE(fs::exists(log)) << c.What;
        } else {
            // The target and log must be unchanged after code 10, so the digest check runs before
            // anything is written.
            EXPECT_EQ(ErrorOf([&] { patch.ApplyTo(target, log); }).Code(), 10) << c.What;
            EXPECT_EQ(test::ReadFile(target), c.Target) << c.What;
            EXPECT_FALSE(fs::exists(log)) << c.What;
        }
    }
    // Guards the forged target: if its CRC-32 were not 0x7FFFFFFF, the placeholder cases would
    // test nothing.
    ASSERT_EQ(Crc32Of(cases[9].Target), 0x7FFFFFFFu);
}

// The digests are given in upper case. After ApplyTo the patch's fields equal the lower-case
// digests of "abc", so the digests are lowered in place and then match.
TEST(NinjaApply, StoredDigestsAreLowerCasedAndCompared) {
    test::TTempDir dir;
    const fs::path target = dir.Write("target.bin", "abc");
    TNinja patch;
    patch.SetDigests({"352441C2", "900150983CD24FB0D6963F7D28E17F72", kWrongSha1});
    patch.ApplyTo(target, {});
    EXPECT_EQ(patch.Crc32, test::kAbcDigests.Crc32);
    EXPECT_EQ(patch.Md5, test::kAbcDigests.Md5);
}

TEST(NinjaApply, MissingTargetIsTheFileLayersOpenError) {
    test::TTempDir dir;
    TNinja patch = test::AbcPatch({{0, 1, "x", false}});
    const std::string message = ErrorOf([&] { patch.ApplyTo(dir / "missing.bin", {}); }).what();
    // rfind(..., 0) == 0 is a prefix test: only the start of the message is fixed.
    EXPECT_EQ(message.rfind("Cannot open file \"" + (dir / "missing.bin").string() + "\"", 0), 0u)
        << message;
}

} // namespace
} // namespace tarnix
