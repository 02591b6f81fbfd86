#include "RegistryFile.h"

#include "FileStream.h"
#include "PatchError.h"
#include "RegistryTree.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnix {

namespace fs = std::filesystem;

namespace {

// A file descriptor closed by its destructor.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return fd_; }
    // Closes now, returning the errno of a failed close (0 on success).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.native() + suffix);
}

// The file's text, or nothing when it does not exist.
std::optional<std::string> ReadIfExists(const fs::path& file) {
    const TDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw TPatchError(OpenErrorText(file, errno));
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got == 0)
            return text;
        if (got < 0 && errno != EINTR)
            throw TPatchError(OpenErrorText(file, errno));
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    }
}

void MakeFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec))
        return;
    MakeFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && fs::is_directory(folder, ec))
        return;
    throw TPatchError(CreateErrorText(folder, error == EEXIST ? ENOTDIR : error));
}

// Holds an exclusive lock on `file` for its lifetime; the lock file itself
// stays, since removing it would let two writers lock different files.
class TExclusiveLock {
public:
    explicit TExclusiveLock(const fs::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.Get() < 0)
            throw TPatchError(CreateErrorText(file, errno));
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                throw TPatchError(OpenErrorText(file, errno));
        }
    }

private:
    TDescriptor fd_;
};

void WriteAll(int fd, std::string_view text, const fs::path& file) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw TPatchError(WriteErrorText(file, written < 0 ? errno : ENOSPC));
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Replaces `file` with `text` so that the file is at every moment either the
// old or the whole new text, also across a crash or a power cut.
void ReplaceFile(const fs::path& file, std::string_view text) {
    const fs::path temporary = WithSuffix(file, ".tmp");
    try {
        TDescriptor fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.Get() < 0)
            throw TPatchError(CreateErrorText(temporary, errno));
        WriteAll(fd.Get(), text, temporary);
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

// A link is followed so that a settings file kept elsewhere stays linked.
fs::path ReplacedFile(const fs::path& file) {
    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        fs::path target = fs::canonical(file, ec);
        if (!ec)
            return target;
    }
    return file;
}

std::vector<std::string> WritableKeyPath(const std::string& key) {
    std::vector<std::string> path = SplitKeyPath(key);
    for (const std::string& name : path)
        if (!IsWritableKeyName(name))
            RaiseKeyNotCreated(key);
    return path;
}

} // namespace

TRegistryFile::TRegistryFile(fs::path file)
    : file_(std::move(file)), tree_(std::make_unique<TRegistryTree>()) {}

TRegistryFile::~TRegistryFile() = default;

const TRegistryTree& TRegistryFile::Current() {
    std::string text = ReadIfExists(file_).value_or(std::string());
    if (text != text_) {
        *tree_ = TRegistryTree::Parse(text);
        text_ = std::move(text);
    }
    return *tree_;
}

bool TRegistryFile::Change(const std::function<bool(TRegistryTree&)>& change) {
    // A change that would change nothing now needs neither the lock nor a
    // write; it is as if it had happened just before any concurrent one.
    TRegistryTree probe = Current();
    if (!change(probe))
        return false;

    MakeFolder(file_.parent_path());
    const TExclusiveLock lock(WithSuffix(file_, ".lock"));
    TRegistryTree next = Current();
    if (!change(next))
        return false;
    std::string text = next.Serialize();
    ReplaceFile(ReplacedFile(file_), text);
    *tree_ = std::move(next);
    text_ = std::move(text);
    return true;
}

const TRegistryValue* TRegistryFile::FindValue(TRootKey root, const std::string& key,
                                               const std::string& name) {
    const TRegistryKey* found = Current().Find(root, SplitKeyPath(key));
    return found == nullptr ? nullptr : found->FindValue(name);
}

bool TRegistryFile::KeyExists(TRootKey root, const std::string& key) {
    return Current().Find(root, SplitKeyPath(key)) != nullptr;
}

void TRegistryFile::CreateKey(TRootKey root, const std::string& key) {
    const std::vector<std::string> path = WritableKeyPath(key);
    Change([&](TRegistryTree& tree) {
        if (tree.Find(root, path) != nullptr)
            return false;
        tree.Make(root, path);
        return true;
    });
}

bool TRegistryFile::DeleteKey(TRootKey root, const std::string& key) {
    const std::vector<std::string> path = SplitKeyPath(key);
    return Change([&](TRegistryTree& tree) { return tree.Remove(root, path); });
}

bool TRegistryFile::ValueExists(TRootKey root, const std::string& key, const std::string& name) {
    return KindOf(root, key, name).has_value();
}

std::optional<TValueKind> TRegistryFile::KindOf(TRootKey root, const std::string& key,
                                                const std::string& name) {
    const TRegistryValue* value = FindValue(root, key, name);
    return value == nullptr ? std::nullopt : std::optional(value->Kind);
}

bool TRegistryFile::DeleteValue(TRootKey root, const std::string& key, const std::string& name) {
    const std::vector<std::string> path = SplitKeyPath(key);
    return Change([&](TRegistryTree& tree) {
        TRegistryKey* found = tree.Find(root, path);
        return found != nullptr && found->DeleteValue(name);
    });
}

std::string TRegistryFile::ReadString(TRootKey root, const std::string& key,
                                      const std::string& name) {
    const TRegistryValue* value = FindValue(root, key, name);
    if (value == nullptr)
        return {};
    if (value->Kind != TValueKind::String)
        RaiseInvalidValueType(name);
    return value->Bytes;
}

std::int32_t TRegistryFile::ReadInteger(TRootKey root, const std::string& key,
                                        const std::string& name) {
    const TRegistryValue* value = FindValue(root, key, name);
    if (value == nullptr)
        RaiseMissingValue(name);
    if (value->Kind != TValueKind::Integer)
        RaiseInvalidValueType(name);
    return static_cast<std::int32_t>(value->Number);
}

std::string TRegistryFile::ReadBinary(TRootKey root, const std::string& key,
                                      const std::string& name) {
    const TRegistryValue* value = FindValue(root, key, name);
    if (value == nullptr)
        RaiseMissingValue(name);
    if (value->Kind != TValueKind::Binary)
        RaiseInvalidValueType(name);
    return value->Bytes;
}

void TRegistryFile::SetValue(TRootKey root, const std::string& key, const TRegistryValue& value) {
    const std::vector<std::string> path = WritableKeyPath(key);
    Change([&](TRegistryTree& tree) { return tree.Make(root, path).SetValue(value); });
}

void TRegistryFile::WriteString(TRootKey root, const std::string& key, const std::string& name,
                                const std::string& value) {
    SetValue(root, key, {name, TValueKind::String, value, 0});
}

void TRegistryFile::WriteInteger(TRootKey root, const std::string& key, const std::string& name,
                                 std::int32_t value) {
    SetValue(root, key, {name, TValueKind::Integer, {}, static_cast<std::uint32_t>(value)});
}

void TRegistryFile::WriteBinary(TRootKey root, const std::string& key, const std::string& name,
                                const std::string& bytes) {
    SetValue(root, key, {name, TValueKind::Binary, bytes, 0});
}

fs::path DefaultSettingsFile() {
    fs::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && fs::path(config).is_absolute()) {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : "";
        }
        folder = fs::path(home) / ".config";
    }
    return folder / "tarnix" / "registry.reg";
}

std::unique_ptr<TSettingsStore> OpenUserSettings() {
    return std::make_unique<TRegistryFile>(DefaultSettingsFile());
}

} // namespace tarnix
