#pragma once
// The host's file calls beyond standard C that the file layer needs: opening
// by path (so that names outside the narrow code page can be opened where the
// host has wide names), 64-bit positions (a `long` holds only 31 bits on some
// hosts), and what it takes to put a complete new file in place of another:
// exclusive creation, syncing, renaming with and without replacing, and
// copying a file's contents inside the kernel. One implementation per host,
// in a file of its own.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace tarnix {

// fopen of `name` with the given mode; null with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& name, const char* mode);

// Creates `name` for writing with the default permissions, failing with
// EEXIST when anything has that name (a link is not followed); null with
// errno set on failure.
std::FILE* CreateNewFile(const std::filesystem::path& name);

// Moves to `position` from the start; false with errno set on failure.
bool SeekFile(std::FILE* file, std::uint64_t position);

// The current position, or nothing when the host can't tell it.
std::optional<std::uint64_t> TellFile(std::FILE* file);

// Reads up to `n` bytes at `position` without moving the stream's position
// (the stream holds nothing buffered): the bytes read, fewer only at the end
// of the file, or nothing with errno set on failure.
std::optional<std::size_t> ReadFileAt(std::FILE* file, std::uint64_t position, char* buffer,
                                      std::size_t n);

// Writes all `n` bytes at `position` without moving the stream's position
// (the stream holds nothing buffered); false with errno set on failure.
bool WriteFileAt(std::FILE* file, std::uint64_t position, const char* bytes, std::size_t n);

// Hands what the stream holds to the file and the file's data to the disk;
// false with errno set on failure.
bool SyncFile(std::FILE* file);

// Starts writing the file's data that the system holds to the disk, without
// waiting for it, so that a sync later waits less. Only a hint: hosts without
// such a call, and failures, are ignored (the sync reports them).
void StartWriteback(std::FILE* file) noexcept;

// Makes the names in `folder` (a rename just done) durable. Hosts and file
// systems that can't sync a folder count as success; false with errno set on
// failure.
bool SyncFolder(const std::filesystem::path& folder);

// Renames `from` to `to`, replacing the file or link that `to` names; false
// with errno set on failure.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` only when nothing has the name `to`; false with
// errno set on failure, EEXIST when the name is taken.
bool RenameIfFree(const std::filesystem::path& from, const std::filesystem::path& to);

// The longest file name (in bytes) that `folder` takes.
std::size_t MaxNameLength(const std::filesystem::path& folder);

// Whether this process may write to the existing file `name`.
bool CanWriteTo(const std::filesystem::path& name);

// Makes `to` share the contents of `from` without copying them, where the
// file system can (a reflink); false when it can't.
bool CloneContents(std::FILE* from, std::FILE* to);

// Copies up to `n` bytes from the current position of `from` to that of
// `to` inside the kernel, moving both positions: the bytes copied, 0 at the
// end of `from`, -1 with errno set on failure. Nothing when the host or the
// file systems have no such copy; the caller then reads and writes.
std::optional<std::int64_t> CopyInKernel(std::FILE* from, std::FILE* to, std::size_t n);

} // namespace tarnix
