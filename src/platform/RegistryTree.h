#pragma once
// The registry held in memory, and its text form (RegistryText.cpp, where
// the layout is described).

#include "SettingsStore.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

struct TRegistryValue {
    std::string Name;
    TValueKind Kind = TValueKind::String;
    std::string Bytes;        // text of a string, data of a binary value
    std::uint32_t Number = 0; // data of an integer value

    bool SameData(const TRegistryValue& other) const {
        return Kind == other.Kind && Bytes == other.Bytes && Number == other.Number;
    }
};

struct TRegistryKey {
    std::string Name;
    std::vector<TRegistryValue> Values;
    std::vector<TRegistryKey> SubKeys;

    const TRegistryValue* FindValue(std::string_view name) const;
    // Replaces the data and type of the value named like `value`, keeping the
    // case of its name, or appends `value`. False when nothing changed.
    bool SetValue(const TRegistryValue& value);
    bool DeleteValue(std::string_view name);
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

    static TRegistryTree Parse(std::string_view text);
    std::string Serialize() const;

    const TRegistryKey* Find(TRootKey root, const std::vector<std::string>& path) const;
    TRegistryKey* Find(TRootKey root, const std::vector<std::string>& path);
    // The key at `path`, made with the keys above it when missing.
    TRegistryKey& Make(TRootKey root, const std::vector<std::string>& path);
    // Removes the key at `path` with everything below it; a root stays.
    bool Remove(TRootKey root, const std::vector<std::string>& path);

private:
    std::array<TRegistryKey, 2> roots_;
};

} // namespace tarnix
