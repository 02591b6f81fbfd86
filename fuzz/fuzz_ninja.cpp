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

// Compressed inputs can hold millions of items. Reading them is what the
// fuzzer should see; applying and writing them back again on every such input
// would slow it to a crawl without reaching any new code.
constexpr std::size_t kMaxItemsUsed = 1 << 14;

bool IsHexOfLength(const std::string& text, std::size_t digits) {
    return text.size() == digits &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The digests the writers are given: the file's own (lower-case as read) when
// it names full-length ones, otherwise zeros, so that the items still reach
// the writers.
TFileDigests DigestsToWrite(const TNinjaContent& content) {
    if (content.Digests && IsHexOfLength(content.Digests->Crc32, 8) &&
        IsHexOfLength(content.Digests->Md5, 32) && IsHexOfLength(content.Digests->Sha1, 40))
        return *content.Digests;
    return {std::string(8, '0'), std::string(32, '0'), std::string(40, '0')};
}

void CheckContent(const TNinjaContent& content) {
    if (content.Version.size() > 1 || content.Encoding.size() > 2 ||
        content.Items.size() > kMaxNinjaItems)
        __builtin_trap();
    if (content.Digests && (content.Digests->Crc32.size() > 8 || content.Digests->Md5.size() > 32 ||
                            content.Digests->Sha1.size() > 40))
        __builtin_trap();
    for (const TPatchItem& item : content.Items)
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

void CheckRoundTrip(const TNinja& ninja, int formatIndex) {
    TBytes written;
    try {
        written = ninja.Serialize(formatIndex);
    } catch (const TPatchError&) {
        return;
    }
    const TNinjaContent read = TNinja::Parse(written);
    const TFileDigests digests = {ninja.Crc32, ninja.Md5, ninja.Sha1};
    if (read.Items != ninja.Items || read.Digests != digests || read.Version != "1" ||
        written.compare(6, 2, read.Encoding) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TNinjaContent content;
    try {
        content = TNinja::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TPatchError&) {
        return fuzz::Refused();
    }
    CheckContent(content);
    if (content.Items.size() > kMaxItemsUsed)
        return 0;

    TNinja ninja;
    ninja.Items = std::move(content.Items);
    if (content.Digests)
        ninja.SetDigests(*content.Digests);
    fuzz::ApplyToScratch(static_cast<const TPatch&>(ninja));
    CheckDigestGuard(ninja);

    ninja.SetDigests(DigestsToWrite(content));
    for (const int formatIndex : {kNinjaBinary, kNinjaBinaryZlib, kNinjaText, kNinjaTextZlib})
        CheckRoundTrip(ninja, formatIndex);
    return 0;
}
