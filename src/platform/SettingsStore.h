#pragma once
// The program's persistent options and records, kept the way the Windows
// registry keeps them: keys under two roots, each key holding named, typed
// values. Callers see only this interface; which store backs it (a text file
// on this platform) is chosen by OpenUserSettings.
//
// Keys are backslash paths below a root ("SOFTWARE\\Tarnix\\Version"); empty
// parts and surrounding backslashes are ignored, and "" is the root itself.
// Key and value names match without regard to ASCII letter case; a name keeps
// the case it had when first written. The value name "" is the key's default
// value.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarnix {

enum class TRootKey {
    LocalMachine, // HKEY_LOCAL_MACHINE
    ClassesRoot,  // HKEY_CLASSES_ROOT
};

enum class TValueKind {
    String,  // REG_SZ: text
    Integer, // REG_DWORD: 32 bits
    Binary,  // REG_BINARY: bytes
};

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    virtual bool KeyExists(TRootKey root, const std::string& key) = 0;
    // Creates `key` and every missing key above it. A key the store cannot
    // hold (a name with a line break or a NUL, a path deeper or a key more
    // than the store holds) raises "Failed to create key <key>"; so do the
    // writes below.
    virtual void CreateKey(TRootKey root, const std::string& key) = 0;
    // Deletes `key` with all its subkeys and values; false when it did not
    // exist or is a root.
    virtual bool DeleteKey(TRootKey root, const std::string& key) = 0;

    virtual bool ValueExists(TRootKey root, const std::string& key, const std::string& name) = 0;
    // The value's type, or nothing when the value (or its key) is missing.
    virtual std::optional<TValueKind> KindOf(TRootKey root, const std::string& key,
                                             const std::string& name) = 0;
    // False when there was no such value.
    virtual bool DeleteValue(TRootKey root, const std::string& key, const std::string& name) = 0;

    // Reads follow the registry class's rules. A missing value raises
    // "Failed to get data for '<name>'", a value of another type "Invalid data
    // type for '<name>'", except that a missing string reads as "".
    virtual std::string ReadString(TRootKey root, const std::string& key,
                                   const std::string& name) = 0;
    virtual std::int32_t ReadInteger(TRootKey root, const std::string& key,
                                     const std::string& name) = 0;
    // An integer value; true when non-zero.
    bool ReadBool(TRootKey root, const std::string& key, const std::string& name);
    virtual std::string ReadBinary(TRootKey root, const std::string& key,
                                   const std::string& name) = 0;
    // A binary value of exactly 8 bytes holding a little-endian IEEE double;
    // any other size is "Invalid data type for '<name>'".
    double ReadFloat(TRootKey root, const std::string& key, const std::string& name);

    // Writes create the key when missing and replace the value with its type.
    virtual void WriteString(TRootKey root, const std::string& key, const std::string& name,
                             const std::string& value) = 0;
    virtual void WriteInteger(TRootKey root, const std::string& key, const std::string& name,
                              std::int32_t value) = 0;
    virtual void WriteBinary(TRootKey root, const std::string& key, const std::string& name,
                             const std::string& bytes) = 0;
    // The integer 1 or 0.
    void WriteBool(TRootKey root, const std::string& key, const std::string& name, bool value);
    // Eight bytes, a little-endian IEEE double.
    void WriteFloat(TRootKey root, const std::string& key, const std::string& name, double value);
};

// The read errors of every store, so that all stores word them alike.
[[noreturn]] void RaiseMissingValue(const std::string& name);
[[noreturn]] void RaiseInvalidValueType(const std::string& name);
[[noreturn]] void RaiseKeyNotCreated(const std::string& key);

// The store of the current user: $XDG_CONFIG_HOME/tarnix/registry.reg, or
// ~/.config/tarnix/registry.reg when that variable is unset or not absolute.
std::filesystem::path DefaultSettingsFile();
std::unique_ptr<TSettingsStore> OpenUserSettings();

} // namespace tarnix
