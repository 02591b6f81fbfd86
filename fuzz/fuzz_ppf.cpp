// PPF reader and applier on arbitrary bytes, all three layouts (the method
// byte is part of the input): a patch either loads whole or is refused with a
// TPatchError; one that loads also applies, and what the writer accepts of it
// reads back the same.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzVerdict.h"
#include "unitPPF.h"

namespace {

// The empty run item that our writer's "EOF" trailer reads as; no record
// gives a run item without its byte.
bool IsTrailer(const tarnix::TPatchItem& item) {
    return item.Rle && item.Data.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    TPpf ppf;
    try {
        ppf = TPpf::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TPatchError&) {
        return fuzz::Refused();
    }
    if (ppf.Description.size() > 50 || (!ppf.CheckBlock.empty() && ppf.CheckBlock.size() != 1024))
        __builtin_trap();
    // Items near the start apply without fail; the rest are only checked.
    fuzz::ApplyToScratch(ppf);

    std::vector<TPatchItem> items = ppf.Items;
    if (!items.empty() && IsTrailer(items.back()))
        items.pop_back();
    TBytes written;
    try {
        written = TPpf::Serialize(items, "fuzz.ppf");
    } catch (const TPatchError&) {
        return 0;
    }
    // What the writer wrote reads back without fail, with its trailer.
    items.push_back({0x464F45, 0, {}, true});
    if (TPpf::Parse(written).Items != items)
        __builtin_trap();
    return 0;
}
