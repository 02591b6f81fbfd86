#pragma once
// Where a writer puts a patch file's bytes: kept in one string (Serialize), or
// handed to a file in pieces as they come (SaveToFile), so that a patch of many
// items never stands in memory a second time as the bytes of its file.

#include <array>
#include <bit>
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
    // A record: the first `headSize` bytes of `head`, then `data`. Made for
    // the millions of short records of a create: one check for room, and
    // the head stored as one 8-byte word (the bytes past headSize land
    // beyond the record, where the next one overwrites them).
    using THead = std::array<std::uint8_t, 8>;
    void AppendRecord(const THead& head, std::size_t headSize, std::string_view data) {
        if (buffer_.size() - used_ >= head.size() + data.size()) [[likely]] {
            char* const to = buffer_.data() + used_;
            const std::uint64_t word = WordOf(head);
            std::memcpy(to, &word, sizeof word);
            std::memcpy(to + headSize, data.data(), data.size());
            used_ += headSize + data.size();
        } else {
            Append(std::string_view(reinterpret_cast<const char*>(head.data()), headSize));
            Append(data);
        }
    }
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
    // The word whose bytes in memory are `head`'s. Built in registers: bytes
    // stored one by one and read back as a word would wait for the stores.
    static std::uint64_t WordOf(const THead& head) {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < head.size(); ++i)
            word |= std::uint64_t{head[i]}
                    << (8 * (std::endian::native == std::endian::little ? i : head.size() - 1 - i));
        return word;
    }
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
