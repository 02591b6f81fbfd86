#include "ReleaseSignature.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "FileStream.h"
#include "PatchError.h"
#include "ReleaseKey.h"
#include "Signature.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

// A release is a program or a module; anything far larger is not one, and
// the one-shot Ed25519 check needs the whole file in memory.
constexpr std::uintmax_t kMaxSignedFile = std::uintmax_t{1} << 30;

const TPublicKey* scopeKey = nullptr;

std::optional<std::string> ReadWhole(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxSignedFile)
        return std::nullopt;
    try {
        std::string bytes = ReadWholeFile(file);
        // A file that grew or shrank meanwhile is not the file that was measured.
        if (bytes.size() != size)
            return std::nullopt;
        return bytes;
    } catch (const TPatchError&) {
        return std::nullopt;
    }
}

} // namespace

const TPublicKey& ReleasePublicKey() {
    return kReleasePublicKey;
}

bool IsSignedBy(const fs::path& file, const TPublicKey& key) {
    const std::optional<std::string> bytes = ReadWhole(file);
    if (!bytes || bytes->size() < kSignatureMagic.size() + kSignatureSize)
        return false;
    const std::string_view whole(*bytes);
    const std::size_t signatureAt = whole.size() - kSignatureSize;
    if (whole.substr(signatureAt - kSignatureMagic.size(), kSignatureMagic.size()) !=
        kSignatureMagic)
        return false;
    try {
        return IsEd25519Signature(whole.substr(0, signatureAt), whole.substr(signatureAt), key);
    } catch (const TPatchError&) {
        // Without the library nothing can be shown to be signed.
        return false;
    }
}

bool IsSignedRelease(const fs::path& file) {
    return IsSignedBy(file, scopeKey ? *scopeKey : ReleasePublicKey());
}

TReleaseKeyScope::TReleaseKeyScope(const TPublicKey& key) : key_(key), previous_(scopeKey) {
    scopeKey = &key_;
}

TReleaseKeyScope::~TReleaseKeyScope() {
    scopeKey = previous_;
}

} // namespace tarnix
