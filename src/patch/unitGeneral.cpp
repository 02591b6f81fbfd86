#include "unitGeneral.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "FileSystem.h"
#include "ReplacingFile.h"

namespace tarnix {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- messages

std::string PatchMessage(unsigned code, const std::vector<std::string>& arguments) {
    const std::string argument =
        arguments.empty() || arguments.front().empty() ? "unknown" : arguments.front();
    switch (code) {
    case 0:
        return "";
    case 2:
        return "Unknown Error";
    case 3:
        return "The patch file is of unknown format";
    case 4:
        return "Can't locate the unpatched file '" + argument + "'";
    case 5:
        return "Can't locate the patched file '" + argument + "'";
    case 6:
        return "Can't locate the file to patch '" + argument + "'";
    case 7:
        return "Can't locate the patch file '" + argument + "'";
    case 10:
        return "The file to patch has an invalid checksum";
    case 11:
        return "An invalid patch filename extension has been detected";
    case 12:
        return "The original file '" + argument + "' is too large please use another patch format.";
    case 13:
        return "The two comparing files are different sizes";
    case 14:
        return "The two comparing files match";
    case 15:
        return "The file to patch doesn't match the desired format";
    case 16:
        return "The file has been patched successfully";
    case 17:
        return "The patch was created successfully";
    default:
        return "Error not handled";
    }
}

void RaisePatchMessage(unsigned code, const std::string& argument) {
    throw TPatchError(PatchMessage(code, {argument}), static_cast<int>(code));
}

void RaiseConvertError(const std::string& text) {
    throw TPatchError("'" + PrintableText(text) + "' is not a valid integer value");
}

// ---------------------------------------------------------------- items

TPatch::~TPatch() {
    TItemBytes::DropAll(Items, [](TPatchItem& item) -> TItemBytes& { return item.Data; });
}

// ---------------------------------------------------------------- applying

std::string PartlyPatchedText(const std::string& reason, const std::string& backup) {
    std::string text = reason;
    text += !reason.empty() && reason.back() == '.' ? " " : ". ";
    text += "The file was only partly patched";
    text += backup.empty() ? "." : "; \"" + backup + "\" holds the original.";
    return text;
}

namespace {

constexpr std::size_t kLogBuffer = 1 << 16;
// The longest line: both numbers of 10 digits.
constexpr std::size_t kLongestLogLine = 48;

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* PutNumber(char* at, std::uint32_t number) {
    return std::to_chars(at, at + 10, number).ptr;
}

// Puts the log in its place once the items are written; the target is
// patched whatever happens to the log now.
void CommitLog(TReplacingFile& log) {
    try {
        log.Commit();
    } catch (const TPatchError& error) {
        throw TPatchError(std::string(error.what()) +
                          ". The file has been patched; only its log is missing.");
    }
}

} // namespace

void TPatch::WriteLog(TFileStream& log) const {
    log.Write(std::string("Tarnix Log File\r\n") + kMakerUrl + "\r\n\r\nPatching actions:\r\n\r\n");
    // A patch may hold millions of items: their lines go into one buffer,
    // written whenever it fills.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kLogBuffer + kLongestLogLine);
    char* at = buffer.get();
    for (const TPatchItem& item : Items) {
        at = PutNumber(Put(at, "POS: "), item.Offset);
        at = Put(PutNumber(Put(at, " SIZE: "), item.Size), "\r\n");
        if (at >= buffer.get() + kLogBuffer) {
            log.Write(std::string_view(buffer.get(), static_cast<std::size_t>(at - buffer.get())));
            at = buffer.get();
        }
    }
    log.Write(std::string_view(buffer.get(), static_cast<std::size_t>(at - buffer.get())));
}

void TPatch::ApplyTo(const fs::path& target, const fs::path& logName,
                     const TProgress& progress) const {
    // The log is made whole before the target is touched, so that a log
    // that can't be made stops the apply with the target as it was. It is
    // flushed, not synced: syncing even a small file makes the file system
    // write out the backup made just before, the whole target's worth.
    std::optional<TReplacingFile> log;
    if (!logName.empty()) {
        log.emplace(logName, TReplacingFile::TUse::Replace, std::nullopt, TFileSync::ToSystem);
        WriteLog(log->Stream());
        log->Finish();
    }
    WriteItems(target, Items, progress);
    if (log)
        CommitLog(*log);
}

// ---------------------------------------------------------------- file names

namespace {

bool IsExistingFile(const fs::path& name) {
    std::error_code ec;
    return fs::is_regular_file(name, ec);
}

} // namespace

std::size_t ExtensionStart(std::string_view name) {
    const std::size_t nameStart = name.size() - fs::path(name).filename().string().size();
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot >= nameStart ? dot : std::string_view::npos;
}

std::string StemOf(std::string_view name) {
    return std::string(name.substr(0, ExtensionStart(name)));
}

std::string ExtensionOf(std::string_view name) {
    const std::size_t dot = ExtensionStart(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

fs::path LogFileName(const fs::path& name) {
    if (!IsExistingFile(name))
        return {};
    fs::path log = StemOf(name.string()) + ".log";
    // A target that is itself a ".log" file keeps its name whole, so its log
    // never overwrites it.
    if (IsSameFile(log, name))
        log = fs::path(name.string() + ".log");
    return log;
}

fs::path BackupName(const fs::path& name, unsigned number) {
    std::string file = StemOf(name.string());
    if (number > 0)
        file += " (" + std::to_string(number) + ")";
    return file + ".bak";
}

fs::path MakeBackup(const fs::path& name) {
    TFileStream source(name, TFileStream::TMode::Read);
    std::error_code ec;
    const fs::perms permissions = fs::status(name, ec).permissions();
    // The copy is as large as the target: handing it to the disk would add
    // a write of the whole file to the disk to every apply, several times
    // the copy itself. Renamed once whole, it is safe from a kill, a full
    // disk or a file-size limit; only a power cut soon after can lose it.
    TReplacingFile copy(BackupName(name, 0), TReplacingFile::TUse::FreeName,
                        ec ? std::nullopt : std::optional(permissions), TFileSync::ToSystem);
    copy.Stream().CopyFrom(source);
    constexpr unsigned kMaxAttempts = 100000;
    for (unsigned number = 0; number < kMaxAttempts; ++number) {
        const fs::path backup = BackupName(name, number);
        if (copy.CommitIfFree(backup))
            return backup;
    }
    throw TPatchError(CreateErrorText(BackupName(name, kMaxAttempts), EEXIST));
}

bool BackupFile(const fs::path& name) {
    if (!IsExistingFile(name))
        return false;
    try {
        MakeBackup(name);
        return true;
    } catch (const TPatchError&) {
        return false;
    }
}

// ---------------------------------------------------------------- streams

TSharedBytes ReadPatchFile(const fs::path& name, std::string_view magic) {
    TFileStream stream(name, TFileStream::TMode::Read);
    if (stream.Read(magic.size()) != magic)
        RaisePatchMessage(3);
    stream.Seek(0);
    TSharedBytes bytes;
    stream.ReadToEnd([&bytes](std::size_t size) { return bytes.Resize(size); });
    return bytes;
}

namespace {

std::size_t maxPatchItems = std::size_t{1} << 22;

} // namespace

std::size_t MaxPatchItems() {
    return maxPatchItems;
}

std::size_t SetMaxPatchItems(std::size_t maxItems) {
    const std::size_t replaced = maxPatchItems;
    maxPatchItems = maxItems;
    return replaced;
}

void CheckRoomForItem(std::size_t count, const char* format) {
    if (count >= maxPatchItems)
        throw TPatchError("The patch file holds more than " + std::to_string(maxPatchItems) +
                          " items, more than " + format + " patch may have");
}

void CheckRecordsToWrite(std::uint64_t records, const char* format) {
    if (records > maxPatchItems)
        throw TPatchError("The patch would have " + std::to_string(records) + " records; " +
                          format + " patch may have at most " + std::to_string(maxPatchItems));
}

TBytes ReadChunk(TFileStream& stream, std::size_t n) {
    return stream.Read(n);
}

void WriteChunk(TFileStream& stream, std::string_view bytes) {
    stream.Write(bytes);
}

std::uint32_t FileSizeOf(const fs::path& name) {
    std::error_code ec;
    if (!fs::is_regular_file(name, ec))
        return 0;
    std::FILE* file = OpenFile(name, "rb");
    if (!file)
        return 0;
    std::fclose(file);
    const std::uintmax_t size = fs::file_size(name, ec);
    if (ec)
        return 0;
    if (size > kMaxFileSize)
        throw TPatchError(TooLargeText(name));
    return static_cast<std::uint32_t>(size);
}

} // namespace tarnix
