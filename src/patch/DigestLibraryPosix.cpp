// Loading the digest library on POSIX hosts: the shared object of the
// OpenSSL release the program was built against, by its versioned name, as
// the dynamic loader would have found it at start-up.

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <string>

#include "DigestLibrary.h"
#include "PatchError.h"

namespace tarnix {

namespace {

#define TARNIX_TEXT_OF(x) #x
#define TARNIX_VERSION_TEXT(x) TARNIX_TEXT_OF(x)
constexpr const char* kLibraryName = "libcrypto.so." TARNIX_VERSION_TEXT(OPENSSL_SHLIB_VERSION);

[[noreturn]] void RaiseNotLoaded() {
    const char* reason = ::dlerror();
    throw TPatchError(std::string("The digest library ") + kLibraryName + " could not be loaded" +
                      (reason ? std::string(": ") + reason : ""));
}

template <typename TCall> void Find(void* library, const char* name, TCall& call) {
    call = reinterpret_cast<TCall>(::dlsym(library, name));
    if (call == nullptr)
        RaiseNotLoaded();
}

TDigestCalls Load() {
    // Never closed: the calls are kept for the rest of the process.
    void* const library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        RaiseNotLoaded();
    TDigestCalls calls{};
    Find(library, "EVP_MD_CTX_new", calls.MdCtxNew);
    Find(library, "EVP_MD_CTX_free", calls.MdCtxFree);
    Find(library, "EVP_DigestInit_ex", calls.DigestInit);
    Find(library, "EVP_DigestUpdate", calls.DigestUpdate);
    Find(library, "EVP_DigestFinal_ex", calls.DigestFinal);
    Find(library, "EVP_md5", calls.Md5);
    Find(library, "EVP_sha1", calls.Sha1);
    Find(library, "EVP_PKEY_new_raw_public_key", calls.NewRawPublicKey);
    Find(library, "EVP_PKEY_free", calls.KeyFree);
    Find(library, "EVP_DigestVerifyInit", calls.VerifyInit);
    Find(library, "EVP_DigestVerify", calls.Verify);
    return calls;
}

} // namespace

const TDigestCalls& DigestCalls() {
    static const TDigestCalls calls = Load();
    return calls;
}

} // namespace tarnix
