/*
 * Reader helpers: taking at most the remaining bytes, matching a prefix at the current position,
 * and failing with the stored patch message code.
 */
#include "ByteReader.h"

#include "PatchError.h"

namespace tarnix {

std::string_view TByteReader::TakeUpTo(std::size_t n) {
    return Take(n < Remaining() ? n : Remaining());
}

bool TByteReader::StartsWith(std::string_view text) const {
    return bytes_.substr(pos_).starts_with(text);
}

void TByteReader::Fail() const {
    RaisePatchMessage(failCode_);
}

} // namespace tarnix
