/*
 * Creates a fresh Ed25519 key pair for each object and signs a file in place. Signing appends the
 * signature magic and an Ed25519 signature, where the signature covers the file's current bytes
 * followed by that magic. The raw public key is copied out once at construction so verifiers can
 * be given it. Each call to SignInPlace signs whatever the file holds at that moment, including
 * any trailer an earlier call added.
 */
#pragma once
// Signing with a key pair of the test's own, as the release tools sign with
// the maker's key: the file, the magic, and the Ed25519 signature of both.

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "ReleaseSignature.h"
#include "TempDir.h"

namespace tarnix::test {

class TTestSigningKey {
public:
    TTestSigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY* key = nullptr;
        if (context == nullptr || EVP_PKEY_keygen_init(context) <= 0 ||
            EVP_PKEY_keygen(context, &key) <= 0)
            throw std::runtime_error("no Ed25519 key pair");
        EVP_PKEY_CTX_free(context);
        key_.reset(key);
        // The length starts as the buffer's size, which is the most bytes the raw public key may
        // be written into.
        std::size_t length = publicKey_.size();
        EVP_PKEY_get_raw_public_key(key, publicKey_.data(), &length);
    }
    const TPublicKey& PublicKey() const { return publicKey_; }

    // Appends the trailer to `file`.
    void SignInPlace(const std::filesystem::path& file) const {
        // The signed bytes are the whole file followed by the magic, which is exactly what the
        // file will begin with once the signature is appended.
        const std::string signedPart = ReadFile(file) + std::string(kSignatureMagic);
        std::string signature(kSignatureSize, '\0');
        // This is both the room given to EVP_DigestSign and, on return, the number of signature
        // bytes it produced.
        std::size_t length = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool ok =
            EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_.get()) > 0 &&
            EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(signedPart.data()),
                           signedPart.size()) > 0;
        EVP_MD_CTX_free(context);
        if (!ok)
            throw std::runtime_error("signing failed");
        // The whole file is rewritten as file, magic and signature in one write.
        WriteFile(file, signedPart + signature);
    }

private:
    struct TKeyDeleter {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, TKeyDeleter> key_;
    TPublicKey publicKey_{};
};

} // namespace tarnix::test
