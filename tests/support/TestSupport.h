#pragma once
// What the tests of every layer share: the error that a call raises, and
// builders of patch items.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "unitGeneral.h"

namespace tarnix {

// Items print as their fields, so that a failed comparison shows them.
inline void PrintTo(const TPatchItem& item, std::ostream* out) {
    *out << "{" << item.Offset << ", " << item.Size << ", " << BytesToHex(item.Data.substr(0, 32))
         << (item.Data.size() > 32 ? "..." : "") << (item.Rle ? ", run}" : "}");
}

namespace test {

// The lines every log begins with, before one line per item.
inline const std::string kLogHeader =
    std::string("Tarnix Log File\r\n") + kMakerUrl + "\r\n\r\nPatching actions:\r\n\r\n";

// The code of the error that ErrorOf gives when the job raised none.
inline constexpr int kNoError = -2;

// Runs `job`, which should fail, and returns its error; when it raises none,
// an error with the text "(no error)" and the code kNoError.
template <class TJob> TPatchError ErrorOf(TJob&& job) {
    try {
        job();
    } catch (const TPatchError& error) {
        return error;
    }
    return TPatchError("(no error)", kNoError);
}

// The text of the error that `job` raises, or "(no error)".
template <class TJob> std::string ErrorText(TJob&& job) {
    return ErrorOf(std::forward<TJob>(job)).what();
}

inline TPatchItem Plain(std::uint32_t offset, std::string_view data) {
    return {offset, static_cast<std::uint32_t>(data.size()), std::string(data), false};
}

inline TPatchItem RunItem(std::uint32_t offset, std::uint32_t count, char byte) {
    return {offset, count, std::string(1, byte), true};
}

// Sets a smaller bound on the items of IPS and PPF patches for the life of
// the object.
class TMaxPatchItemsScope {
public:
    explicit TMaxPatchItemsScope(std::size_t maxItems) : replaced_(SetMaxPatchItems(maxItems)) {}
    ~TMaxPatchItemsScope() { SetMaxPatchItems(replaced_); }
    TMaxPatchItemsScope(const TMaxPatchItemsScope&) = delete;
    TMaxPatchItemsScope& operator=(const TMaxPatchItemsScope&) = delete;

private:
    std::size_t replaced_;
};

} // namespace test
} // namespace tarnix
