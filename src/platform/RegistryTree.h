#pragma once
// The registry held in memory, and its text form: the layout of a registry
// export, so that a person can read and edit the file.
//
//   Windows Registry Editor Version 5.00    first line
//   (blank line)                            before every key
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Tarnix]    a key: root name, then the path
//   @="text"                                the key's default value
//   "Name"="text"                           string, UTF-8; \\ \" \n \r \0
//                                           stand for \ " LF CR NUL
//   "Name"=dword:0000002a                   integer, 8 lower-case hex digits
//   "Name"=hex:8f,c2,f5                     bytes, lower-case hex pairs; a
//     ,\ + line end + two blanks            long list goes on in the next line
//   ; text                                  comment (read, never written)
//
// Written: keys depth first, subkeys sorted by name, values in the order they
// were first written; a key's line appears when it has values or no subkeys,
// since a key with subkeys exists through them. LF line ends, no BOM.
// Read: LF or CR LF, a UTF-8 BOM, blank and comment lines, any letter case in
// root names and "dword:"/"hex:", 1 to 8 digits after "dword:". A line that
// is not understood is passed over; the values after a key line that is not
// understood (another root, a "[-...]" deletion) are passed over with it.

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
