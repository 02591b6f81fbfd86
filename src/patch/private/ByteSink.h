#pragma once
// Where a writer puts a patch file's bytes: kept in one string (Serialize), or
// handed to a file in pieces as they come (SaveToFile), so that a patch of many
// items never stands in memory a second time as the bytes of its file.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FileStream.h"

namespace tarnix {

class TByteSink {
public:
    // Keeps every byte, for Take.
    TByteSink() = default;
    // Passes the bytes to `file` in pieces; Finish writes the rest.
    explicit TByteSink(TFileStream& file);
    TByteSink(const TByteSink&) = delete;
    TByteSink& operator=(const TByteSink&) = delete;

    void Append(std::string_view bytes) {
        if (buffer_.size() - used_ < bytes.size())
            MakeRoom(bytes);
        else
            Put(bytes);
    }
    void Append(char byte) { Append(std::string_view(&byte, 1)); }
    // `value` as `n` bytes (n from 1 to 4), most significant first unless
    // `littleEndian`. A value that doesn't fit is a fault of the writer.
    void AppendNumber(std::uint32_t value, unsigned n, bool littleEndian) {
        if (n < 1 || n > 4 || (n < 4 && value >> (8 * n) != 0))
            RefuseNumber();
        char bytes[4];
        for (unsigned i = 0; i < n; ++i)
            bytes[littleEndian ? i : n - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        Append(std::string_view(bytes, n));
    }

    // The bytes kept.
    std::string Take();
    // Writes what the file has not had yet.
    void Finish();

private:
    void Put(std::string_view bytes) {
        std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // Appends `bytes` when the buffer has no room for them: passes the
    // buffer to the file, or grows it.
    void MakeRoom(std::string_view bytes);
    [[noreturn]] static void RefuseNumber();

    TFileStream* file_ = nullptr;
    // Its size is the room; the bytes are the first used_.
    std::string buffer_;
    std::size_t used_ = 0;
};

} // namespace tarnix
