/*
 * Wraps a C stdio file with buffered and positioned reads and writes that throw TPatchError
 * carrying the full path and the system's error text. It also reads whole files under a size
 * limit, copies between streams and starts writeback periodically. A process-wide write budget,
 * set only while a TWriteFailureAfter lives, makes writes fail with ENOSPC once it is spent and
 * turns off the copy shortcuts that would bypass it. WriteWholeFile writes through a
 * TReplacingFile and commits it only after the write callback returns.
 */
#include "FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "FileSystem.h"
#include "HostMemory.h"
#include "PatchError.h"
#include "ReplacingFile.h"

namespace tarnix {

namespace {

// For example: Cannot open file "/tmp/a.bin". followed by the system's text for the error number.
std::string Quoted(const std::string& format, const std::filesystem::path& name, int error) {
    return format + " \"" + FullFileName(name) + "\". " + std::strerror(error);
}

const char* ModeText(TFileStream::TMode mode) {
    switch (mode) {
    case TFileStream::TMode::Read:
        return "rb";
    case TFileStream::TMode::WriteExisting:
        return "r+b";
    case TFileStream::TMode::Create:
        return "wb";
    }
    // Reached only for a value outside the enumerators; it falls back to read mode.
    return "rb";
}

// The stdio buffer size for every stream.
constexpr std::size_t kBufferSize = 1 << 16;
// The read size from which the destination is made resident before filling.
constexpr std::size_t kPrepareFrom = std::size_t{1} << 16;

// The bytes that writes may still pass while a TWriteFailureAfter lives.
std::uint64_t* writeBudget = nullptr;

} // namespace

std::string FullFileName(const std::filesystem::path& name) {
    if (name.empty())
        return {};
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(name, ec);
    // When no absolute path can be made, the name as given is normalised instead; an empty name
    // stays "".
    return (ec ? name : full).lexically_normal().string();
}

std::string OpenErrorText(const std::filesystem::path& name, int error) {
    return Quoted("Cannot open file", name, error);
}

std::string CreateErrorText(const std::filesystem::path& name, int error) {
    return Quoted("Cannot create file", name, error);
}

std::string ReadErrorText(const std::filesystem::path& name, int error) {
    return Quoted("Cannot read file", name, error);
}

std::string WriteErrorText(const std::filesystem::path& name, int error) {
    return Quoted("Cannot write to file", name, error);
}

std::string TooLargeText(const std::filesystem::path& name) {
    return "The file \"" + FullFileName(name) +
           "\" is 4 GiB or larger; files this large are not supported.";
}

TFileStream::TFileStream(const std::filesystem::path& name, TMode mode) : name_(name), mode_(mode) {
    std::error_code ec;
    // fopen happily opens a folder for reading; refuse it the way a file
    // system without that quirk would.
    if (mode != TMode::Create && std::filesystem::is_directory(name, ec))
        throw TPatchError(OpenErrorText(name, EISDIR));
    file_ = OpenFile(name, ModeText(mode));
    if (!file_) {
        // errno is saved at once, before building the message can change it.
        const int error = errno;
        throw TPatchError(mode == TMode::Create ? CreateErrorText(name, error)
                                                : OpenErrorText(name, error));
    }
    // Full buffering is set before any read or write, as setvbuf requires.
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

TFileStream::TFileStream(std::FILE* file, const std::filesystem::path& name, TMode mode)
    : name_(name), file_(file), mode_(mode) {
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

TFileStream::~TFileStream() {
    if (file_)
        std::fclose(file_);
}

std::string TFileStream::Read(std::size_t n) {
    std::string bytes;
    // A whole patch file is read at once: its pages are made resident in one
    // go rather than faulted in one by one.
    if (n >= kPrepareFrom) {
        bytes.reserve(n);
        // reserve provides the capacity that PrepareToFill works on before resize fills it.
        PrepareToFill(bytes.data(), n);
    }
    bytes.resize(n);
    // Cut to what fread returned, so a file shorter than n gives fewer bytes without an error.
    bytes.resize(ReadInto(bytes.data(), n));
    return bytes;
}

std::size_t TFileStream::ReadInto(char* buffer, std::size_t n) {
    const std::size_t got = std::fread(buffer, 1, n, file_);
    // A short count is an error only when the stream's error flag is set; at end of file it is
    // merely short.
    if (got < n && std::ferror(file_))
        RaiseReadError();
    return got;
}

std::string TFileStream::ReadToEnd() {
    std::string bytes;
    ReadToEnd([&bytes](std::size_t size) {
        // Capacity is made resident only for large sizes not already reserved; the small growth
        // steps of the tail loop use ordinary string growth.
        if (size >= kPrepareFrom && size > bytes.capacity()) {
            bytes.reserve(size);
            PrepareToFill(bytes.data(), size);
        }
        bytes.resize(size);
        return bytes.data();
    });
    return bytes;
}

void TFileStream::ReadToEnd(const std::function<char*(std::size_t)>& resize) {
    const std::uint64_t size = Size();
    const std::uint64_t position = Position();
    if (size > kMaxFileSize)
        throw TPatchError(TooLargeText(name_));
    // The bytes between the position and the size the file system reports; a position past the
    // size gives 0.
    const auto expected = static_cast<std::size_t>(size - std::min(size, position));
    // If the size can't be taken, Size gives 0, expected is 0, and the whole file comes through
    // the loop below.
    std::size_t got = ReadInto(resize(expected), expected);
    // A file that grew since its size was taken is read to its end.
    char buffer[4096];
    while (const std::size_t more = ReadInto(buffer, sizeof buffer)) {
        // The limit is checked on every chunk, so a growing file stops at kMaxFileSize rather than
        // filling memory.
        if (got + more > kMaxFileSize)
            throw TPatchError(TooLargeText(name_));
        std::memcpy(resize(got + more) + got, buffer, more);
        got += more;
    }
    // The last resize trims to the bytes actually read, for a file that shrank after its size was
    // taken.
    resize(got);
}

std::size_t TFileStream::WriteAllowance(std::size_t n) {
    if (writeBudget == nullptr) [[likely]]
        return n;
    // With a budget of 100 and a write of 300, 100 bytes are allowed, the budget drops to 0, and
    // every later write gets 0.
    const std::size_t allowed = static_cast<std::size_t>(std::min<std::uint64_t>(n, *writeBudget));
    *writeBudget -= allowed;
    return allowed;
}

void TFileStream::Write(std::string_view bytes) {
    if (bytes.empty())
        return;
    const std::size_t allowed = WriteAllowance(bytes.size());
    if (allowed < bytes.size()) [[unlikely]] {
        // The allowed part is written first, so the file ends where a full disk would have stopped
        // it, then the failure is raised as ENOSPC.
        std::fwrite(bytes.data(), 1, allowed, file_);
        errno = ENOSPC;
        RaiseWriteError();
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        RaiseWriteError();
    // Counts bytes since the last writeback; once they reach writebackPart_ (0 turns this off),
    // writeback starts and the count restarts.
    notHandedOn_ += bytes.size();
    if (writebackPart_ != 0 && notHandedOn_ >= writebackPart_) {
        StartWriteback(file_);
        notHandedOn_ = 0;
    }
}

std::size_t TFileStream::ReadAt(std::uint64_t position, char* buffer, std::size_t n) {
    const std::optional<std::size_t> got = ReadFileAt(file_, position, buffer, n);
    if (!got)
        RaiseReadError();
    return *got;
}

void TFileStream::WriteAt(std::uint64_t position, std::string_view bytes) {
    // Like Write: the allowed prefix is written at the position, then a cut-short write fails with
    // ENOSPC.
    const std::size_t allowed = WriteAllowance(bytes.size());
    if (!WriteFileAt(file_, position, bytes.data(), allowed))
        RaiseWriteError();
    if (allowed < bytes.size()) [[unlikely]] {
        errno = ENOSPC;
        RaiseWriteError();
    }
}

void TFileStream::CopyFrom(TFileStream& source) {
    // The seam's budget counts bytes written, which a shared block or a
    // kernel copy would bypass.
    if (writeBudget == nullptr) {
        // Cloning is tried first, then a kernel copy; if neither is available, the buffered loop
        // below copies the rest.
        if (CloneContents(source.file_, file_) || CopyInKernelFrom(source))
            return;
    }
    const auto buffer = std::make_unique<char[]>(kBufferSize);
    while (const std::size_t got = source.ReadInto(buffer.get(), kBufferSize))
        Write(std::string_view(buffer.get(), got));
}

bool TFileStream::CopyInKernelFrom(TFileStream& source) {
    // Copies up to 1 GiB per call until a call copies nothing, which marks the end of the source.
    constexpr std::size_t kPart = std::size_t{1} << 30;
    for (;;) {
        const std::optional<std::int64_t> copied = CopyInKernel(source.file_, file_, kPart);
        // Without a kernel copy, reading and writing goes on from where the
        // copy left both files.
        if (!copied)
            return false;
        // A negative count is a failed copy, raised as a write error with the current errno.
        if (*copied < 0)
            RaiseWriteError();
        if (*copied == 0)
            return true;
    }
}

void TFileStream::Seek(std::uint64_t position) {
    if (SeekFile(file_, position))
        return;
    // The error's wording follows the stream's mode: a read error for a reading stream, otherwise
    // a write error.
    if (mode_ == TMode::Read)
        RaiseReadError();
    RaiseWriteError();
}

std::uint64_t TFileStream::Position() {
    // A position that can't be told counts as 0.
    return TellFile(file_).value_or(0);
}

std::uint64_t TFileStream::Size() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(name_, ec);
    // Size comes from the path rather than the open handle, so a file that can't be measured
    // counts as empty.
    return ec ? 0 : size;
}

void TFileStream::Sync() {
    if (!SyncFile(file_))
        RaiseWriteError();
}

void TFileStream::Close() {
    if (!file_)
        return;
    // file_ is cleared first so the destructor never closes it again, even when this throws.
    std::FILE* file = file_;
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    // The flush's errno is saved before fclose can overwrite it; when the flush failed, its error
    // is the one reported.
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        throw TPatchError(WriteErrorText(name_, flushed ? errno : error));
}

void TFileStream::RaiseWriteError() const {
    throw TPatchError(WriteErrorText(name_, errno));
}

void TFileStream::RaiseReadError() const {
    throw TPatchError(ReadErrorText(name_, errno));
}

TWriteFailureAfter::TWriteFailureAfter(std::uint64_t bytes) : budget_(bytes) {
    // The budget lives in this object; the global pointer refers to it until the destructor clears
    // it.
    writeBudget = &budget_;
}

TWriteFailureAfter::~TWriteFailureAfter() {
    writeBudget = nullptr;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // Equal paths count as the same without touching the file system; an error from equivalent
    // counts as different.
    return a == b || std::filesystem::equivalent(a, b, ec);
}

std::string ReadWholeFile(const std::filesystem::path& name) {
    TFileStream stream(name, TFileStream::TMode::Read);
    return stream.ReadToEnd();
}

void WriteWholeFile(const std::filesystem::path& name, std::string_view bytes, TFileSync sync) {
    WriteWholeFile(
        name, [bytes](TFileStream& stream) { stream.Write(bytes); }, sync);
}

void WriteWholeFile(const std::filesystem::path& name,
                    const std::function<void(TFileStream&)>& write, TFileSync sync) {
    TReplacingFile file(name, TReplacingFile::TUse::Replace, std::nullopt, sync);
    // Commit runs only after write returns; an exception from write leaves the replacement
    // uncommitted.
    write(file.Stream());
    file.Commit();
}

} // namespace tarnix
