// NINJA reader on arbitrary bytes, all four encodings (the encoding is part
// of the input): a patch either loads whole or is refused with a TPatchError.
// What loads is applied to the scratch target twice: through TPatch's ApplyTo,
// which writes the items, and through TNinja's, whose digest check must refuse
// the scratch target, untouched, unless a digest vouches for it. Then every
// encoding's writer writes it or refuses cleanly, and what it writes reads
// back the same.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzVerdict.h"
#include "unitNinja.h"

namespace {

using namespace tarnix;

// Small bounds, so that the fuzzer explores the reader instead of inflating
// bombs and building millions of items on every such input: far more than
// any seed needs, and the code that enforces them is the same.
constexpr TNinjaLimits kFuzzLimits{std::size_t{1} << 20, std::size_t{1} << 14};
const bool limitsSet = (SetNinjaLimits(kFuzzLimits), true);

bool IsHexOfLength(const std::string& text, std::size_t digits) {
    return text.size() == digits &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The digests the writers are given: the file's own (lower-case as read) when
// it names full-length ones, otherwise zeros, so that the items still reach
// the writers.
TFileDigests DigestsToWrite(const TNinja& ninja) {
    if (IsHexOfLength(ninja.Crc32, 8) && IsHexOfLength(ninja.Md5, 32) &&
        IsHexOfLength(ninja.Sha1, 40))
        return {ninja.Crc32, ninja.Md5, ninja.Sha1};
    return {std::string(8, '0'), std::string(32, '0'), std::string(40, '0')};
}

void CheckContent(const TNinja& ninja) {
    if (!limitsSet || ninja.Version.size() > 1 || ninja.Encoding.size() > 2 ||
        ninja.Items.size() > NinjaLimits().MaxItems)
        __builtin_trap();
    if (ninja.Crc32.size() > 8 || ninja.Md5.size() > 32 || ninja.Sha1.size() > 40)
        __builtin_trap();
    for (const TPatchItem& item : ninja.Items)
        if (item.Rle || item.Data.size() != item.Size || item.End() > kMaxFileSize + 1)
            __builtin_trap();
}

void CheckDigestGuard(TNinja ninja) {
    if (!fuzz::WithinScratchReach(ninja))
        return;
    const auto target = fuzz::FreshScratchTarget();
    try {
        ninja.ApplyTo(target, fuzz::ScratchFolder() / "target.log");
    } catch (const TPatchError& error) {
        if (error.Code() != 10 ||
            ReadWholeFile(target) != std::string(fuzz::kScratchSize, fuzz::kScratchByte))
            __builtin_trap();
    }
}

void CheckRoundTrip(const TNinja& ninja, TNinjaEncoding encoding) {
    TBytes written;
    try {
        written = ninja.Serialize(encoding);
    } catch (const TPatchError&) {
        return;
    }
    const TNinja read = TNinja::Parse(written);
    if (read.Items != ninja.Items || read.Crc32 != ninja.Crc32 || read.Md5 != ninja.Md5 ||
        read.Sha1 != ninja.Sha1 || read.Version != "1" || written.compare(6, 2, read.Encoding) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TNinja ninja;
    try {
        ninja = TNinja::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TPatchError&) {
        return fuzz::Refused();
    }
    CheckContent(ninja);
    fuzz::ApplyToScratch(static_cast<const TPatch&>(ninja));
    CheckDigestGuard(ninja);

    ninja.SetDigests(DigestsToWrite(ninja));
    for (const TNinjaEncoding encoding : {TNinjaEncoding::Binary, TNinjaEncoding::BinaryZlib,
                                          TNinjaEncoding::Text, TNinjaEncoding::TextZlib})
        CheckRoundTrip(ninja, encoding);
    return 0;
}
