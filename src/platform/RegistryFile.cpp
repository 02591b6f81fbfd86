/*
 * Keeps the user's settings in one text file that several running programs share. Every read
 * fetches the file through ReadSettingsFile and goes through TreeOf, which parses again only when
 * the text differs from the cached text_. Each write builds a change closure and hands it to
 * Change. Change first tries the closure on a copy and stops there when nothing would change.
 * Otherwise it takes the lock, rereads the file, applies the closure again, and replaces the file
 * whole. The written text and tree then become the cache.
 */
#include "RegistryFile.h"

#include "FileStream.h"
#include "PatchError.h"
#include "RegistryFileIo.h"
#include "RegistryTree.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarnix {

namespace fs = std::filesystem;

namespace {

// The path of a key that a write may make: every name fits on a line, and
// the key is no deeper than a file may hold.
std::vector<std::string> WritableKeyPath(const std::string& key) {
    std::vector<std::string> path = SplitKeyPath(key);
    if (path.size() > kMaxKeyDepth)
        RaiseKeyNotCreated(key);
    for (const std::string& name : path)
        if (!IsWritableKeyName(name))
            RaiseKeyNotCreated(key);
    return path;
}

} // namespace

TRegistryFile::TRegistryFile(fs::path file)
    : file_(std::move(file)), tree_(std::make_unique<TRegistryTree>()) {}

TRegistryFile::~TRegistryFile() = default;

const TRegistryTree& TRegistryFile::TreeOf(TFileContent& content) {
    // A missing, damaged or unreadable file compares as the empty text, so it gives an empty tree;
    // its Damaged state comes from the file layer, not from the parse.
    if (content.State != TFileState::Text)
        content.Text.clear();
    // The parse is redone only when the text differs from the one last parsed, so an unchanged
    // file is parsed once however often it is read.
    if (content.Text != text_) {
        std::optional<TRegistryTree> tree = TRegistryTree::Parse(content.Text);
        textRefused_ = !tree;
        *tree_ = tree ? std::move(*tree) : TRegistryTree();
        text_ = std::move(content.Text);
    }
    // Set on every call with a refused text, not only when it is parsed, so each later read and
    // the next write see Damaged and the file is kept.
    if (textRefused_)
        content.State = TFileState::Damaged;
    return *tree_;
}

const TRegistryTree& TRegistryFile::Current() {
    TFileContent content = ReadSettingsFile(file_);
    return TreeOf(content);
}

bool TRegistryFile::Change(const std::function<bool(TRegistryTree&)>& change) {
    // A change that would change nothing now needs neither the lock nor a
    // write; it is as if it had happened just before any concurrent one.
    TRegistryTree probe = Current();
    // The change runs twice, on this copy and under the lock, so it must not depend on having run
    // before; an exception from it leaves the file untouched.
    if (!change(probe))
        return false;

    // The lock file lies beside the settings file, so its folder must exist before the lock is
    // taken.
    MakeFolder(file_.parent_path());
    const TExclusiveLock lock(WithSuffix(file_, ".lock"));
    // Read again under the lock, because another process may have written since the probe; the
    // change is applied to that content.
    TFileContent content = ReadSettingsFile(file_);
    TRegistryTree next = TreeOf(content);
    // Unlike a read, a write does not go on with an unreadable file, since replacing it would drop
    // settings that may be sound.
    if (content.State == TFileState::Unreadable)
        throw TPatchError(OpenErrorText(file_, content.Error));
    if (!change(next))
        return false;
    std::string text = next.Serialize();
    // A file that would be too large to read back is not written.
    if (text.size() > kMaxSettingsFileSize)
        throw TPatchError(WriteErrorText(file_, EFBIG));
    // The target is resolved before the damaged copy is kept, so the copy lands beside the file a
    // link leads to.
    const fs::path target = ReplacedFile(file_);
    if (content.State == TFileState::Damaged)
        KeepDamaged(target);
    ReplaceFile(target, text);
    *tree_ = std::move(next);
    text_ = std::move(text);
    textRefused_ = false;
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
        if (tree.Make(root, path) == nullptr)
            RaiseKeyNotCreated(key);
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
    // A missing value reads as an empty text here, while ReadInteger and ReadBinary raise for it.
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
    // The stored 32 bits come back as signed: 0xffffffff, written by WriteInteger(-1), reads as
    // -1.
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
    Change([&](TRegistryTree& tree) {
        TRegistryKey* made = tree.Make(root, path);
        if (made == nullptr)
            RaiseKeyNotCreated(key);
        // The value's SetValue result decides whether Change writes the file.
        return made->SetValue(value);
    });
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
    // A relative XDG_CONFIG_HOME is passed over. Without HOME, the password entry's home is used;
    // with neither, the path is relative to the working folder, as ".config/tarnix/registry.reg".
    // With HOME=/home/x the file is "/home/x/.config/tarnix/registry.reg".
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
