#include "ReleaseSignature.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "ReleaseKey.h"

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
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    // A file that grew meanwhile is not the file that was measured.
    if (in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return bytes;
}

bool VerifyEd25519(std::string_view message, std::string_view signature, const TPublicKey& key) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    if (!pkey || !context)
        return false;
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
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
    return VerifyEd25519(whole.substr(0, signatureAt), whole.substr(signatureAt), key);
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
