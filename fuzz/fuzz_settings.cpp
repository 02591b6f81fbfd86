// The settings file's text reader on arbitrary bytes: the user may edit that
// file by hand, so any text must read without a fault, either to a tree or
// refused as no settings text, and what the writer makes of a tree must read
// back to the same tree.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzVerdict.h"
#include "RegistryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const auto tree =
        TRegistryTree::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree)
        return fuzz::Refused();
    const std::string written = tree->Serialize();
    const auto again = TRegistryTree::Parse(written);
    if (!again || again->Serialize() != written)
        __builtin_trap();
    return 0;
}
