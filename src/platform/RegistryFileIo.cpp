/*
 * Reads and writes the settings file at the level of descriptors. ReadSettingsFile sorts what it
 * finds into a TFileContent state: missing, text, damaged or unreadable. The writer calls the
 * functions in this order: MakeFolder, then TExclusiveLock, then ReplacedFile, then KeepDamaged
 * when needed, then ReplaceFile. ReplaceFile writes a ".tmp" beside the target, syncs it and
 * renames it over the target. TDescriptor closes every descriptor opened here when it goes out of
 * scope, also when an error is thrown.
 */
#include "RegistryFileIo.h"

#include "FileStream.h"
#include "PatchError.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnix {

namespace fs = std::filesystem;

namespace {

TFileContent Damaged() {
    return {TFileState::Damaged, {}, 0};
}

TFileContent Unreadable(int error) {
    return {TFileState::Unreadable, {}, error};
}

TFileContent NotOpened(int error) {
    // A missing file, or a missing folder on its path, is the Missing state, which reads as an
    // empty store.
    if (error == ENOENT || error == ENOTDIR)
        return {};
    // A loop of links, or a socket: something that is no file stands there.
    if (error == ELOOP || error == ENXIO)
        return Damaged();
    return Unreadable(error);
}

bool IsReadableKind(const struct stat& status) {
    // The same test runs before and after opening; a file of exactly kMaxSettingsFileSize bytes
    // still passes.
    return S_ISREG(status.st_mode) &&
           static_cast<std::uint64_t>(status.st_size) <= kMaxSettingsFileSize;
}

// Stops once more than `limit` bytes have arrived: the file may grow while
// it is read.
TFileContent ReadAtMost(int fd, std::size_t limit) {
    TFileContent content{TFileState::Text, {}, 0};
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return content;
        // An interrupted read falls through with nothing appended and is tried again.
        if (got < 0 && errno != EINTR)
            return Unreadable(errno);
        if (got > 0)
            content.Text.append(buffer, static_cast<std::size_t>(got));
        // Checked after each append, so a file that has grown to limit+1 bytes since fstat is
        // Damaged rather than cut short.
        if (content.Text.size() > limit)
            return Damaged();
    }
}

void WriteAll(int fd, std::string_view text, const fs::path& file) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (written <= 0)
            throw TPatchError(WriteErrorText(file, written < 0 ? errno : ENOSPC));
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

TDescriptor::~TDescriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

int TDescriptor::Close() {
    const int result = ::close(fd_);
    // Setting -1 keeps the destructor from closing the number again after it may have been reused.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

TFileContent ReadSettingsFile(const fs::path& file) {
    // Looking before opening leaves devices unopened, since opening some of
    // them does something; the look at what was opened is the one that counts.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return NotOpened(errno);
    if (!IsReadableKind(status))
        return Damaged();
    const TDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        return NotOpened(errno);
    // The second look checks what was actually opened, since the path may have been replaced
    // between stat and open.
    if (::fstat(fd.Get(), &status) != 0)
        return Unreadable(errno);
    if (!IsReadableKind(status))
        return Damaged();
    return ReadAtMost(fd.Get(), kMaxSettingsFileSize);
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.native() + suffix);
}

void MakeFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec))
        return;
    // Parents are made first; the recursion stops at an empty path or an existing folder.
    MakeFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) == 0)
        return;
    const int error = errno;
    // Another process may have made the folder meanwhile; a non-folder standing there is reported
    // as ENOTDIR.
    if (error == EEXIST && fs::is_directory(folder, ec))
        return;
    throw TPatchError(CreateErrorText(folder, error == EEXIST ? ENOTDIR : error));
}

TExclusiveLock::TExclusiveLock(const fs::path& file)
    : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_.Get() < 0)
        throw TPatchError(CreateErrorText(file, errno));
    // flock waits while another process holds the lock; the lock goes when the descriptor closes
    // in the destructor.
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw TPatchError(OpenErrorText(file, errno));
    }
}

fs::path ReplacedFile(const fs::path& file) {
    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        // canonical follows every link in the chain; a dangling link, or one to a non-file, is
        // itself replaced.
        fs::path target = fs::canonical(file, ec);
        if (!ec && fs::is_regular_file(target, ec))
            return target;
    }
    return file;
}

void KeepDamaged(const fs::path& file) {
    const fs::path kept = WithSuffix(file, ".damaged");
    // A file that is already gone is no error here.
    if (::rename(file.c_str(), kept.c_str()) != 0 && errno != ENOENT)
        throw TPatchError(CreateErrorText(kept, errno));
}

void ReplaceFile(const fs::path& file, std::string_view text) {
    const fs::path temporary = WithSuffix(file, ".tmp");
    // On any failure the temporary is removed and the error passed on; the old file is untouched
    // until the rename succeeds.
    try {
        TDescriptor fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.Get() < 0)
            throw TPatchError(CreateErrorText(temporary, errno));
        WriteAll(fd.Get(), text, temporary);
        // The data is on disk before the rename makes it visible, so the name never leads to a
        // partly written file.
        if (::fsync(fd.Get()) != 0)
            throw TPatchError(WriteErrorText(temporary, errno));
        if (const int error = fd.Close())
            throw TPatchError(WriteErrorText(temporary, error));
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            throw TPatchError(CreateErrorText(file, errno));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself lasts only once the folder is on disk. Some file
    // systems cannot sync a folder; the file is then as safe as they allow.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const TDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Get() >= 0)
        ::fsync(folderFd.Get());
}

} // namespace tarnix
