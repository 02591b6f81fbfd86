// The file calls of POSIX hosts, with the Linux calls that copy and rename
// without replacing: names are byte strings, and fseeko/ftello take off_t,
// which the build makes 64 bits wide.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "FileSystem.h"

namespace tarnix {

// Positions are cast to off_t unchecked in ReadFileAt and WriteFileAt, so a narrower off_t would
// cut offsets of large files; this stops such a build.
static_assert(sizeof(off_t) >= 8, "the file layer needs 64-bit file offsets");

namespace {

// Errors that mean "this kind of call is not available here", as opposed to
// a failure of the call itself.
bool IsUnsupported(int error) {
    // EXDEV and EPERM count too, so a copy between two file systems gives an empty result rather
    // than an error, and the bytes can be read and written instead.
    return error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP ||
           error == EXDEV || error == EPERM;
}

} // namespace

std::FILE* OpenFile(const std::filesystem::path& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}

std::FILE* CreateNewFile(const std::filesystem::path& name) {
    // O_EXCL fails with EEXIST when the name exists, so an existing file is never opened or
    // emptied here; 0666 is narrowed by the umask.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // close may overwrite errno, so the fdopen error is restored for whoever reports it.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool SeekFile(std::FILE* file, std::uint64_t position) {
    // A position above the off_t maximum (2^63 - 1) would turn negative in the cast, so it is
    // refused with EINVAL.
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

std::optional<std::size_t> ReadFileAt(std::FILE* file, std::uint64_t position, char* buffer,
                                      std::size_t n) {
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so it loops; EINTR is retried, and 0 means end of
    // file, the only case that returns fewer than n.
    while (done < n) {
        const ssize_t got =
            ::pread(::fileno(file), buffer + done, n - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool WriteFileAt(std::FILE* file, std::uint64_t position, const char* bytes, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t put =
            ::pwrite(::fileno(file), bytes + done, n - done, static_cast<off_t>(position + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool SyncFile(std::FILE* file) {
    // fflush first moves stdio's buffered bytes to the kernel; when it fails, fsync is skipped and
    // errno is fflush's.
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

void StartWriteback(std::FILE* file) noexcept {
    // Offset 0 and length 0 cover the whole file; the write is only started, not awaited, and its
    // errors are left to a later fsync.
    if (std::fflush(file) == 0)
        ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool SyncFolder(const std::filesystem::path& folder) {
    // An empty folder, as for a bare file name, means the current directory.
    const std::filesystem::path name = folder.empty() ? "." : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // File systems that refuse fsync on a directory (EINVAL) or are read-only (EROFS) count as
    // synced.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A taken name fails with EEXIST, which is not in IsUnsupported, so it returns false; a link
    // across file systems would fail just like EXDEV.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!IsUnsupported(errno) || errno == EXDEV)
        return false;
    // A file system without the flag: a hard link fails just the same on a
    // name that is taken.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

std::size_t MaxNameLength(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder.empty() ? "." : folder;
    // pathconf gives -1 for no limit or an error, and 255 is used then.
    const long length = ::pathconf(name.c_str(), _PC_NAME_MAX);
    return length > 0 ? static_cast<std::size_t>(length) : 255;
}

bool CanWriteTo(const std::filesystem::path& name) {
    return ::access(name.c_str(), W_OK) == 0;
}

bool CloneContents(std::FILE* from, std::FILE* to) {
    return ::ioctl(::fileno(to), FICLONE, ::fileno(from)) == 0;
}

std::optional<std::int64_t> CopyInKernel(std::FILE* from, std::FILE* to, std::size_t n) {
    // Null offsets make the call use and advance both descriptors' positions; it may copy fewer
    // than n bytes, and 0 means the end of `from`.
    const ssize_t copied = ::copy_file_range(::fileno(from), nullptr, ::fileno(to), nullptr, n, 0);
    if (copied < 0 && IsUnsupported(errno))
        return std::nullopt;
    return copied;
}

} // namespace tarnix
