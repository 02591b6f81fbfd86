/*
 * Keeps the registry tree as one vector of keys that refer to their subkeys by index, with the two
 * roots at the positions of TRootKey. Every lookup folds the name to lower case and goes through a
 * key's hash maps, so case never matters for finding, while each key and value keeps the case it
 * was made with. Make and Remove change the tree, and NewKey reuses the places that Free releases.
 * Find walks the tree read-only, and VisitKeys walks it in sorted depth-first order without
 * recursion.
 */
#include "RegistryTree.h"

#include <algorithm>

#include "TextHelpers.h"

namespace tarnix {

namespace {

// The walks return this for a missing name; kMaxKeys keeps keys_ far smaller than this value.
constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

// The form under which a name is indexed: names that are the same name
// have the same folded form.
std::string Folded(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
    return folded;
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool LessName(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Lowered characters compare as unsigned bytes, so bytes above 0x7F sort after every ASCII
        // character whether or not char is signed.
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

std::string_view RootKeyName(TRootKey root) {
    // Any value other than LocalMachine is named as HKEY_CLASSES_ROOT.
    return root == TRootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CLASSES_ROOT";
}

std::vector<std::string> SplitKeyPath(std::string_view key) {
    std::vector<std::string> names;
    while (!key.empty()) {
        // Each pass takes the text up to the next backslash and skips an empty piece (end 0), so
        // "\\A\\\\B\\" yields just "A" and "B", and a path of backslashes alone yields no names.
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
    // The view has length 3 so that the NUL is part of the set; the bare literal would end before
    // it.
    return name.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

const TRegistryValue* TRegistryKey::FindValue(std::string_view name) const {
    const auto found = valueAt_.find(Folded(name));
    return found == valueAt_.end() ? nullptr : &values_[found->second];
}

bool TRegistryKey::SetValue(TRegistryValue value) {
    // try_emplace registers the next position only for a new folded name; for a known one it
    // leaves the map as it is and returns the existing entry.
    const auto [at, added] = valueAt_.try_emplace(Folded(value.Name), values_.size());
    if (added) {
        values_.push_back(std::move(value));
        return true;
    }
    TRegistryValue& existing = values_[at->second];
    if (existing.SameData(value))
        return false;
    // Only the type and data are replaced, so the name keeps the case it was first written with.
    existing.Kind = value.Kind;
    existing.Bytes = std::move(value.Bytes);
    existing.Number = value.Number;
    return true;
}

bool TRegistryKey::DeleteValue(std::string_view name) {
    const auto found = valueAt_.find(Folded(name));
    if (found == valueAt_.end())
        return false;
    const std::size_t erased = found->second;
    valueAt_.erase(found);
    // Erasing shifts every later value down by one, so each stored index above the erased one
    // drops to match: with values at 0, 1 and 2, deleting 1 turns the stored 2 into 1.
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(erased));
    for (auto& entry : valueAt_)
        if (entry.second > erased)
            --entry.second;
    return true;
}

TRegistryTree::TRegistryTree() {
    // The roots take positions 0 and 1 in TRootKey's order, so a TRootKey cast to size_t serves as
    // a root's index; they don't count in keyCount_.
    for (const TRootKey root : {TRootKey::LocalMachine, TRootKey::ClassesRoot})
        keys_.emplace_back(std::string(RootKeyName(root)));
}

std::size_t TRegistryTree::SubKeyIndex(std::size_t key, std::string_view name) const {
    const auto& subKeys = keys_[key].subKeyAt_;
    const auto found = subKeys.find(Folded(name));
    return found == subKeys.end() ? kNoKey : found->second;
}

std::size_t TRegistryTree::WalkIndex(TRootKey root, const std::vector<std::string>& path) const {
    // An empty path ends at the root itself.
    std::size_t key = static_cast<std::size_t>(root);
    for (const std::string& name : path) {
        key = SubKeyIndex(key, name);
        if (key == kNoKey)
            break;
    }
    return key;
}

const TRegistryKey* TRegistryTree::Find(TRootKey root, const std::vector<std::string>& path) const {
    const std::size_t key = WalkIndex(root, path);
    // The pointer points into keys_, so a Make that grows keys_ can move the key.
    return key == kNoKey ? nullptr : &keys_[key];
}

TRegistryKey* TRegistryTree::Find(TRootKey root, const std::vector<std::string>& path) {
    const std::size_t key = WalkIndex(root, path);
    return key == kNoKey ? nullptr : &keys_[key];
}

std::size_t TRegistryTree::NewKey(const std::string& name) {
    ++keyCount_;
    if (free_.empty()) {
        keys_.emplace_back(name);
        return keys_.size() - 1;
    }
    // A freed place is reused, last freed first, and overwritten with a fresh key.
    const std::size_t key = free_.back();
    free_.pop_back();
    keys_[key] = TRegistryKey(name);
    return key;
}

TRegistryKey* TRegistryTree::Make(TRootKey root, const std::vector<std::string>& path) {
    std::size_t key = static_cast<std::size_t>(root);
    for (const std::string& name : path) {
        std::string folded = Folded(name);
        if (const auto found = keys_[key].subKeyAt_.find(folded);
            found != keys_[key].subKeyAt_.end()) {
            key = found->second;
            continue;
        }
        // The bound is checked before each new key, so a refusal part way leaves in place the keys
        // already made for earlier names.
        if (keyCount_ == kMaxKeys)
            return nullptr;
        // NewKey may grow keys_, so the parent is reached again through its index, not through a
        // kept reference.
        const std::size_t made = NewKey(name);
        keys_[key].subKeyAt_.emplace(std::move(folded), made);
        key = made;
    }
    return &keys_[key];
}

void TRegistryTree::Free(std::size_t key) {
    std::vector<std::size_t> pending{key};
    while (!pending.empty()) {
        const std::size_t next = pending.back();
        pending.pop_back();
        // The subkeys are queued before the key is reset, because the reset clears subKeyAt_.
        for (const auto& entry : keys_[next].subKeyAt_)
            pending.push_back(entry.second);
        keys_[next] = TRegistryKey({});
        free_.push_back(next);
        --keyCount_;
    }
}

bool TRegistryTree::Remove(TRootKey root, const std::vector<std::string>& path) {
    // An empty path names a root, which is never removed.
    if (path.empty())
        return false;
    const std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    const std::size_t parent = WalkIndex(root, parentPath);
    if (parent == kNoKey)
        return false;
    auto& subKeys = keys_[parent].subKeyAt_;
    const auto found = subKeys.find(Folded(path.back()));
    if (found == subKeys.end())
        return false;
    const std::size_t removed = found->second;
    // The parent's entry goes first, so no index is left pointing at the freed places.
    subKeys.erase(found);
    Free(removed);
    return true;
}

std::vector<std::size_t> TRegistryTree::SortedSubKeys(std::size_t key) const {
    std::vector<std::size_t> subKeys;
    subKeys.reserve(keys_[key].subKeyAt_.size());
    for (const auto& entry : keys_[key].subKeyAt_)
        subKeys.push_back(entry.second);
    // subKeyAt_ has no set order, so sorting by name gives the same visiting order on every run.
    std::sort(subKeys.begin(), subKeys.end(), [this](std::size_t a, std::size_t b) {
        return LessName(keys_[a].name_, keys_[b].name_);
    });
    return subKeys;
}

void TRegistryTree::VisitKeys(const TKeyVisitor& visit) const {
    // A key waiting for its visit, with the length of its parent's path; one
    // path buffer grows and shrinks along the walk.
    struct TPending {
        std::size_t Key;
        std::size_t ParentPathSize;
    };
    std::string path;
    std::vector<TPending> pending;
    for (const TRootKey root : {TRootKey::LocalMachine, TRootKey::ClassesRoot}) {
        const std::size_t rootKey = static_cast<std::size_t>(root);
        pending.push_back({rootKey, 0});
        while (!pending.empty()) {
            const TPending next = pending.back();
            pending.pop_back();
            // The buffer is cut back to the parent's path before the name is added: a subkey
            // SOFTWARE of HKEY_LOCAL_MACHINE is queued with 18 and gives
            // HKEY_LOCAL_MACHINE\SOFTWARE.
            path.resize(next.ParentPathSize);
            if (next.Key != rootKey)
                path += '\\';
            path += keys_[next.Key].name_;
            // The path passed to `visit` views the shared buffer and holds only during the call.
            visit(keys_[next.Key], path, next.Key == rootKey);
            const std::vector<std::size_t> subKeys = SortedSubKeys(next.Key);
            // Pushed in reverse, so the smallest name is popped first and its whole subtree is
            // visited before the next name.
            for (auto at = subKeys.rbegin(); at != subKeys.rend(); ++at)
                pending.push_back({*at, path.size()});
        }
    }
}

} // namespace tarnix
