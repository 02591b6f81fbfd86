// IPS reader and applier on arbitrary bytes: a patch either loads whole or is
// refused with a TPatchError; one that loads also applies.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzVerdict.h"
#include "unitIPS.h"

// Set before the first input, replayed or fuzzed.
[[maybe_unused]] static const bool limitSet =
    (tarnix::SetMaxPatchItems(tarnix::fuzz::kFuzzMaxItems), true);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    TIps ips;
    try {
        ips = TIps::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TPatchError&) {
        return fuzz::Refused();
    }
    fuzz::ApplyToScratch(ips);
    // Whatever the reader accepted, the writer writes or refuses cleanly,
    // and what it writes reads back the same, without fail.
    TBytes written;
    try {
        written = ips.Serialize();
    } catch (const TPatchError&) {
        return 0;
    }
    if (TIps::Parse(written).Items != ips.Items)
        __builtin_trap();
    return 0;
}
