// The file calls of POSIX hosts: names are byte strings, and fseeko/ftello
// take off_t, which the build makes 64 bits wide.

#include <sys/types.h>

#include <cerrno>
#include <limits>

#include "FileSystem.h"

namespace tarnix {

static_assert(sizeof(off_t) >= 8, "the file layer needs 64-bit file offsets");

std::FILE* OpenFile(const std::filesystem::path& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}

bool SeekFile(std::FILE* file, std::uint64_t position) {
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        return false;
    }
    return ::fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}

std::optional<std::uint64_t> TellFile(std::FILE* file) {
    const off_t position = ::ftello(file);
    if (position < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

} // namespace tarnix
