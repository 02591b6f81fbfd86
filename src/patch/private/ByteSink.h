#pragma once
// Where a writer puts a patch file's bytes: kept in one string (Serialize), or
// handed to a file in pieces as they come (SaveToFile), so that a patch of many
// items never stands in memory a second time as the bytes of its file.

#include <cstdint>
#include <string>
#include <string_view>

#include "FileStream.h"

namespace tarnix {

class TByteSink {
public:
    // Keeps every byte, for Take.
    TByteSink() = default;
    // Passes the bytes to `file` in pieces; Finish writes the rest.
    explicit TByteSink(TFileStream& file) : file_(&file) {}
    TByteSink(const TByteSink&) = delete;
    TByteSink& operator=(const TByteSink&) = delete;

    void Append(std::string_view bytes) {
        bytes_ += bytes;
        PassOnWhenFull();
    }
    void Append(char byte) {
        bytes_ += byte;
        PassOnWhenFull();
    }
    // `value` as `n` bytes (n from 1 to 4), most significant first unless
    // `littleEndian`. A value that doesn't fit is a fault of the writer.
    void AppendNumber(std::uint32_t value, unsigned n, bool littleEndian);

    // The bytes kept.
    std::string Take() { return std::move(bytes_); }
    // Writes what the file has not had yet.
    void Finish();

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 18;

    void PassOnWhenFull() {
        if (file_ != nullptr && bytes_.size() >= kPiece)
            Finish();
    }

    TFileStream* file_ = nullptr;
    std::string bytes_;
};

} // namespace tarnix
