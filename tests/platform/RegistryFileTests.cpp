/*
 * Checks TRegistryFile, a store of keys and typed values under root keys, kept in one text file
 * laid out like a registry editor export. Most tests write through store_ and read back through
 * Fresh(), a second store on the same path, so each value must survive the trip through the disk.
 * Others compare the exact file text, check names that match in any case, making and deleting keys
 * with their parents and subkeys, the errors of typed reads, tolerant parsing of hand-made files,
 * writes that change nothing, permissions, and the default path drawn from XDG_CONFIG_HOME.
 */
#include "RegistryFile.h"

#include "PatchError.h"
#include "TempDir.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

namespace tarnix {
namespace {

using test::ErrorText;
using test::Hex;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

constexpr auto LM = TRootKey::LocalMachine;
constexpr auto CR = TRootKey::ClassesRoot;
const std::string kTarnix = "SOFTWARE\\Tarnix";

class RegistryFileTest : public testing::Test {
protected:
    // A folder that does not exist yet, so that writes must make it.
    std::filesystem::path File() const { return dir_ / "config" / "tarnix" / "registry.reg"; }
    // A store that knows the file only through the disk.
    TRegistryFile Fresh() const { return TRegistryFile(File()); }

    TTempDir dir_;
    // Members are built in the order they are declared, so store_ gets its path only after dir_
    // has made the temporary folder.
    TRegistryFile store_{File()};
};

TEST_F(RegistryFileTest, StringsSurviveTheFile) {
    // These texts cover the empty string, quotes and backslashes, a trailing backslash, UTF-8,
    // line breaks and a NUL, and signs that mean something in the file; the length 20 keeps the
    // NUL and "end" in the string.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" and back\\slash",
        "C:\\Games\\",
        "\\\"",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC",
        std::string("line\nbreak\r\nnul\0end", 20),
        "tab\tand ; = [x] @",
    };
    int n = 0;
    for (const std::string& text : texts)
        store_.WriteString(LM, kTarnix, "S" + std::to_string(n++), text);
    // The value name needs the same escaping as the data.
    store_.WriteString(LM, kTarnix, "name \"with\" \\ quotes", "v");

    TRegistryFile reader = Fresh();
    n = 0;
    for (const std::string& text : texts) {
        const std::string name = "S" + std::to_string(n++);
        EXPECT_EQ(reader.ReadString(LM, kTarnix, name), text) << name;
        EXPECT_EQ(reader.KindOf(LM, kTarnix, name), TValueKind::String);
    }
    EXPECT_EQ(reader.ReadString(LM, kTarnix, "name \"with\" \\ quotes"), "v");
}

TEST_F(RegistryFileTest, IntegersSurviveTheFile) {
    const std::int32_t numbers[] = {0,
                                    1,
                                    5,
                                    -1,
                                    0x12345678,
                                    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t number : numbers)
        store_.WriteInteger(LM, kTarnix, std::to_string(number), number);

    TRegistryFile reader = Fresh();
    for (const std::int32_t number : numbers) {
        EXPECT_EQ(reader.ReadInteger(LM, kTarnix, std::to_string(number)), number);
        EXPECT_EQ(reader.KindOf(LM, kTarnix, std::to_string(number)), TValueKind::Integer);
    }
    const std::string text = ReadFile(File());
    // Negative numbers are written in two's complement: -1 as ffffffff, and the minimum
    // -2147483648 as 80000000.
    EXPECT_NE(text.find("\"-1\"=dword:ffffffff\n"), std::string::npos);
    EXPECT_NE(text.find("\"-2147483648\"=dword:80000000\n"), std::string::npos);
}

TEST_F(RegistryFileTest, BinariesSurviveTheFile) {
    std::string everyByte;
    // All 256 byte values, so no byte may be lost or changed when written as hex.
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    const std::string blobs[] = {"", std::string(1, '\0'), Hex("8f c2 f5"), everyByte,
                                 std::string(1000, '\xAB')};
    int n = 0;
    for (const std::string& blob : blobs)
        store_.WriteBinary(LM, kTarnix, "B" + std::to_string(n++), blob);

    TRegistryFile reader = Fresh();
    n = 0;
    for (const std::string& blob : blobs) {
        const std::string name = "B" + std::to_string(n++);
        EXPECT_EQ(reader.ReadBinary(LM, kTarnix, name), blob) << name;
        EXPECT_EQ(reader.KindOf(LM, kTarnix, name), TValueKind::Binary);
    }
    // Long data is wrapped as the registry editor wraps it.
    std::size_t lineStart = 0;
    const std::string text = ReadFile(File());
    // Checks each line without its '\n': none may be longer than 80 characters.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         lineStart = end + 1, end = text.find('\n', lineStart))
        EXPECT_LE(end - lineStart, 80u) << text.substr(lineStart, end - lineStart);
}

TEST_F(RegistryFileTest, FloatsAreEightLittleEndianBytes) {
    const double numbers[] = {0.59,
                              0.0,
                              -0.0,
                              1.0,
                              -123.456,
                              1e300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        store_.WriteFloat(LM, kTarnix + "\\Version", "F" + std::to_string(i), numbers[i]);

    TRegistryFile reader = Fresh();
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        const double read = reader.ReadFloat(LM, kTarnix + "\\Version", "F" + std::to_string(i));
        // The bits are compared, so -0.0 must stay apart from 0.0 and the denormal must not round
        // to zero.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(numbers[i]))
            << numbers[i];
    }
    // A float is stored as the eight bytes of the double, lowest byte first, so it also reads back
    // as a plain binary value.
    EXPECT_EQ(reader.ReadBinary(LM, kTarnix + "\\Version", "F0"), Hex("e1 7a 14 ae 47 e1 e2 3f"));
    store_.WriteFloat(LM, kTarnix, "nan", std::nan(""));
    // NaN never equals itself, so it is checked with isnan; the reader sees store_'s later write
    // because it reads the file again.
    EXPECT_TRUE(std::isnan(reader.ReadFloat(LM, kTarnix, "nan")));
}

TEST_F(RegistryFileTest, ReadsFollowTheRegistryClassRules) {
    store_.WriteString(LM, kTarnix, "Text", "x");
    store_.WriteInteger(LM, kTarnix, "Number", 2);
    store_.WriteInteger(LM, kTarnix, "Zero", 0);
    store_.WriteBinary(LM, kTarnix, "Seven", std::string(7, '\0'));
    store_.WriteBinary(LM, kTarnix, "Nine", std::string(9, '\0'));

    struct TCase {
        const char* what;
        std::function<void()> read;
        std::string error;
    };
    TRegistryFile& s = store_;
    // Absent values and wrong kinds each have their own message; a float needs exactly 8 binary
    // bytes, so 7 or 9 fail as a wrong kind.
    const TCase cases[] = {
        {"missing integer", [&] { s.ReadInteger(LM, kTarnix, "Format"); },
         "Failed to get data for 'Format'"},
        {"integer in a missing key", [&] { s.ReadInteger(LM, "SOFTWARE\\None", "Format"); },
         "Failed to get data for 'Format'"},
        {"integer from a string", [&] { s.ReadInteger(LM, kTarnix, "Text"); },
         "Invalid data type for 'Text'"},
        {"bool from a binary", [&] { s.ReadBool(LM, kTarnix, "Seven"); },
         "Invalid data type for 'Seven'"},
        {"missing bool", [&] { s.ReadBool(LM, kTarnix, "Log"); }, "Failed to get data for 'Log'"},
        {"string from an integer", [&] { s.ReadString(LM, kTarnix, "Number"); },
         "Invalid data type for 'Number'"},
        {"string from a binary", [&] { s.ReadString(LM, kTarnix, "Seven"); },
         "Invalid data type for 'Seven'"},
        {"missing binary", [&] { s.ReadBinary(LM, kTarnix, "tarnix"); },
         "Failed to get data for 'tarnix'"},
        {"binary from an integer", [&] { s.ReadBinary(LM, kTarnix, "Number"); },
         "Invalid data type for 'Number'"},
        {"float from 7 bytes", [&] { s.ReadFloat(LM, kTarnix, "Seven"); },
         "Invalid data type for 'Seven'"},
        {"float from 9 bytes", [&] { s.ReadFloat(LM, kTarnix, "Nine"); },
         "Invalid data type for 'Nine'"},
        {"float from an integer", [&] { s.ReadFloat(LM, kTarnix, "Number"); },
         "Invalid data type for 'Number'"},
        {"missing float", [&] { s.ReadFloat(LM, kTarnix, "x"); }, "Failed to get data for 'x'"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ErrorText(c.read), c.error) << c.what;

    // Unlike the other reads, an absent string, or one in an absent key, reads as "" without an
    // error.
    EXPECT_EQ(s.ReadString(LM, kTarnix, "Missing"), "");
    EXPECT_EQ(s.ReadString(CR, "nowhere", ""), "");
    // ReadBool takes any nonzero integer as true, and WriteBool stores 1 or 0.
    EXPECT_TRUE(s.ReadBool(LM, kTarnix, "Number"));
    EXPECT_FALSE(s.ReadBool(LM, kTarnix, "Zero"));
    s.WriteBool(LM, kTarnix, "On", true);
    s.WriteBool(LM, kTarnix, "Off", false);
    EXPECT_EQ(s.ReadInteger(LM, kTarnix, "On"), 1);
    EXPECT_EQ(s.ReadInteger(LM, kTarnix, "Off"), 0);
    EXPECT_EQ(s.KindOf(LM, kTarnix, "Missing"), std::nullopt);
    EXPECT_FALSE(s.ValueExists(LM, kTarnix, "Missing"));
    EXPECT_TRUE(s.ValueExists(LM, kTarnix, "Text"));
}

TEST_F(RegistryFileTest, NamesMatchInAnyCaseAndKeepTheirFirstCase) {
    store_.WriteInteger(LM, kTarnix, "Format", 3);
    // Leading and trailing backslashes in a key path are ignored, as is a doubled one in the next
    // check, and names match in any case.
    EXPECT_EQ(store_.ReadInteger(LM, "\\software\\TARNIX\\", "FORMAT"), 3);
    EXPECT_TRUE(store_.KeyExists(LM, "Software\\\\tarnix"));

    // Writing under another spelling replaces the value and its kind, yet the file keeps
    // "SOFTWARE\\Tarnix" and "Format" as first written.
    store_.WriteString(LM, "software\\tarnix", "FORMAT", "text now");
    EXPECT_EQ(store_.KindOf(LM, kTarnix, "format"), TValueKind::String);
    EXPECT_EQ(ReadFile(File()), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
                                "\"Format\"=\"text now\"\n");
}

TEST_F(RegistryFileTest, KeysAreMadeWithTheirParentsAndDeletedWithTheirSubkeys) {
    store_.CreateKey(CR, "Tarnix.File\\shell\\open\\command");
    // Every parent is made with the key; "" names the root, which always exists.
    for (const char* key : {"Tarnix.File", "Tarnix.File\\shell", "tarnix.file\\SHELL\\open", ""})
        EXPECT_TRUE(store_.KeyExists(CR, key)) << key;
    // The roots are separate: a key made under ClassesRoot is not found under LocalMachine.
    EXPECT_FALSE(store_.KeyExists(LM, "Tarnix.File"));
    store_.CreateKey(LM, kTarnix + "\\Empty");
    EXPECT_TRUE(Fresh().KeyExists(LM, kTarnix + "\\Empty")) << "an empty key stays in the file";

    store_.WriteString(LM, kTarnix, "Language", "English");
    store_.WriteFloat(LM, kTarnix + "\\Version", "tarnix", 0.59);
    store_.WriteString(LM, "SOFTWARE\\Other", "", "stays");
    // Deletion matches the key in any case and takes its subkeys and values, while a sibling key
    // and other roots stay.
    EXPECT_TRUE(store_.DeleteKey(LM, "software\\tarnix"));

    TRegistryFile reader = Fresh();
    for (const char* key :
         {"SOFTWARE\\Tarnix", "SOFTWARE\\Tarnix\\Version", "SOFTWARE\\Tarnix\\Empty"})
        EXPECT_FALSE(reader.KeyExists(LM, key)) << key;
    EXPECT_EQ(reader.ReadString(LM, "SOFTWARE\\Other", ""), "stays");
    EXPECT_TRUE(reader.KeyExists(CR, "Tarnix.File\\shell\\open\\command"));
    EXPECT_FALSE(store_.DeleteKey(LM, kTarnix)) << "already gone";
    EXPECT_FALSE(store_.DeleteKey(LM, "")) << "a root cannot be deleted";
    EXPECT_TRUE(store_.DeleteKey(LM, "SOFTWARE"));
    EXPECT_FALSE(store_.KeyExists(LM, "SOFTWARE\\Other"));
}

TEST_F(RegistryFileTest, DeletingValues) {
    store_.WriteInteger(LM, kTarnix, "RLE", 1);
    store_.WriteInteger(LM, kTarnix, "Log", 0);
    // DeleteValue gives true only when it removed something; an absent value or key gives false.
    EXPECT_TRUE(store_.DeleteValue(LM, kTarnix, "rle"));
    EXPECT_FALSE(store_.DeleteValue(LM, kTarnix, "RLE"));
    EXPECT_FALSE(store_.DeleteValue(LM, "SOFTWARE\\None", "Log"));
    TRegistryFile reader = Fresh();
    EXPECT_FALSE(reader.ValueExists(LM, kTarnix, "RLE"));
    EXPECT_EQ(reader.ReadInteger(LM, kTarnix, "Log"), 0);

    // The values after a deleted one stay found, and a new one goes last.
    store_.WriteInteger(LM, kTarnix, "Backup", 1);
    store_.WriteString(LM, kTarnix, "Language", "English");
    EXPECT_TRUE(store_.DeleteValue(LM, kTarnix, "LOG"));
    // Rewriting "backup" keeps its place and first spelling, while "Log", deleted and written
    // again, goes last.
    store_.WriteInteger(LM, kTarnix, "backup", 1);
    store_.WriteInteger(LM, kTarnix, "Log", 1);
    EXPECT_EQ(ReadFile(File()), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
                                "\"Backup\"=dword:00000001\n"
                                "\"Language\"=\"English\"\n"
                                "\"Log\"=dword:00000001\n");
}

TEST_F(RegistryFileTest, TheFileReadsLikeARegistryExport) {
    // The expected text fixes the order of the sections, which is not the order of the writes, and
    // a blank line before each section.
    store_.WriteInteger(LM, kTarnix, "Format", 1);
    store_.WriteString(LM, kTarnix, "Language", "English");
    store_.WriteString(LM, kTarnix, "", "default value");
    store_.WriteString(CR, ".ips", "", "Tarnix.File");
    store_.WriteFloat(LM, kTarnix + "\\Version", "tarnix", 0.59);
    store_.CreateKey(LM, kTarnix + "\\Empty");
    // The stored text is C:\Games\"x"; in the file each backslash and quote gets a backslash
    // before it.
    store_.WriteString(LM, kTarnix, "Path", "C:\\Games\\\"x\"");

    EXPECT_EQ(ReadFile(File()), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
                                "\"Format\"=dword:00000001\n"
                                "\"Language\"=\"English\"\n"
                                "@=\"default value\"\n"
                                "\"Path\"=\"C:\\\\Games\\\\\\\"x\\\"\"\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix\\Empty]\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix\\Version]\n"
                                "\"tarnix\"=hex:e1,7a,14,ae,47,e1,e2,3f\n"
                                "\n"
                                "[HKEY_CLASSES_ROOT\\.ips]\n"
                                "@=\"Tarnix.File\"\n");
}

// Line ends of an old editor: CR alone, as the engine's line reader takes them.
TEST_F(RegistryFileTest, LinesEndingInCarriageReturnsAreUnderstood) {
    // The store makes no folders when it reads, so the test makes the folder for its hand-written
    // file.
    std::filesystem::create_directories(File().parent_path());
    // A lone CR ends each line, and the trailing backslash carries the hex data on to the next
    // line.
    WriteFile(File(), "Windows Registry Editor Version 5.00\r\r"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\r"
                      "\"Format\"=dword:00000002\r"
                      "\"Blob\"=hex:00,01,\\\r  02\r");
    EXPECT_EQ(store_.ReadInteger(LM, kTarnix, "Format"), 2);
    EXPECT_EQ(store_.ReadBinary(LM, kTarnix, "Blob"), Hex("00 01 02"));
}

TEST_F(RegistryFileTest, AHandWrittenFileIsUnderstood) {
    std::filesystem::create_directories(File().parent_path());
    // Lines that are understood: the BOM, CRLF endings, a comment, a lowercase root, blanks around
    // "=", and a short hex dword in capitals ("2A" is 42). Lines that are dropped: junk, a
    // nine-digit dword, the hex(7) kind, the "[-" line with the values after it, and an unclosed
    // key line with its value.
    WriteFile(File(), "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                      "\r\n"
                      "; options of the patcher\r\n"
                      "[hkey_local_machine\\Software\\TARNIX]\r\n"
                      "  \"Format\" = DWORD:2A  \r\n"
                      "\"Language\"=\"Deutsch\"\r\n"
                      "this line means nothing\r\n"
                      "\"Broken\"=dword:123456789\r\n"
                      "\"Unknown\"=hex(7):41,00,00,00\r\n"
                      "\"Path\"=\"C:\\Games\"\r\n"
                      "\"Blob\"=hex:00,01,02,\\\r\n"
                      "  03,04,\\\r\n"
                      "\t05\r\n"
                      "\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Tarnix]\r\n"
                      "\"Format\"=dword:00000005\r\n"
                      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\r\n"
                      "\"Log\"=dword:00000000\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix\\Version\r\n"
                      "\"Backup\"=dword:00000000\r\n"
                      "[HKEY_CLASSES_ROOT\\.IPS]\r\n"
                      "@=\"Tarnix.File\"\r\n"
                      "\"Language\"=\"Dutch\"\r\n");

    EXPECT_EQ(store_.ReadInteger(LM, kTarnix, "Format"), 42);
    EXPECT_EQ(store_.ReadString(LM, kTarnix, "language"), "Deutsch");
    // An unknown escape keeps its backslash, so "C:\Games" reads as written.
    EXPECT_EQ(store_.ReadString(LM, kTarnix, "Path"), "C:\\Games");
    EXPECT_EQ(store_.ReadBinary(LM, kTarnix, "Blob"), Hex("00 01 02 03 04 05"));
    EXPECT_EQ(store_.ReadString(CR, ".ips", ""), "Tarnix.File");
    EXPECT_EQ(store_.ReadString(CR, ".ips", "Language"), "Dutch");
    for (const char* skipped : {"Broken", "Unknown", "Log", "Backup"})
        EXPECT_FALSE(store_.ValueExists(LM, kTarnix, skipped)) << skipped;
    EXPECT_FALSE(store_.KeyExists(LM, kTarnix + "\\Version"));

    // Written back, the file keeps what was understood, in its own layout.
    store_.WriteInteger(LM, kTarnix, "RLE", 1);
    // The rewrite drops every skipped line and the HKEY_CURRENT_USER section, writes the dword as
    // eight lowercase digits and the blob on one line, and keeps the key's first spelling.
    EXPECT_EQ(ReadFile(File()), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\TARNIX]\n"
                                "\"Format\"=dword:0000002a\n"
                                "\"Language\"=\"Deutsch\"\n"
                                "\"Path\"=\"C:\\\\Games\"\n"
                                "\"Blob\"=hex:00,01,02,03,04,05\n"
                                "\"RLE\"=dword:00000001\n"
                                "\n"
                                "[HKEY_CLASSES_ROOT\\.IPS]\n"
                                "@=\"Tarnix.File\"\n"
                                "\"Language\"=\"Dutch\"\n");
}

TEST_F(RegistryFileTest, AStoreSeesChangesMadeOnDisk) {
    store_.WriteInteger(LM, kTarnix, "Format", 1);
    EXPECT_EQ(store_.ReadInteger(LM, kTarnix, "Format"), 1);
    // The store reads the file again on each call, so a change made on disk shows at once, and a
    // removed file reads as empty.
    WriteFile(File(), "Windows Registry Editor Version 5.00\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n\"Format\"=dword:00000004\n");
    EXPECT_EQ(store_.ReadInteger(LM, kTarnix, "Format"), 4);
    std::filesystem::remove(File());
    EXPECT_FALSE(store_.KeyExists(LM, kTarnix)) << "a missing file is an empty store";
}

TEST_F(RegistryFileTest, ChangesThatChangeNothingDoNotWrite) {
    // Changes that find nothing to change write nothing, not even the folders.
    EXPECT_FALSE(store_.DeleteKey(LM, kTarnix));
    EXPECT_FALSE(store_.DeleteValue(LM, kTarnix, "Format"));
    EXPECT_FALSE(std::filesystem::exists(File().parent_path())) << "nothing was made";

    store_.WriteString(LM, kTarnix, "HandCursor", "NSHAND");
    const auto written = std::filesystem::last_write_time(File());
    // Setting the time an hour back makes any rewrite show as a newer time: a write of the same
    // value under another case, or making a key that already exists, must leave it as it is.
    std::filesystem::last_write_time(File(), written - std::chrono::hours(1));
    store_.WriteString(LM, kTarnix, "handcursor", "NSHAND");
    store_.CreateKey(LM, kTarnix);
    EXPECT_EQ(std::filesystem::last_write_time(File()), written - std::chrono::hours(1));
}

TEST_F(RegistryFileTest, WriteFailuresNameTheFile) {
    WriteFile(dir_ / "blocker", "a file where a folder should be");
    TRegistryFile blocked(dir_ / "blocker" / "tarnix" / "registry.reg");
    // Reading below a regular file gives an empty store; the write fails and its message names the
    // file that stands where a folder should be.
    EXPECT_FALSE(blocked.KeyExists(LM, kTarnix));
    EXPECT_EQ(ErrorText([&] { blocked.WriteInteger(LM, kTarnix, "Format", 1); }),
              "Cannot create file \"" + (dir_ / "blocker").string() + "\". Not a directory");

    // A key name holding a line break is refused, both on its own and in a write, and no file is
    // made.
    EXPECT_EQ(ErrorText([&] { store_.CreateKey(CR, "bad\nname"); }),
              "Failed to create key bad\nname");
    EXPECT_EQ(ErrorText([&] { store_.WriteString(CR, "a\\b\r", "", "x"); }),
              "Failed to create key a\\b\r");
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(RegistryFileTest, TheFileAndItsFolderArePrivate) {
    store_.WriteInteger(LM, kTarnix, "Format", 0);
    using std::filesystem::perms;
    // The file is readable and writable only by its owner (0600), and its folder is open only to
    // the owner (0700).
    EXPECT_EQ(std::filesystem::status(File()).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(File().parent_path()).permissions() & perms::all,
              perms::owner_all);
}

TEST(DefaultSettingsFile, FollowsTheConfigFolderOfTheUser) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // The variable is saved and set back at the end if it was set; if it was unset, the unsetenv
    // below already leaves it so.
    const std::optional<std::string> savedConfig =
        oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(DefaultSettingsFile(), "/somewhere/config/tarnix/registry.reg");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative XDG_CONFIG_HOME is ignored just like an unset one, and the path falls back to
    // HOME/.config.
    EXPECT_EQ(DefaultSettingsFile(), std::filesystem::path(home) / ".config/tarnix/registry.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultSettingsFile(), std::filesystem::path(home) / ".config/tarnix/registry.reg");

    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
}

} // namespace
} // namespace tarnix
