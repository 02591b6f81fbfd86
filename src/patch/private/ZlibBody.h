#pragma once
// One zlib stream (two-byte header, deflate data, Adler-32 trailer) holding a
// whole patch body, as the compressed NINJA encodings keep it.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// The content of the stream that `compressed` begins with; a zlib header is
// required. A stream cut short gives what was decoded up to the cut. Failures
// raise zlib's own texts ("data error", ...), empty input too. Content above
// `limit` bytes is refused before it is held in memory.
std::string InflateBody(std::string_view compressed, std::size_t limit);

// `body` as one stream at zlib's default level, window, memory level and
// strategy, so that it starts with 78 9C.
std::string DeflateBody(std::string_view body);

} // namespace tarnix
