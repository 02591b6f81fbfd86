#pragma once
// The patch model shared by every format: items, applying them to a file with
// an optional log, the comparison of two files, the message catalogue, the
// backup and log names, and the byte and text helpers that the readers and
// writers are built from.

#include "Progress.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FileStream.h"
#include "ItemBytes.h"
#include "PatchError.h"
#include "TextHelpers.h"

namespace tarnix {

// Byte strings hold 8-bit bytes, zero bytes included.
using TBytes = std::string;

// One change to the target: `Data` at `Offset`, or for a run item (`Rle`)
// its single byte written `Size` times. Items copy like values; their bytes
// are shared, not copied (see ItemBytes.h).
struct TPatchItem {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    TItemBytes Data;
    bool Rle = false;

    bool operator==(const TPatchItem&) const = default;
    // Offset just past the last byte the item writes; 0 when it writes none.
    std::uint64_t End() const {
        const std::uint64_t length = Rle ? (Data.empty() ? 0 : Size) : Data.size();
        return length == 0 ? 0 : std::uint64_t{Offset} + length;
    }
};

// An item's fields with its bytes borrowed, as the writers take them: from
// an item, or straight from the comparison while the bytes are at hand.
struct TItemView {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    std::string_view Data;
    bool Rle = false;

    TItemView(std::uint32_t offset, std::uint32_t size, std::string_view data, bool rle)
        : Offset(offset), Size(size), Data(data), Rle(rle) {}
    TItemView(const TPatchItem& item)
        : Offset(item.Offset), Size(item.Size), Data(item.Data.View()), Rle(item.Rle) {}
};

// The offset whose three big-endian bytes spell "EOF": IPS and binary NINJA
// readers take a record starting there for their end marker.
inline constexpr std::uint32_t kEofOffset = 0x454F46;

// Bytes of the unpatched and patched file compared side by side.
inline constexpr std::size_t kCompareBlock = 0x8000;

// The address of the program's home page, on the log's second line.
inline constexpr const char* kMakerUrl = "https://tarnix-patcher.net/tarnix";

class TPatch {
public:
    std::vector<TPatchItem> Items;

    TPatch() = default;
    TPatch(const TPatch&) = default;
    TPatch(TPatch&&) noexcept = default;
    TPatch& operator=(const TPatch&) = default;
    TPatch& operator=(TPatch&&) noexcept = default;
    // Gives up the items' bytes a block at a time (TItemBytes::DropAll).
    ~TPatch();

    std::size_t Count() const { return Items.size(); }

    // Writes the items into `target` in order (later items win where they
    // overlap). When `logName` is not empty, the log is written first under
    // a temporary name beside it, and takes its name (replacing a file or
    // link there) once the items are written: a log that can't be made stops
    // the apply before the target is touched. The items are checked before
    // the target is opened: an item reaching past 4 GiB is refused and the
    // target stays untouched. A failure once the target was written to
    // raises a TPartlyPatchedError. `progress` counts windows written.
    void ApplyTo(const std::filesystem::path& target, const std::filesystem::path& logName,
                 const TProgress& progress = {}) const;

    // Makes the items that turn `unpatched` into `patched` (files of equal
    // size), block by block; `rle` allows run items of 3 bytes or more. No
    // item starts at kEofOffset: such a stretch starts one byte earlier, so
    // every format can carry what the comparison makes. `progress` counts
    // bytes compared.
    void Compare(const std::filesystem::path& unpatched, const std::filesystem::path& patched,
                 bool rle, const TProgress& progress = {});

    // Writes the log of these items to `log`: the header lines, then one
    // line per item, each ended by CR LF.
    void WriteLog(TFileStream& log) const;
};

// Writes `items` into the existing file `target` as ApplyTo does, without the
// log. Items reaching past 4 GiB are refused before the file is opened; a
// failure once a write was made raises a TPartlyPatchedError.
void WriteItems(const std::filesystem::path& target, const std::vector<TPatchItem>& items,
                const TProgress& progress = {});

// The text of a failure that left the target partly patched: `reason`, then
// that the file was only partly patched and, when there is a backup, that
// `backup` holds the original.
std::string PartlyPatchedText(const std::string& reason, const std::string& backup = {});

// The catalogue text of `code`; "unknown" stands for an empty argument.
std::string PatchMessage(unsigned code, const std::vector<std::string>& arguments = {});

// Where the extension of the file's own name starts: at its last ".", or npos
// when that name has none. A "." in a folder name doesn't count; a name that
// begins with its only "." (".bin") is all extension. The log and backup
// names, the apply table and the output-name rule all go by this.
std::size_t ExtensionStart(std::string_view name);
// `name` without its extension; the whole name when it has none.
std::string StemOf(std::string_view name);
// The extension with its ".", or the empty text.
std::string ExtensionOf(std::string_view name);

// The log file beside `name`: its stem with ".log", or the empty path when
// `name` is not an existing file. Never `name` itself.
std::filesystem::path LogFileName(const std::filesystem::path& name);

// Copies `name` to the first free "<stem>.bak", "<stem> (1).bak", ... and
// returns the name taken. The copy is written under a temporary name, handed
// to the disk and renamed only when complete, so a name ending in ".bak"
// always holds a whole copy; nothing is ever replaced. A failure raises the
// file layer's error and leaves nothing behind.
std::filesystem::path MakeBackup(const std::filesystem::path& name);
// MakeBackup as a yes or no: false when `name` is not an existing file or the
// copy fails.
bool BackupFile(const std::filesystem::path& name);
// The name BackupFile tries for attempt `number` (0 is the plain ".bak").
std::filesystem::path BackupName(const std::filesystem::path& name, unsigned number);

// The whole patch file `name`, read only once its first bytes are `magic`
// (message 3 otherwise), so that a large file of another kind is refused
// without being read. Its items can share the bytes (TSharedBytes).
TSharedBytes ReadPatchFile(const std::filesystem::path& name, std::string_view magic);
// Patch files are flushed, not synced, like the backup and the log: a sync
// waits for whatever else the system has still to write, often the files
// just compared, which costs more than the whole comparison. A patch still
// takes its name only whole.
inline constexpr TFileSync kPatchFileSync = TFileSync::ToSystem;

// The most records an IPS or PPF patch file may hold (NINJA has its own
// bound, TNinjaLimits). Each record is an item in memory however few bytes
// of the file it takes, so without a bound a small hostile file could fill
// the memory; the default is more than any real patch has. Readers and
// writers keep it alike, so that every patch written can be read.
std::size_t MaxPatchItems();
// Replaces the bound (tests and the fuzz build take small ones, so that a
// hostile input is refused quickly) and returns the one replaced.
std::size_t SetMaxPatchItems(std::size_t maxItems);
// Raises, naming `format` ("an IPS"), when a reader holding `count` items
// would add one more than MaxPatchItems allows.
void CheckRoomForItem(std::size_t count, const char* format);
// Raises, naming `format`, when a writer would write more than
// MaxPatchItems records.
void CheckRecordsToWrite(std::uint64_t records, const char* format);

TBytes ReadChunk(TFileStream& stream, std::size_t n);
void WriteChunk(TFileStream& stream, std::string_view bytes);

// Fields of `text` split at `delimiter` and at any character of code 1 to 32,
// with double-quoted fields; an empty or blank text gives no fields.
std::vector<std::string> SplitText(std::string_view text, char delimiter);

// Size of a file; 0 when it can't be opened or isn't a regular file. Files of
// 4 GiB or more raise an error naming the file.
std::uint32_t FileSizeOf(const std::filesystem::path& name);

TBytes HexToBytes(std::string_view hex);
std::string BytesToHex(std::string_view bytes);
// The bytes as one unsigned number; more than 32 significant bits fail.
std::uint32_t BytesToInt(std::string_view bytes, bool littleEndian);
// The n-byte form (n from 1 to 4) of `value`; a value that doesn't fit fails.
TBytes IntToBytes(std::uint32_t value, unsigned n, bool littleEndian);

} // namespace tarnix
