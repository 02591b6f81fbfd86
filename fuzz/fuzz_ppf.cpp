// PPF reader and applier on arbitrary bytes, all three layouts (the method
// byte is part of the input): a patch either loads whole or is refused with a
// TPatchError; one that loads also applies, and what the writer accepts of it
// reads back exactly the same.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzVerdict.h"
#include "unitPPF.h"

namespace {

// The empty run item that the "EOF" trailer of our earlier writer reads as;
// no record gives a run item without its byte.
bool IsTrailer(const tarnix::TPatchItem& item) {
    return item.Rle && item.Data.empty();
}

} // namespace

// Set before the first input, replayed or fuzzed.
[[maybe_unused]] static const bool limitSet =
    (tarnix::SetMaxPatchItems(tarnix::fuzz::kFuzzMaxItems), true);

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

    if (!ppf.Items.empty() && IsTrailer(ppf.Items.back()))
        ppf.Items.pop_back();
    TBytes written;
    try {
        written = ppf.Serialize("fuzz.ppf");
    } catch (const TPatchError&) {
        return 0;
    }
    // What the writer wrote reads back without fail, with nothing added.
    if (TPpf::Parse(written).Items != ppf.Items)
        __builtin_trap();
    return 0;
}
