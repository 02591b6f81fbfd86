#pragma once
// The registry held in memory, and its text form (RegistryText.cpp, where
// the layout is described).
//
// The keys lie side by side in one list and name each other by position, so
// that no work on the tree (copying, destroying, walking, writing) recurses
// over the depth of a key; names are found through hash indexes by their
// folded form, so that reading a large file takes time in proportion to it.

#include "SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnix {

// Keys deeper than this below their root are refused: the program's own keys
// are two or three levels deep, and a deeper path is no settings file's.
inline constexpr std::size_t kMaxKeyDepth = 512;
// Keys that a tree holds besides its roots, at most. A deep key line makes a
// key for every two bytes of text, and a key takes a few hundred bytes of
// memory: without this bound 4 MiB of such lines would take some 700 MiB.
inline constexpr std::size_t kMaxKeys = 1 << 16;

struct TRegistryValue {
    std::string Name;
    TValueKind Kind = TValueKind::String;
    std::string Bytes;        // text of a string, data of a binary value
    std::uint32_t Number = 0; // data of an integer value

    bool SameData(const TRegistryValue& other) const {
        return Kind == other.Kind && Bytes == other.Bytes && Number == other.Number;
    }
};

class TRegistryKey {
public:
    explicit TRegistryKey(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // In the order they were first written.
    const std::vector<TRegistryValue>& Values() const { return values_; }
    bool HasSubKeys() const { return !subKeyAt_.empty(); }

    const TRegistryValue* FindValue(std::string_view name) const;
    // Replaces the data and type of the value named like `value`, keeping the
    // case of its name, or appends `value`. False when nothing changed.
    bool SetValue(TRegistryValue value);
    bool DeleteValue(std::string_view name);

private:
    friend class TRegistryTree;

    std::string name_;
    std::vector<TRegistryValue> values_;
    std::unordered_map<std::string, std::size_t> valueAt_;  // folded name: index in values_
    std::unordered_map<std::string, std::size_t> subKeyAt_; // folded name: index in the tree
};

// Names compare without regard to ASCII letter case, as the registry's do.
bool SameName(std::string_view a, std::string_view b);
bool LessName(std::string_view a, std::string_view b);
// "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT".
std::string_view RootKeyName(TRootKey root);
// The names of a backslash path, empty ones left out.
std::vector<std::string> SplitKeyPath(std::string_view key);
// Whether a key name fits on one line of the file.
bool IsWritableKeyName(std::string_view name);

class TRegistryTree {
public:
    TRegistryTree();

    // The tree that `text` holds; nothing when the text is not a settings
    // file (RegistryText.cpp says which texts are not).
    static std::optional<TRegistryTree> Parse(std::string_view text);
    std::string Serialize() const;

    // A key found or made stays where it is until the next Make or Remove.
    const TRegistryKey* Find(TRootKey root, const std::vector<std::string>& path) const;
    TRegistryKey* Find(TRootKey root, const std::vector<std::string>& path);
    // The key at `path`, made with the keys above it when missing; nothing
    // when the tree would pass kMaxKeys. The caller keeps `path` within
    // kMaxKeyDepth.
    TRegistryKey* Make(TRootKey root, const std::vector<std::string>& path);
    // Removes the key at `path` with everything below it; a root stays.
    bool Remove(TRootKey root, const std::vector<std::string>& path);

    // Visits every key depth first: HKEY_LOCAL_MACHINE, then
    // HKEY_CLASSES_ROOT, subkeys sorted by name (ignoring letter case).
    // `path` is the key's full path, starting with its root's name.
    using TKeyVisitor =
        std::function<void(const TRegistryKey& key, std::string_view path, bool isRoot)>;
    void VisitKeys(const TKeyVisitor& visit) const;

private:
    std::size_t NewKey(const std::string& name);
    // Frees `key` and every key below it for later keys.
    void Free(std::size_t key);
    std::size_t SubKeyIndex(std::size_t key, std::string_view name) const;
    std::size_t WalkIndex(TRootKey root, const std::vector<std::string>& path) const;
    std::vector<std::size_t> SortedSubKeys(std::size_t key) const;

    std::vector<TRegistryKey> keys_; // the roots first, in the order of TRootKey
    std::vector<std::size_t> free_;  // places in keys_ of removed keys
    std::size_t keyCount_ = 0;       // keys besides the roots
};

} // namespace tarnix
