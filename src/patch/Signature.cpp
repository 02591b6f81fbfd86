/*
 * Checks an Ed25519 signature through the digest library's call table. It builds a raw public key
 * and a verify context, each released by the library's own free call on return, then runs a
 * one-shot verify; failing to build or initialise either gives false.
 */
#include "Signature.h"

#include <memory>

#include "DigestLibrary.h"

namespace tarnix {

bool IsEd25519Signature(std::string_view message, std::string_view signature,
                        const TEd25519Key& key) {
    const TDigestCalls& calls = DigestCalls();
    const std::unique_ptr<EVP_PKEY, decltype(calls.KeyFree)> pkey(
        calls.NewRawPublicKey(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), calls.KeyFree);
    const std::unique_ptr<EVP_MD_CTX, decltype(calls.MdCtxFree)> context(calls.MdCtxNew(),
                                                                         calls.MdCtxFree);
    if (!pkey || !context)
        return false;
    if (calls.VerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Only a result of 1 counts as a match.
    return calls.Verify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                        signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                        message.size()) == 1;
}

} // namespace tarnix
