// The file layer: full paths in its texts, 64-bit positions, and which text
// a failed seek gives.

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitChecksum.h"
#include "unitGeneral.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;

constexpr std::uint64_t kLargest = kMaxFileSize; // 4 GiB - 1

// A sparse file of `size` zero bytes: no room on disk, any size.
fs::path SparseFile(const fs::path& name, std::uint64_t size) {
    test::WriteFile(name, "");
    fs::resize_file(name, size);
    return name;
}

// A relative name is shown as the full path it stands for, made normal.
TEST(FileLayer, TextsNameTheFullPath) {
    const fs::path relative = "tarnix-no-such-folder/sub/../out.ips";
    const std::string full = (fs::current_path() / "tarnix-no-such-folder/out.ips").string();
    EXPECT_EQ(ErrorText([&] { WriteWholeFile(relative, "x"); }),
              "Cannot create file \"" + full + "\". No such file or directory");
    EXPECT_EQ(ErrorText([&] { ReadWholeFile(relative); }),
              "Cannot open file \"" + full + "\". No such file or directory");
    EXPECT_EQ(FullFileName(""), "");
}

TEST(FileLayer, FailedSeekIsAReadErrorWhenReading) {
    test::TTempDir dir;
    const fs::path file = dir.Write("f.bin", "abc");
    const std::uint64_t beyond = std::uint64_t{1} << 63;
    TFileStream reading(file, TFileStream::TMode::Read);
    EXPECT_EQ(ErrorText([&] { reading.Seek(beyond); }),
              "Cannot read file \"" + file.string() + "\". Invalid argument");
    TFileStream writing(file, TFileStream::TMode::WriteExisting);
    EXPECT_EQ(ErrorText([&] { writing.Seek(beyond); }),
              "Cannot write to file \"" + file.string() + "\". Invalid argument");
}

// Positions past 2 GiB, up to the last byte of the largest file there is.
TEST(FileLayer, LargestFileIsWrittenAndReadAtItsEnd) {
    test::TTempDir dir;
    const fs::path file = SparseFile(dir / "largest.img", kLargest);
    EXPECT_EQ(FileSizeOf(file), 0xFFFFFFFFu);
    TPatch patch;
    patch.Items = {test::Plain(0x80000001, "mid"), test::Plain(0xFFFFFFF0, "end of the file")};
    patch.ApplyTo(file, {});
    EXPECT_EQ(fs::file_size(file), kLargest);
    TFileStream stream(file, TFileStream::TMode::Read);
    stream.Seek(0x80000000);
    EXPECT_EQ(stream.Read(5), std::string("\0mid\0", 5));
    stream.Seek(0xFFFFFFF0);
    EXPECT_EQ(stream.Read(100), "end of the file");
    EXPECT_EQ(stream.Position(), kLargest);
}

// The digest sample of the largest file takes its last 10 MiB from near
// 4 GiB: the same digests as the sample written out as a file of its own.
TEST(FileLayer, LargestFileIsDigestedThroughItsSample) {
    test::TTempDir dir;
    const fs::path largest = SparseFile(dir / "largest.img", kLargest);
    const fs::path sample = SparseFile(dir / "sample.bin", kSampleHead + kSampleTail);
    {
        TFileStream stream(sample, TFileStream::TMode::WriteExisting);
        stream.Seek(kSampleHead + kSampleTail);
        stream.Write("4294967295");
        stream.Close();
    }
    const TFileDigests expected = {AsciiLowerCase(FileCrc32Hex(sample)), FileMd5Hex(sample),
                                   AsciiLowerCase(FileSha1Hex(sample))};
    EXPECT_EQ(GetFileDigests(largest), expected);
}

// A file written whole replaces the old one only when complete: a disk that
// fills up leaves the old file as it was and no temporary file.
TEST(FileLayer, WritesFailAfterTheGivenBytesAndLeaveTheOldFile) {
    test::TTempDir dir;
    const fs::path output = dir / "out.ips";
    {
        const TWriteFailureAfter full(5);
        EXPECT_EQ(ErrorText([&] { WriteWholeFile(output, "PATCH and more"); }),
                  "Cannot write to file \"" + output.string() + "\". No space left on device");
    }
    EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{});
    WriteWholeFile(output, "PATCH and more");
    {
        const TWriteFailureAfter full(13);
        EXPECT_THROW(WriteWholeFile(output, "PATCH, other and more"), TPatchError);
    }
    EXPECT_EQ(test::ReadFile(output), "PATCH and more");
    EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{"out.ips"});
}

} // namespace
} // namespace tarnix
