#include "RegistryTree.h"

#include <algorithm>

#include "TextHelpers.h"

namespace tarnix {

namespace {

// Works for const and non-const keys alike.
template <class TKey> TKey* FindSubKey(TKey& key, std::string_view name) {
    for (TKey& subKey : key.SubKeys)
        if (SameName(subKey.Name, name))
            return &subKey;
    return nullptr;
}

template <class TKey> TKey* Walk(TKey* key, const std::vector<std::string>& path) {
    for (const std::string& name : path) {
        key = FindSubKey(*key, name);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    return SameTextIgnoringCase(a, b);
}

bool LessName(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) <
               static_cast<unsigned char>(AsciiLower(y));
    });
}

std::string_view RootKeyName(TRootKey root) {
    return root == TRootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CLASSES_ROOT";
}

std::vector<std::string> SplitKeyPath(std::string_view key) {
    std::vector<std::string> names;
    while (!key.empty()) {
        const auto end = key.find('\\');
        if (end != 0)
            names.emplace_back(key.substr(0, end));
        if (end == std::string_view::npos)
            break;
        key.remove_prefix(end + 1);
    }
    return names;
}

bool IsWritableKeyName(std::string_view name) {
    return name.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

const TRegistryValue* TRegistryKey::FindValue(std::string_view name) const {
    for (const TRegistryValue& value : Values)
        if (SameName(value.Name, name))
            return &value;
    return nullptr;
}

bool TRegistryKey::SetValue(const TRegistryValue& value) {
    for (TRegistryValue& existing : Values) {
        if (!SameName(existing.Name, value.Name))
            continue;
        if (existing.SameData(value))
            return false;
        existing.Kind = value.Kind;
        existing.Bytes = value.Bytes;
        existing.Number = value.Number;
        return true;
    }
    Values.push_back(value);
    return true;
}

bool TRegistryKey::DeleteValue(std::string_view name) {
    const auto found = std::find_if(Values.begin(), Values.end(), [&](const TRegistryValue& v) {
        return SameName(v.Name, name);
    });
    if (found == Values.end())
        return false;
    Values.erase(found);
    return true;
}

TRegistryTree::TRegistryTree() {
    for (const TRootKey root : {TRootKey::LocalMachine, TRootKey::ClassesRoot})
        roots_[static_cast<std::size_t>(root)].Name = RootKeyName(root);
}

const TRegistryKey* TRegistryTree::Find(TRootKey root, const std::vector<std::string>& path) const {
    return Walk(&roots_[static_cast<std::size_t>(root)], path);
}

TRegistryKey* TRegistryTree::Find(TRootKey root, const std::vector<std::string>& path) {
    return Walk(&roots_[static_cast<std::size_t>(root)], path);
}

TRegistryKey& TRegistryTree::Make(TRootKey root, const std::vector<std::string>& path) {
    TRegistryKey* key = &roots_[static_cast<std::size_t>(root)];
    for (const std::string& name : path) {
        TRegistryKey* subKey = FindSubKey(*key, name);
        if (subKey == nullptr) {
            key->SubKeys.push_back(TRegistryKey{name, {}, {}});
            subKey = &key->SubKeys.back();
        }
        key = subKey;
    }
    return *key;
}

bool TRegistryTree::Remove(TRootKey root, const std::vector<std::string>& path) {
    if (path.empty())
        return false;
    const std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    TRegistryKey* parent = Find(root, parentPath);
    if (parent == nullptr)
        return false;
    const auto found =
        std::find_if(parent->SubKeys.begin(), parent->SubKeys.end(),
                     [&](const TRegistryKey& k) { return SameName(k.Name, path.back()); });
    if (found == parent->SubKeys.end())
        return false;
    parent->SubKeys.erase(found);
    return true;
}

} // namespace tarnix
