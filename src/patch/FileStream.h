#pragma once
// A file opened for one job, closed by its destructor. Every failure of the
// file layer raises a TPatchError that names the file by its full path and
// gives the system's reason, so no write can fail unnoticed. Positions are
// 64-bit, so files up to 4 GiB - 1 are read and written whole.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarnix {

// Largest file size the 32-bit patch model can address.
inline constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFull;

// How far a new file goes before it takes its name: handed to the disk (and
// its folder after the rename), or only flushed to the system. Either way it
// takes its name only whole, whatever happens to the program; a flushed one
// may be lost to a power cut soon after, as a copy made with cp may.
enum class TFileSync { ToDisk, ToSystem };

class TFileStream {
public:
    enum class TMode {
        Read,          // existing file, reading only
        WriteExisting, // existing file, writing in place, not truncated
        Create,        // created, or emptied when it exists
    };

    TFileStream(const std::filesystem::path& name, TMode mode);
    // Takes over `file`, already open in `mode`; `name` is the file the
    // texts name, which may differ from the one opened (a new file written
    // under a temporary name names the file it will become).
    TFileStream(std::FILE* file, const std::filesystem::path& name, TMode mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Up to n bytes from the current position; fewer at the end of the file.
    std::string Read(std::size_t n);
    // Reads into `buffer`, returning how many bytes arrived (0 at the end).
    std::size_t ReadInto(char* buffer, std::size_t n);
    // From the current position to the end, as one string; a file of 4 GiB
    // or more is refused.
    std::string ReadToEnd();
    // The same into a buffer of the caller's: `resize` makes it `size`
    // bytes long, keeping what it holds, and returns its start; the last
    // call leaves it as long as what was read.
    void ReadToEnd(const std::function<char*(std::size_t)>& resize);
    // All of `bytes`, or an error naming the file.
    void Write(std::string_view bytes);
    // The rest of `source` appended, copied inside the kernel where the host
    // can (shared blocks where the file system offers them), and read and
    // written otherwise. Only for a stream that nothing was written to yet.
    void CopyFrom(TFileStream& source);
    // Reads and writes at `position` straight to the file, one system call
    // each however large, for a stream that is used only this way (nothing
    // is buffered); ReadAt returns fewer bytes only at the end of the file.
    std::size_t ReadAt(std::uint64_t position, char* buffer, std::size_t n);
    void WriteAt(std::uint64_t position, std::string_view bytes);
    // A failed seek is a read error on a stream opened for reading, a write
    // error otherwise.
    void Seek(std::uint64_t position);
    std::uint64_t Position();
    // Size of the file that Name() names.
    std::uint64_t Size();
    // Flushes and hands the data to the disk, raising a write error.
    void Sync();
    // From now on, starts handing the data to the disk whenever another
    // `bytes` were written, so that a Sync at the end waits only for the
    // last of them.
    void StartWritebackEvery(std::uint64_t bytes) { writebackPart_ = bytes; }
    // Flushes and closes, raising the write error that a late flush reports.
    void Close();

    const std::filesystem::path& Name() const { return name_; }

private:
    // The bytes of a write of `n` that may pass while a TWriteFailureAfter
    // lives (all of them otherwise), taken from its budget.
    static std::size_t WriteAllowance(std::size_t n);
    bool CopyInKernelFrom(TFileStream& source);
    [[noreturn]] void RaiseWriteError() const;
    [[noreturn]] void RaiseReadError() const;

    std::filesystem::path name_;
    std::FILE* file_ = nullptr;
    TMode mode_;
    std::uint64_t writebackPart_ = 0;
    // Bytes written since the data was last started on its way to the disk.
    std::uint64_t notHandedOn_ = 0;
};

// A seam for the tests of write failures: while one lives, the file layer's
// writes (copies included) succeed for `bytes` bytes in all and then fail as
// on a full disk ("No space left on device"), naming the file written. One at
// a time.
class TWriteFailureAfter {
public:
    explicit TWriteFailureAfter(std::uint64_t bytes);
    ~TWriteFailureAfter();
    TWriteFailureAfter(const TWriteFailureAfter&) = delete;
    TWriteFailureAfter& operator=(const TWriteFailureAfter&) = delete;

private:
    std::uint64_t budget_;
};

// The name as the file layer's texts show it: absolute and lexically normal
// (an empty name stays empty).
std::string FullFileName(const std::filesystem::path& name);

// The file layer's texts, with the system's reason for errno `error`.
std::string OpenErrorText(const std::filesystem::path& name, int error);
std::string CreateErrorText(const std::filesystem::path& name, int error);
std::string ReadErrorText(const std::filesystem::path& name, int error);
std::string WriteErrorText(const std::filesystem::path& name, int error);
std::string TooLargeText(const std::filesystem::path& name);

// Whether the two names lead to the same file (also through links).
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The whole file as bytes; refuses files of 4 GiB or more.
std::string ReadWholeFile(const std::filesystem::path& name);
// Puts a file holding `bytes` in place of `name`: it is written beside it
// under a temporary name and renamed over `name` only when complete, so a
// failure leaves the old file (see TReplacingFile).
void WriteWholeFile(const std::filesystem::path& name, std::string_view bytes,
                    TFileSync sync = TFileSync::ToDisk);
// The same for a file written in pieces: `write` writes them to the stream.
void WriteWholeFile(const std::filesystem::path& name,
                    const std::function<void(TFileStream&)>& write,
                    TFileSync sync = TFileSync::ToDisk);

} // namespace tarnix
