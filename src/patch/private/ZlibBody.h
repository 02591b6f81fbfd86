#pragma once
// One zlib stream (two-byte header, deflate data, Adler-32 trailer) holding a
// whole patch body, as the compressed NINJA encodings keep it.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// The content of the stream that `compressed` begins with; a zlib header is
// required, and the stream must reach its end with a matching Adler-32.
// Failures raise zlib's own texts ("data error", ...), empty input too; a
// stream cut short raises a text of its own. Content above `limit` bytes is
// refused before it is held in memory. Bytes after the stream are ignored.
std::string InflateBody(std::string_view compressed, std::size_t limit);

// `body` as one stream at zlib's default level, window, memory level and
// strategy, so that it starts with 78 9C.
std::string DeflateBody(std::string_view body);

} // namespace tarnix
