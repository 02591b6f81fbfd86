#pragma once
// Putting a complete new file in place of another. The patch writers, the
// backup and the log write their file beside its final name under a
// temporary name and rename it into place only when it is whole: until then
// a file of the final name stays as it was, and a failure, or an end without
// a commit, removes the temporary file. A link at the final name is
// replaced, never followed.

#include <filesystem>
#include <optional>

#include "FileStream.h"

namespace tarnix {

class TReplacingFile {
public:
    // Whether the new file replaces `name` (Commit) or takes a name that is
    // still free (CommitIfFree).
    enum class TUse { Replace, FreeName };

    // Creates the temporary file beside `name` (in the same folder, so that
    // the rename stays on one file system). To replace `name`, it is checked
    // first and refused with the file layer's create error naming it: a
    // folder, device, pipe or socket of that name, an existing file this
    // process may not write to, a name longer than the folder takes. A folder
    // that can't take the new file is refused alike. The new file gets
    // `permissions`, or else those of the file it replaces, or the default
    // ones.
    explicit TReplacingFile(const std::filesystem::path& name, TUse use = TUse::Replace,
                            std::optional<std::filesystem::perms> permissions = {},
                            TFileSync sync = TFileSync::ToDisk);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // The new file; write errors name the final name.
    TFileStream& Stream() { return *stream_; }
    const std::filesystem::path& TemporaryName() const { return temporary_; }

    // Flushes the new file (and hands it to the disk, with TFileSync::ToDisk),
    // so that a full disk shows now; nothing more is written after it.
    // Commit does it when it wasn't done.
    void Finish();
    // Renames the new file over the final name (and syncs the folder, with
    // TFileSync::ToDisk), so that the name holds the whole new file.
    void Commit();
    // The same under `name` (in the same folder) instead, unless anything
    // has that name: false then, and the new file stays for another name.
    bool CommitIfFree(const std::filesystem::path& name);

private:
    void Committed(const std::filesystem::path& name);

    std::filesystem::path name_;
    std::filesystem::path temporary_;
    std::optional<TFileStream> stream_;
    TFileSync sync_;
    bool finished_ = false;
    bool committed_ = false;
};

} // namespace tarnix
