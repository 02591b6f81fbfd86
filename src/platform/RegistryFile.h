#pragma once
// The settings store of this platform: one registry-export text file (see
// RegistryText.cpp for its layout).
//
// Reads see the file as it is on disk now: every call reads it (it is small)
// and parses it again when its text has changed; a missing file is an empty
// store. Each change that would change something takes an exclusive lock on
// "<file>.lock", reads the file afresh, applies the one change, writes
// "<file>.tmp", flushes it to disk and renames it over the file, so that
// several running programs keep each other's changes and a crash leaves
// either the old or the new file. A change that changes nothing writes
// nothing. Missing folders are made with mode 0700; the file gets 0600. When
// the file is a symbolic link to a regular file, that file is replaced.
//
// Only a regular file of at most 4 MiB (kMaxSettingsFileSize) is read, and
// opening it never waits (as it would on a FIFO). A file that is no regular
// file, is larger, or whose text is no settings text (TRegistryTree::Parse)
// is damaged: reads see an empty store, and the first write keeps it beside
// itself as "<file>.damaged" (replacing an older one) before it writes the
// new file, so that the user's file is never lost. A file that cannot be read
// (no right to it, an input error) reads as an empty store too, but a write
// raises the file layer's text, since the file may be sound. A write that
// would make the file larger than it may be raises "Cannot write to file
// "<file>". File too large". Other failures of the file system raise the file
// layer's texts naming the file.

#include "SettingsStore.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tarnix {

class TRegistryTree;
struct TRegistryValue;
struct TFileContent;

class TRegistryFile final : public TSettingsStore {
public:
    explicit TRegistryFile(std::filesystem::path file);
    ~TRegistryFile() override;
    TRegistryFile(const TRegistryFile&) = delete;
    TRegistryFile& operator=(const TRegistryFile&) = delete;

    const std::filesystem::path& FileName() const { return file_; }

    bool KeyExists(TRootKey root, const std::string& key) override;
    void CreateKey(TRootKey root, const std::string& key) override;
    bool DeleteKey(TRootKey root, const std::string& key) override;

    bool ValueExists(TRootKey root, const std::string& key, const std::string& name) override;
    std::optional<TValueKind> KindOf(TRootKey root, const std::string& key,
                                     const std::string& name) override;
    bool DeleteValue(TRootKey root, const std::string& key, const std::string& name) override;

    std::string ReadString(TRootKey root, const std::string& key, const std::string& name) override;
    std::int32_t ReadInteger(TRootKey root, const std::string& key,
                             const std::string& name) override;
    std::string ReadBinary(TRootKey root, const std::string& key, const std::string& name) override;

    void WriteString(TRootKey root, const std::string& key, const std::string& name,
                     const std::string& value) override;
    void WriteInteger(TRootKey root, const std::string& key, const std::string& name,
                      std::int32_t value) override;
    void WriteBinary(TRootKey root, const std::string& key, const std::string& name,
                     const std::string& bytes) override;

private:
    // The tree of `content`; an empty tree when the file is missing, damaged
    // or unreadable. Marks `content` damaged when its text is refused.
    const TRegistryTree& TreeOf(TFileContent& content);
    // The tree of the file as it is now; reads never fail.
    const TRegistryTree& Current();
    const TRegistryValue* FindValue(TRootKey root, const std::string& key, const std::string& name);
    // Applies `change` to the file's present content under the lock and
    // writes the result when `change` reports a change (returns true).
    bool Change(const std::function<bool(TRegistryTree&)>& change);
    void SetValue(TRootKey root, const std::string& key, const TRegistryValue& value);

    std::filesystem::path file_;
    std::string text_;                    // the text last parsed
    bool textRefused_ = false;            // whether that text is no settings text
    std::unique_ptr<TRegistryTree> tree_; // its tree, empty when it was refused
};

} // namespace tarnix
