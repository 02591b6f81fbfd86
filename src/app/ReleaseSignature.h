#pragma once
// The release signature: a released program (and its window module) carries
// an Ed25519 signature by the maker's release key as a trailer, so that a
// downloaded file is started only when it is the maker's.
//
// Layout of a signed file:
//   bytes 0 .. n-1        the file as built
//   16 bytes              kSignatureMagic
//   64 bytes              Ed25519 signature of the n + 16 bytes before it
// The trailer stays on the file when it is installed and run: the loader of
// programs and modules ignores bytes past the image.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tarnix {

inline constexpr std::string_view kSignatureMagic = "TARNIX-SIGNED-1\n";
static_assert(kSignatureMagic.size() == 16);
inline constexpr std::size_t kSignatureSize = 64;

using TPublicKey = std::array<unsigned char, 32>;

// The release key built into the program.
const TPublicKey& ReleasePublicKey();

// True when `file` ends in a trailer whose signature `key` verifies; false on
// any read error, a missing or damaged trailer or a wrong signature.
bool IsSignedBy(const std::filesystem::path& file, const TPublicKey& key);

// IsSignedBy with the release key, or with the key of a live TReleaseKeyScope.
bool IsSignedRelease(const std::filesystem::path& file);

// While alive, IsSignedRelease checks against `key` instead of the release
// key, so that tests can sign with a key of their own. Scopes nest.
class TReleaseKeyScope {
public:
    explicit TReleaseKeyScope(const TPublicKey& key);
    ~TReleaseKeyScope();
    TReleaseKeyScope(const TReleaseKeyScope&) = delete;
    TReleaseKeyScope& operator=(const TReleaseKeyScope&) = delete;

private:
    TPublicKey key_;
    const TPublicKey* previous_;
};

} // namespace tarnix
