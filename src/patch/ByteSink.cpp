/*
 * Collects bytes in a buffer that either grows in memory, when there is no file, or is written to
 * a file whenever it fills, 64 KiB at a time.
 */
#include "ByteSink.h"

#include <algorithm>
#include <stdexcept>

namespace tarnix {

namespace {

// The piece a file gets at a time.
constexpr std::size_t kPiece = std::size_t{1} << 16;

} // namespace

TByteSink::TByteSink(TFileStream& file) : file_(&file), buffer_(kPiece, '\0') {}

void TByteSink::MakeRoom(std::string_view bytes) {
    if (file_ == nullptr) {
        // Growth at least doubles: with size 65536, 65000 used and 1000 new bytes, the buffer
        // becomes 131072.
        buffer_.resize(std::max(2 * buffer_.size(), used_ + bytes.size()));
        Put(bytes);
        return;
    }
    // Flushing first keeps the file's byte order; a write larger than the whole buffer goes
    // straight to the file.
    Finish();
    if (bytes.size() <= buffer_.size())
        Put(bytes);
    else
        file_->Write(bytes);
}

std::string TByteSink::Take() {
    // Cut to the bytes used, then handed out; used_ restarts at 0.
    buffer_.resize(used_);
    used_ = 0;
    return std::move(buffer_);
}

void TByteSink::Finish() {
    if (file_ == nullptr)
        return;
    file_->Write(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void TByteSink::RefuseNumber() {
    throw std::logic_error("a number written in fewer bytes than it needs");
}

} // namespace tarnix
