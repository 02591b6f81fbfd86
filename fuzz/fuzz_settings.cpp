// The settings file's text reader on arbitrary bytes: the user may edit that
// file by hand, so any text must read without a fault, and what the writer
// makes of it must read back to the same tree.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RegistryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const TRegistryTree tree =
        TRegistryTree::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = tree.Serialize();
    if (TRegistryTree::Parse(written).Serialize() != written)
        __builtin_trap();
    return 0;
}
