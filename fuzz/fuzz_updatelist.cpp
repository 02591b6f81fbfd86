// The update list reader on arbitrary bytes: the list comes from the network,
// so any answer must read without a fault, and what it gives must keep the
// list's promises: one entry per section line before the first zero byte,
// values without line breaks, item texts made of name and version text, and
// stored names that stay in the current folder when the URL is plain.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UpdateList.h"

namespace {

bool HasLineBreakOrZero(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void CheckEntry(const tarnix::TListedUpdate& entry) {
    const tarnix::TUpdate& update = entry.Update;
    if (HasLineBreakOrZero(update.Section) || HasLineBreakOrZero(update.Name) ||
        HasLineBreakOrZero(update.URL) || !std::isfinite(update.Version))
        __builtin_trap();
    if (!entry.ItemText.starts_with(update.Name + " "))
        __builtin_trap();
    const std::string stored = tarnix::DownloadNameOf(update);
    if (tarnix::IsPlainFileName(update.URL) && !tarnix::IsPlainFileName(stored))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnix;
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    const std::string_view text = received.substr(0, received.find('\0'));
    const auto opening = static_cast<std::size_t>(std::count(text.begin(), text.end(), '['));
    for (const char separator : {'.', ','}) {
        const std::vector<TListedUpdate> list = ParseUpdateList(received, separator);
        if (list.size() > opening)
            __builtin_trap();
        for (const TListedUpdate& entry : list)
            CheckEntry(entry);
        const auto newer =
            NewerThanInstalled(list, [](const std::string&) { return std::optional(0.5); });
        if (newer.size() > list.size())
            __builtin_trap();
        for (const TListedUpdate& entry : newer)
            if (!(entry.Update.Version > 0.5))
                __builtin_trap();
    }
    return 0;
}
