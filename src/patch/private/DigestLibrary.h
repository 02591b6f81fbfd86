#pragma once
// The calls of the digest library (libcrypto), looked up when the first
// digest is made or the first signature checked. Linked in the usual way, the library would be
// loaded and relocated at every start of the program, which costs a short apply or create more than
// its own work, and most runs make no digest at all. One implementation per host, in a file of its
// own.

#include <openssl/evp.h>

namespace tarnix {

struct TDigestCalls {
    decltype(&EVP_MD_CTX_new) MdCtxNew;
    decltype(&EVP_MD_CTX_free) MdCtxFree;
    decltype(&EVP_DigestInit_ex) DigestInit;
    decltype(&EVP_DigestUpdate) DigestUpdate;
    decltype(&EVP_DigestFinal_ex) DigestFinal;
    decltype(&EVP_md5) Md5;
    decltype(&EVP_sha1) Sha1;
    decltype(&EVP_PKEY_new_raw_public_key) NewRawPublicKey;
    decltype(&EVP_PKEY_free) KeyFree;
    decltype(&EVP_DigestVerifyInit) VerifyInit;
    decltype(&EVP_DigestVerify) Verify;
};

// The library's calls, loaded on first use (safe from several threads); a
// library that can't be loaded raises a TPatchError naming it.
const TDigestCalls& DigestCalls();

} // namespace tarnix
