#pragma once
// Ed25519 signatures, checked with the same digest library as the file
// digests, so that a program that checks one loads that library only then.

#include <array>
#include <string_view>

namespace tarnix {

using TEd25519Key = std::array<unsigned char, 32>;

// Whether `signature` (64 bytes) is `key`'s signature of `message`. False
// for any malformed input; a library that can't be loaded raises a
// TPatchError naming it.
bool IsEd25519Signature(std::string_view message, std::string_view signature,
                        const TEd25519Key& key);

} // namespace tarnix
