#include "ByteSink.h"

#include <stdexcept>

namespace tarnix {

void TByteSink::AppendNumber(std::uint32_t value, unsigned n, bool littleEndian) {
    if (n < 1 || n > 4 || (n < 4 && value >> (8 * n) != 0))
        throw std::logic_error("a number written in fewer bytes than it needs");
    char bytes[4];
    for (unsigned i = 0; i < n; ++i)
        bytes[littleEndian ? i : n - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    Append(std::string_view(bytes, n));
}

void TByteSink::Finish() {
    if (file_ == nullptr)
        return;
    file_->Write(bytes_);
    bytes_.clear();
}

} // namespace tarnix
