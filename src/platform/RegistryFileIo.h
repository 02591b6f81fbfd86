#pragma once
// The disk work of the settings file (RegistryFile.h): reading it within
// bounds, keeping a damaged one, replacing it whole, and the lock that
// writers take.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnix {

// Far above any settings the program writes, and small enough to read at once.
inline constexpr std::size_t kMaxSettingsFileSize = 4 << 20;

enum class TFileState {
    Missing,    // no file: an empty store
    Text,       // read
    Damaged,    // not a regular file, or larger than kMaxSettingsFileSize
    Unreadable, // an error that may pass (no right to it, an input error)
};

struct TFileContent {
    TFileState State = TFileState::Missing;
    std::string Text; // read when Text
    int Error = 0;    // errno when Unreadable
};

// A file descriptor closed by its destructor.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor();
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now, returning the errno of a failed close (0 on success).
    int Close();

private:
    int fd_;
};

// Reads the settings file without ever waiting for a writer (a FIFO) and
// without opening anything but a regular file.
TFileContent ReadSettingsFile(const std::filesystem::path& file);

// `file` with `suffix` added to its name.
std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix);

// Makes the missing folders of `folder`, each with mode 0700.
void MakeFolder(const std::filesystem::path& folder);

// Holds an exclusive lock on `file` for its lifetime; the lock file itself
// stays, since removing it would let two writers lock different files.
class TExclusiveLock {
public:
    explicit TExclusiveLock(const std::filesystem::path& file);

private:
    TDescriptor fd_;
};

// The file that a write replaces: the file a link leads to when that is a
// regular file, so that a settings file kept elsewhere stays linked;
// otherwise `file` itself.
std::filesystem::path ReplacedFile(const std::filesystem::path& file);

// Renames a damaged `file` to "<file>.damaged", replacing an older one.
void KeepDamaged(const std::filesystem::path& file);

// Replaces `file` with `text` so that the file is at every moment either the
// old or the whole new text, also across a crash or a power cut.
void ReplaceFile(const std::filesystem::path& file, std::string_view text);

} // namespace tarnix
