/*
 * Builds boolean and double reads and writes for every settings store out of its integer and
 * binary values, and gives all stores the same wording for their errors.
 */
#include "SettingsStore.h"

#include "PatchError.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace tarnix {

// Both float routines move a double's bits through a 64-bit integer with bit_cast, which needs
// this size and format.
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559,
              "version records are stored as IEEE doubles");

bool TSettingsStore::ReadBool(TRootKey root, const std::string& key, const std::string& name) {
    return ReadInteger(root, key, name) != 0;
}

double TSettingsStore::ReadFloat(TRootKey root, const std::string& key, const std::string& name) {
    const std::string bytes = ReadBinary(root, key, name);
    if (bytes.size() != 8)
        RaiseInvalidValueType(name);
    std::uint64_t bits = 0;
    // The bytes are taken from the last down to the first, so byte 0 ends in the lowest bits,
    // which makes the order little-endian on any host.
    for (std::size_t i = 8; i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    return std::bit_cast<double>(bits);
}

void TSettingsStore::WriteBool(TRootKey root, const std::string& key, const std::string& name,
                               bool value) {
    WriteInteger(root, key, name, value ? 1 : 0);
}

void TSettingsStore::WriteFloat(TRootKey root, const std::string& key, const std::string& name,
                                double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    std::string bytes(8, '\0');
    for (char& byte : bytes) {
        // The lowest byte goes first, in the order ReadFloat reads.
        byte = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    WriteBinary(root, key, name, bytes);
}

void RaiseMissingValue(const std::string& name) {
    throw TPatchError("Failed to get data for '" + name + "'");
}

void RaiseInvalidValueType(const std::string& name) {
    throw TPatchError("Invalid data type for '" + name + "'");
}

void RaiseKeyNotCreated(const std::string& key) {
    throw TPatchError("Failed to create key " + key);
}

} // namespace tarnix
