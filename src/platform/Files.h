#pragma once
// File services of the host system: copy, delete, existence, own path.

#include <filesystem>

namespace tarnix {

// True for an existing regular file (a folder or an empty name is not one).
bool FileExists(const std::filesystem::path& name);

// Copies `source` to `destination`. Without `overwrite` the copy fails when
// the destination exists. A failed copy leaves no partial destination.
bool CopyFileTo(const std::filesystem::path& source, const std::filesystem::path& destination,
                bool overwrite);

// Deletes a file; false when it could not be deleted or did not exist.
bool DeleteFileAt(const std::filesystem::path& name);

// Full path of the running executable.
std::filesystem::path OwnExecutablePath();

} // namespace tarnix
