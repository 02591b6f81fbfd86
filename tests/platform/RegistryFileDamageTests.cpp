// What stands at the settings file's place need not be a settings file: the
// store must neither wait, nor read without end, nor take long, nor crash on
// it, and must never write over it unkept.

#include "RegistryFile.h"

#include "PatchError.h"
#include "RegistryFileIo.h"
#include "RegistryTree.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

constexpr auto LM = TRootKey::LocalMachine;
constexpr auto CR = TRootKey::ClassesRoot;
const std::string kTarnix = "SOFTWARE\\Tarnix";
const std::string kHeader = "Windows Registry Editor Version 5.00\n";
// A sound text whose "Format" must not be seen when the file around it is damaged.
const std::string kSound = kHeader + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
                                     "\"Format\"=dword:00000005\n";

// Returns the message of a TPatchError, or "(no error)" when the action succeeds; any other
// exception escapes and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TPatchError& error) {
        return error.what();
    }
    return "(no error)";
}

// A backslash path of `levels` names, the first `first`, the others "k".
std::string DeepPath(std::size_t levels, const std::string& first = "k") {
    std::string path = first;
    for (std::size_t i = 1; i < levels; ++i)
        path += "\\k";
    return path;
}

std::string KeyLine(std::size_t levels, const std::string& first = "k") {
    return "[HKEY_LOCAL_MACHINE\\" + DeepPath(levels, first) + "]\n";
}

// Key lines as deep as may be, each making kMaxKeyDepth keys, until there are
// at least `count` keys in all.
std::string DeepKeyLines(std::size_t count) {
    // Each line adds kMaxKeyDepth keys under a fresh first name, so the count rounds up to whole
    // lines: count 10 and depth 4 give lines "line0", "line4" and "line8", which is 12 keys.
    std::string lines;
    for (std::size_t made = 0; made < count; made += kMaxKeyDepth)
        lines += KeyLine(kMaxKeyDepth, "line" + std::to_string(made));
    return lines;
}

// Comment lines after a sound text, up to `size` bytes.
std::string PaddedTo(std::size_t size) {
    // Adds 64-byte comment lines (';', 62 dashes and '\n') while a whole one fits, then one line
    // of ';' fills the rest: with 10 bytes left, 9 ';' and a '\n' make the text exactly `size`
    // bytes.
    std::string text = kSound;
    while (text.size() + 64 <= size)
        text += ";" + std::string(62, '-') + "\n";
    return text + std::string(size - text.size() - 1, ';') + "\n";
}

// Bytes that are no text, the same on every run.
std::string Garbage() {
    std::string bytes = "\x89PNG\r\n\x1A\n";
    // A fixed seed and a linear congruential step give the same 4000 bytes on every run after the
    // 8 leading ones; each byte is the top byte of the state.
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245 + 12345;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

// What Windows' registry editor writes by default: UTF-16 with a BOM.
std::string Utf16(const std::string& text) {
    // Putting a zero byte after each char is UTF-16 little-endian only for ASCII text, which
    // kSound is.
    std::string bytes = "\xFF\xFE";
    for (const char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

// What stands at `path`, in a form that compares.
std::string Snapshot(const fs::path& path) {
    // symlink_status describes a link without following it, so a link to /dev/zero or to itself is
    // reported as a link and never opened.
    switch (fs::symlink_status(path).type()) {
    case fs::file_type::not_found:
        return "nothing";
    case fs::file_type::symlink:
        return "link to " + fs::read_symlink(path).string();
    case fs::file_type::fifo:
        return "fifo";
    case fs::file_type::directory:
        return "folder";
    case fs::file_type::regular: {
        const std::string bytes = ReadFile(path);
        return "file of " + std::to_string(bytes.size()) + " bytes, hash " +
               std::to_string(std::hash<std::string>()(bytes));
    }
    default:
        return "something else";
    }
}

// The name the damaged file is moved to: "registry.reg" becomes "registry.reg.damaged" in the same
// folder.
fs::path Kept(const fs::path& file) {
    return fs::path(file.native() + ".damaged");
}

struct TDamageCase {
    const char* Name;
    std::function<void(const fs::path& file)> Make;
};

// Each case makes, at the settings path, something that must not be read as settings: something
// that blocks, reads without end, is no file, or breaks a limit or the format. Several append
// kSound, so a store that ignored the damage would show "Format" as 5.
const TDamageCase kDamageCases[] = {
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
    {"LinkToItself", [](const fs::path& file) { fs::create_symlink(file, file); }},
    {"LargerThanTheLimit",
     [](const fs::path& file) { WriteFile(file, PaddedTo(kMaxSettingsFileSize + 1)); }},
    {"Key400000LevelsDeep",
     [](const fs::path& file) { WriteFile(file, kSound + KeyLine(400000)); }},
    {"KeyOneLevelTooDeep",
     [](const fs::path& file) { WriteFile(file, kSound + KeyLine(kMaxKeyDepth + 1)); }},
    {"MoreKeysThanTheLimit",
     [](const fs::path& file) { WriteFile(file, kSound + DeepKeyLines(kMaxKeys)); }},
    {"NulBytes", [](const fs::path& file) { WriteFile(file, kSound + std::string(64, '\0')); }},
    {"BinaryGarbage", [](const fs::path& file) { WriteFile(file, Garbage()); }},
    {"Utf16Export", [](const fs::path& file) { WriteFile(file, Utf16(kSound)); }},
    {"NoFirstLine", [](const fs::path& file) { WriteFile(file, kSound.substr(kHeader.size())); }},
};

class DamagedSettingsFile : public testing::TestWithParam<TDamageCase> {
protected:
    fs::path File() const { return dir_ / "registry.reg"; }

    TTempDir dir_;
};

TEST_P(DamagedSettingsFile, ReadsAsAnEmptyStoreAndIsKeptBeforeTheFirstWrite) {
    GetParam().Make(File());
    // Taken before the store is built, so the checks below show that opening, reading and no-op
    // changes leave the path as it was.
    const std::string before = Snapshot(File());
    TRegistryFile store(File());

    EXPECT_FALSE(store.KeyExists(LM, kTarnix));
    EXPECT_FALSE(store.ValueExists(LM, kTarnix, "Format"));
    // A damaged file reads as an empty store, so a value in it fails like any absent value.
    EXPECT_EQ(ErrorOf([&] { store.ReadInteger(LM, kTarnix, "Format"); }),
              "Failed to get data for 'Format'");
    EXPECT_EQ(store.ReadString(LM, kTarnix, "Language"), "");
    EXPECT_FALSE(store.DeleteKey(LM, kTarnix));
    EXPECT_EQ(Snapshot(File()), before) << "reads and changes of nothing leave it";
    EXPECT_EQ(Snapshot(Kept(File())), "nothing");

    store.WriteInteger(LM, kTarnix, "Format", 1);
    // The kept item equals the old snapshot, so a fifo, folder or link is moved aside as it
    // stands, and a regular file is put at the path.
    EXPECT_EQ(Snapshot(Kept(File())), before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
    EXPECT_EQ(TRegistryFile(File()).ReadInteger(LM, kTarnix, "Format"), 1);

    store.WriteInteger(LM, kTarnix, "Backup", 0);
    // The second write finds a sound file, so the kept copy still holds the damaged original.
    EXPECT_EQ(Snapshot(Kept(File())), before) << "the new file is sound and not kept";
    EXPECT_EQ(TRegistryFile(File()).ReadInteger(LM, kTarnix, "Format"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsFile, testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.Name); });

class SettingsFileLimitsTest : public testing::Test {
protected:
    fs::path File() const { return dir_ / "registry.reg"; }

    TTempDir dir_;
};

TEST_F(SettingsFileLimitsTest, AnOlderDamagedFileIsReplaced) {
    WriteFile(Kept(File()), "from before");
    // A damaged file replaces an older kept one: the ".damaged" name holds only the latest damaged
    // file.
    WriteFile(File(), kSound + '\0');
    TRegistryFile(File()).WriteInteger(LM, kTarnix, "Format", 1);
    EXPECT_EQ(ReadFile(Kept(File())), kSound + '\0');
}

TEST_F(SettingsFileLimitsTest, ALinkedFileIsReplacedAndADamagedOneKeptBesideIt) {
    const fs::path elsewhere = dir_ / "dotfiles" / "tarnix.reg";
    fs::create_directories(elsewhere.parent_path());
    WriteFile(elsewhere, kSound);
    fs::create_symlink(elsewhere, File());

    // Through a link, the store reads the link's target and writes into it, so the link itself
    // stays.
    TRegistryFile store(File());
    EXPECT_EQ(store.ReadInteger(LM, kTarnix, "Format"), 5);
    store.WriteInteger(LM, kTarnix, "Format", 1);
    EXPECT_EQ(fs::read_symlink(File()), elsewhere) << "the link stays";
    EXPECT_NE(ReadFile(elsewhere).find("\"Format\"=dword:00000001"), std::string::npos);

    WriteFile(elsewhere, Garbage());
    // The store reads the file again, so the garbage in the target shows at once as an empty
    // store.
    EXPECT_FALSE(store.ValueExists(LM, kTarnix, "Format"));
    store.WriteInteger(LM, kTarnix, "Format", 2);
    EXPECT_EQ(fs::read_symlink(File()), elsewhere);
    // The damaged target is kept beside the target, not beside the link.
    EXPECT_EQ(ReadFile(Kept(elsewhere)), Garbage());
    EXPECT_EQ(TRegistryFile(File()).ReadInteger(LM, kTarnix, "Format"), 2);
}

TEST_F(SettingsFileLimitsTest, AFileThatCannotBeReadReadsEmptyAndIsNotWritten) {
    // Reading /proc/self/mem from its start fails with an input error, also
    // for root, whom no file permission stops.
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc";
    // Reading fails with an input error, so the store reads as empty; the write fails with that
    // error and neither replaces the link nor keeps a copy.
    fs::create_symlink("/proc/self/mem", File());
    TRegistryFile store(File());
    EXPECT_FALSE(store.KeyExists(LM, kTarnix));
    EXPECT_EQ(store.ReadString(LM, kTarnix, "Language"), "");
    EXPECT_EQ(ErrorOf([&] { store.WriteInteger(LM, kTarnix, "Format", 1); }),
              "Cannot open file \"" + File().string() + "\". Input/output error");
    EXPECT_EQ(fs::read_symlink(File()), "/proc/self/mem");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Kept(File()))));
}

TEST_F(SettingsFileLimitsTest, KeysAreBoundedInDepth) {
    TRegistryFile store(File());
    // A path of exactly kMaxKeyDepth levels is allowed and survives the file.
    const std::string deepest = DeepPath(kMaxKeyDepth);
    store.WriteInteger(LM, deepest, "Depth", 512);
    EXPECT_EQ(TRegistryFile(File()).ReadInteger(LM, deepest, "Depth"), 512);

    for (const std::size_t levels : {kMaxKeyDepth + 1, std::size_t{400000}}) {
        const std::string key = DeepPath(levels);
        // One level too many fails just as 400000 levels do, whether the key is made on its own or
        // by a write.
        EXPECT_EQ(ErrorOf([&] { store.CreateKey(CR, key); }), "Failed to create key " + key);
        EXPECT_EQ(ErrorOf([&] { store.WriteString(CR, key, "", "x"); }),
                  "Failed to create key " + key);
        EXPECT_FALSE(store.KeyExists(LM, key));
        EXPECT_FALSE(store.DeleteKey(LM, key));
    }
    // The failed writes went to ClassesRoot and made no parent keys there; under LocalMachine, "k"
    // exists only from the write of the deepest path.
    EXPECT_FALSE(store.KeyExists(CR, "k"));
    // Deleting "k" removes the whole chain with its value.
    EXPECT_TRUE(store.DeleteKey(LM, "k"));
    EXPECT_FALSE(TRegistryFile(File()).KeyExists(LM, "k"));
}

TEST_F(SettingsFileLimitsTest, KeysAreBoundedInNumber) {
    // Holds kMaxKeys keys whenever kMaxKeys is a multiple of kMaxKeyDepth, so the limit is reached
    // exactly.
    WriteFile(File(), kHeader + DeepKeyLines(kMaxKeys));
    TRegistryFile store(File());
    const std::string last =
        DeepPath(kMaxKeyDepth, "line" + std::to_string(kMaxKeys - kMaxKeyDepth));
    EXPECT_TRUE(store.KeyExists(LM, last)) << "a file at the limit is read";

    // At the limit no new key may be made anywhere, but a value can still be written to an
    // existing key.
    EXPECT_EQ(ErrorOf([&] { store.CreateKey(CR, "more"); }), "Failed to create key more");
    EXPECT_EQ(ErrorOf([&] { store.WriteInteger(LM, last + "\\more", "x", 1); }),
              "Failed to create key " + last + "\\more");
    store.WriteInteger(LM, last, "x", 1);
    EXPECT_EQ(TRegistryFile(File()).ReadInteger(LM, last, "x"), 1);

    // The keys of a deleted key make room for new ones.
    EXPECT_TRUE(store.DeleteKey(LM, "line0\\k"));
    // Deleting "line0\\k" removed kMaxKeyDepth - 1 keys and kept "line0"; this chain of that many
    // keys uses every freed slot, so one more key fails again.
    store.CreateKey(CR, DeepPath(kMaxKeyDepth - 1, "more"));
    EXPECT_EQ(ErrorOf([&] { store.CreateKey(CR, "more\\other"); }),
              "Failed to create key more\\other");
    TRegistryFile reader(File());
    EXPECT_TRUE(reader.KeyExists(CR, DeepPath(kMaxKeyDepth - 1, "more")));
    EXPECT_TRUE(reader.KeyExists(LM, "line0"));
    EXPECT_FALSE(reader.KeyExists(LM, "line0\\k"));
}

TEST_F(SettingsFileLimitsTest, AWriteThatWouldMakeTheFileTooLargeFails) {
    TRegistryFile store(File());
    store.WriteInteger(LM, kTarnix, "Format", 1);
    const std::string before = ReadFile(File());
    // Three characters a byte in the file.
    const std::string bytes(kMaxSettingsFileSize / 3, 'x');
    // Each byte is written as two hex digits and a comma, so a third of the limit in bytes, plus
    // the rest of the file, goes over the size limit; the failed write leaves the file unchanged.
    EXPECT_EQ(ErrorOf([&] { store.WriteBinary(LM, kTarnix, "Blob", bytes); }),
              "Cannot write to file \"" + File().string() + "\". File too large");
    EXPECT_EQ(ReadFile(File()), before);
    // A quarter of the limit takes about three quarters of the file size, so it fits.
    store.WriteBinary(LM, kTarnix, "Blob", bytes.substr(0, kMaxSettingsFileSize / 4));
    EXPECT_EQ(TRegistryFile(File()).ReadBinary(LM, kTarnix, "Blob").size(),
              kMaxSettingsFileSize / 4);
}

// Eight lowercase hex digits as in a dword line: 255 gives "000000ff" and -1 gives "ffffffff".
std::string Hex8(int number) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
    return digits;
}

// Sizes at which a reader that searches names one by one takes many seconds.
TEST_F(SettingsFileLimitsTest, LargeFilesAreReadWhole) {
    constexpr int kCount = 100000;
    std::string text = kHeader + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n";
    for (int i = 0; i < kCount; ++i)
        text += "\"v" + std::to_string(i) + "\"=dword:" + Hex8(i) + "\n";
    WriteFile(File(), text);
    TRegistryFile store(File());
    // The names in the file start with "v"; reading "V…" also checks that names match in any case
    // at this size.
    for (const int i : {0, kCount / 2, kCount - 1})
        EXPECT_EQ(store.ReadInteger(LM, kTarnix, "V" + std::to_string(i)), i) << i;
    store.WriteInteger(LM, kTarnix, "v1", -1);
    // The offset 11 is the length of "\"v1\"=dword:"; only those eight digits change, so the rest
    // of the 100000-line file must come back byte for byte.
    EXPECT_EQ(ReadFile(File()), text.replace(text.find("\"v1\"=dword:") + 11, 8, "ffffffff"));

    text = kHeader;
    for (std::size_t i = 0; i < kMaxKeys; ++i)
        text += "[HKEY_CLASSES_ROOT\\" + std::to_string(i) + "]\n";
    // The same store reads the new file without being rebuilt, and finds the first, middle and
    // last of kMaxKeys top-level keys.
    WriteFile(File(), text);
    for (const std::size_t i : {std::size_t{0}, kMaxKeys / 2, kMaxKeys - 1})
        EXPECT_TRUE(store.KeyExists(CR, std::to_string(i))) << i;

    WriteFile(File(), PaddedTo(kMaxSettingsFileSize));
    // The limit is inclusive: a file of exactly kMaxSettingsFileSize bytes is read, while one byte
    // more counts as damaged.
    EXPECT_EQ(store.ReadInteger(LM, kTarnix, "Format"), 5) << "a file at the limit is read";
}

} // namespace
} // namespace tarnix
