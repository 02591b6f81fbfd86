#include "ReplacingFile.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "FileSystem.h"
#include "PatchError.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".tarnix-";
constexpr std::size_t kRandomLetters = 6;
constexpr int kCreateAttempts = 100;
constexpr std::uint64_t kWritebackPart = std::uint64_t{4} << 20;

[[noreturn]] void RefuseName(const fs::path& name, int error) {
    throw TPatchError(CreateErrorText(name, error));
}

// What a rename over `name` would do wrong, found before anything is written.
void CheckReplaceable(const fs::path& name) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (fs::is_directory(status))
        RefuseName(name, EISDIR);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))
        throw TPatchError("Cannot create file \"" + FullFileName(name) +
                          "\". Something that is not a file has that name");
    // A rename would pass over a file that the user keeps read-only.
    if (fs::is_regular_file(status) && !CanWriteTo(name))
        RefuseName(name, EACCES);
    if (name.filename().string().size() > MaxNameLength(name.parent_path()))
        RefuseName(name, ENAMETOOLONG);
}

std::string RandomLetters() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random(std::random_device{}());
    std::string letters;
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// A hidden name beside `name`, cut so that it fits where `name` fits.
fs::path TemporaryNameFor(const fs::path& name) {
    std::string file = name.filename().string();
    const std::size_t room =
        MaxNameLength(name.parent_path()) - 1 - kTemporaryMark.size() - kRandomLetters;
    if (file.size() > room)
        file.resize(room);
    return name.parent_path() / ("." + file + std::string(kTemporaryMark) + RandomLetters());
}

std::optional<fs::perms> PermissionsOf(const fs::path& name) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (!fs::is_regular_file(status))
        return std::nullopt;
    return status.permissions();
}

} // namespace

TReplacingFile::TReplacingFile(const fs::path& name, TUse use, std::optional<fs::perms> permissions,
                               TFileSync sync)
    : name_(name), sync_(sync) {
    // An empty name, or one that ends in a separator, names no file.
    if (name.filename().empty())
        RefuseName(name, ENOENT);
    if (use == TUse::Replace)
        CheckReplaceable(name);
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < kCreateAttempts && file == nullptr; ++attempt) {
        temporary_ = TemporaryNameFor(name);
        file = CreateNewFile(temporary_);
        if (file == nullptr && errno != EEXIST)
            RefuseName(name, errno);
    }
    if (file == nullptr)
        RefuseName(name, EEXIST);
    stream_.emplace(file, name, TFileStream::TMode::Create);
    // A large file then goes to the disk while the rest is still being
    // made, and the sync at the end waits for little more than its tail.
    if (sync == TFileSync::ToDisk)
        stream_->StartWritebackEvery(kWritebackPart);
    if (!permissions)
        permissions = PermissionsOf(name);
    // The permissions are a courtesy; a file system that keeps none is fine.
    std::error_code ec;
    if (permissions)
        fs::permissions(temporary_, *permissions & fs::perms::mask, ec);
}

TReplacingFile::~TReplacingFile() {
    if (committed_)
        return;
    stream_.reset();
    std::error_code ec;
    fs::remove(temporary_, ec);
}

void TReplacingFile::Finish() {
    if (finished_)
        return;
    if (sync_ == TFileSync::ToDisk)
        stream_->Sync();
    stream_->Close();
    finished_ = true;
}

void TReplacingFile::Committed(const fs::path& name) {
    committed_ = true;
    // The file is in place either way; a folder that can't be synced only
    // makes the rename less certain to outlast a power cut.
    if (sync_ == TFileSync::ToDisk)
        SyncFolder(name.parent_path());
}

void TReplacingFile::Commit() {
    Finish();
    if (!RenameReplacing(temporary_, name_))
        RefuseName(name_, errno);
    Committed(name_);
}

bool TReplacingFile::CommitIfFree(const fs::path& name) {
    Finish();
    if (RenameIfFree(temporary_, name)) {
        Committed(name);
        return true;
    }
    if (errno == EEXIST)
        return false;
    RefuseName(name, errno);
}

} // namespace tarnix
