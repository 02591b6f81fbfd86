#pragma once
// Release signatures for tests of every layer: a fresh Ed25519 key pair, its
// private key as PEM for the signing tools, and signing a file in place with
// the trailer that IsSignedBy checks. Tests that include this link libcrypto.

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "ReleaseSignature.h"
#include "TempDir.h"

namespace tarnix::test {

class TSigningKey {
public:
    TSigningKey() : key_(Generate(), EVP_PKEY_free) {
        std::size_t size = Public.size();
        if (EVP_PKEY_get_raw_public_key(key_.get(), Public.data(), &size) != 1)
            throw std::runtime_error("no public key");
    }

    TPublicKey Public{};

    // The private key in PKCS#8 PEM, as "openssl genpkey" writes it.
    std::string PrivatePem() const {
        const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr,
                                             nullptr) != 1)
            throw std::runtime_error("cannot write the private key");
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        return std::string(data, static_cast<std::size_t>(size));
    }

    // The Ed25519 signature of `message`.
    std::string Sign(std::string_view message) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              EVP_MD_CTX_free);
        std::string signature(kSignatureSize, '\0');
        std::size_t size = signature.size();
        if (!context ||
            EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(message.data()),
                           message.size()) != 1 ||
            size != kSignatureSize)
            throw std::runtime_error("cannot sign");
        return signature;
    }

    // Appends the magic and the signature of everything before the signature.
    void SignFileInPlace(const std::filesystem::path& file) const {
        const std::string signedPart = ReadFile(file) + std::string(kSignatureMagic);
        WriteFile(file, signedPart + Sign(signedPart));
    }

private:
    static EVP_PKEY* Generate() {
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        if (key == nullptr)
            throw std::runtime_error("cannot make a key pair");
        return key;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

} // namespace tarnix::test
