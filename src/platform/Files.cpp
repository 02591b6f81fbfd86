#include "Files.h"

#include <system_error>

namespace tarnix {

namespace fs = std::filesystem;

bool FileExists(const fs::path& name) {
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(name, ec);
}

bool CopyFileTo(const fs::path& source, const fs::path& destination, bool overwrite) {
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(destination, ec));
    if (existed && !overwrite)
        return false;
    // An overwriting copy goes through a temporary name and a rename, so the
    // destination is either the old file or the whole new one.
    const fs::path temporary =
        overwrite ? fs::path(destination.string() + ".tarnix-copy") : destination;
    if (overwrite)
        fs::remove(temporary, ec);
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
        if (ec != std::errc::file_exists)
            fs::remove(temporary, ec);
        return false;
    }
    if (overwrite) {
        fs::rename(temporary, destination, ec);
        if (ec) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    return true;
}

bool DeleteFileAt(const fs::path& name) {
    std::error_code ec;
    return fs::remove(name, ec) && !ec;
}

fs::path OwnExecutablePath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

} // namespace tarnix
