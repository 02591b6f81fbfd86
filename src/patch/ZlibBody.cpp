#include "ZlibBody.h"

#include <zlib.h>

#include <algorithm>

#include "PatchError.h"

namespace tarnix {

namespace {

// Output is collected a piece at a time, so memory follows the content
// actually decoded rather than any size the input claims.
constexpr std::size_t kInflatePiece = std::size_t{1} << 16;
// zlib counts input in unsigned int; larger input is handed over in parts.
constexpr std::size_t kInputPart = std::size_t{1} << 30;

std::string ZlibText(int code) {
    switch (code) {
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        // Z_DATA_ERROR, and a stream that asks for a preset dictionary,
        // which no patch writer uses: both are damaged data to the user.
        return "data error";
    }
}

[[noreturn]] void RaiseZlib(int code) {
    throw TPatchError(ZlibText(code));
}

class TInflater {
public:
    TInflater() {
        if (const int code = inflateInit(&stream_); code != Z_OK)
            RaiseZlib(code);
    }
    ~TInflater() { inflateEnd(&stream_); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
};

} // namespace

std::string InflateBody(std::string_view compressed, std::size_t limit) {
    if (compressed.empty())
        RaiseZlib(Z_DATA_ERROR);
    TInflater inflater;
    z_stream& z = inflater.Stream();
    std::size_t given = 0;
    std::string piece(kInflatePiece, '\0');
    std::string body;
    for (;;) {
        if (z.avail_in == 0 && given < compressed.size()) {
            const std::size_t part = std::min(kInputPart, compressed.size() - given);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + given));
            z.avail_in = static_cast<uInt>(part);
            given += part;
        }
        z.next_out = reinterpret_cast<Bytef*>(piece.data());
        z.avail_out = static_cast<uInt>(piece.size());
        const int code = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = piece.size() - z.avail_out;
        if (produced > limit - body.size())
            throw TPatchError("The patch file is damaged: its compressed body is too large");
        body.append(piece, 0, produced);
        if (code == Z_STREAM_END)
            break;
        // No progress with all input given: the stream was cut short. What
        // was decoded so far is unchecked (the Adler-32 is at the end), so
        // none of it is used.
        if (code == Z_BUF_ERROR && z.avail_in == 0 && given == compressed.size())
            throw TPatchError("The patch file is damaged: its compressed body is cut short");
        if (code != Z_OK)
            RaiseZlib(code);
    }
    return body;
}

std::string DeflateBody(std::string_view body) {
    uLongf length = compressBound(static_cast<uLong>(body.size()));
    std::string compressed(length, '\0');
    const int code =
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
                  reinterpret_cast<const Bytef*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION);
    if (code != Z_OK)
        RaiseZlib(code);
    compressed.resize(length);
    return compressed;
}

} // namespace tarnix
