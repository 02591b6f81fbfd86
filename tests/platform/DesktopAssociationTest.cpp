// Associating the patch files with the program through the desktop's files.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DesktopAssociation.h"
#include "Process.h"
#include "TempDir.h"

namespace tarnix {
namespace {

// Reads the whole file as raw bytes into one string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TExecCase {
    const char* Path;
    const char* Value;
};

class TExecArgument : public testing::TestWithParam<TExecCase> {};

TEST_P(TExecArgument, IsQuotedAndEscaped) {
    EXPECT_EQ(DesktopExecArgument(GetParam().Path), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TExecArgument,
    testing::Values(TExecCase{"/usr/lib/tarnix/tarnix", R"("/usr/lib/tarnix/tarnix")"},
                    TExecCase{"/my apps/tarnix", R"("/my apps/tarnix")"},
                    TExecCase{"/a\"b$c`d", R"("/a\\"b\\$c\\`d")"},
                    TExecCase{"/x\\y", R"("/x\\\\y")"}, TExecCase{"/50%/t", R"("/50%%/t")"}));

// An empty list gets the [Default Applications] section; each entry ends with a semicolon.
TEST(WithDefaultHandlers, AddsTheSectionToAnEmptyList) {
    EXPECT_EQ(WithDefaultHandlers("", "t.desktop", {"a/x", "a/y"}),
              "[Default Applications]\na/x=t.desktop;\na/y=t.desktop;\n");
}

// Only [Default Applications] is changed: our types are written first, other entries follow
// unchanged, and [Added Associations] is left alone even for the same type.
TEST(WithDefaultHandlers, ReplacesOurTypesAndKeepsTheRest) {
    const std::string before = "[Added Associations]\na/x=o.desktop;\n"
                               "[Default Applications]\nimage/png=v.desktop;\na/x=o.desktop;\n";
    EXPECT_EQ(WithDefaultHandlers(before, "t.desktop", {"a/x"}),
              "[Added Associations]\na/x=o.desktop;\n"
              "[Default Applications]\na/x=t.desktop;\nimage/png=v.desktop;\n");
}

// The path is quoted because it holds a blank; %f passes one file; the MimeType list ends every
// type with a semicolon.
TEST(DesktopEntry, OpensPatchesWithTheProgram) {
    const std::string entry = DesktopEntryText("/opt/my tarnix/tarnix");
    EXPECT_NE(entry.find("\nExec=\"/opt/my tarnix/tarnix\" -l %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-ips-patch;application/x-ppf-patch;"
                         "application/x-rup-patch;\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\nIcon=tarnix\n"), std::string::npos);
}

// The user's folders point into a temporary folder for the test's length.
class TAssociate : public testing::Test {
protected:
    // `folders` is set before the environment, so both point at the temporary folder; overwrite is
    // 1, so values already set are replaced.
    void SetUp() override {
        folders = {dir / "data", dir / "config"};
        ::setenv("XDG_DATA_HOME", folders.DataHome.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folders.ConfigHome.c_str(), 1);
    }
    // The variables are unset after each test rather than restored.
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    test::TTempDir dir;
    TDesktopFolders folders;
};

TEST_F(TAssociate, WritesEntryPackageAndDefaults) {
    // UserDesktopFolders takes its data folder from XDG_DATA_HOME.
    EXPECT_EQ(UserDesktopFolders().DataHome, folders.DataHome);
    AssociatePatchFiles("/usr/lib/tarnix/tarnix", folders);
    EXPECT_EQ(ReadAll(folders.DataHome / "applications" / kDesktopFileId),
              DesktopEntryText("/usr/lib/tarnix/tarnix"));
    EXPECT_EQ(ReadAll(folders.DataHome / "mime" / "packages" / kMimePackageName),
              MimePackageText());
    const std::string list = ReadAll(folders.ConfigHome / "mimeapps.list");
    for (const std::string& type : PatchMimeTypes())
        EXPECT_NE(list.find(type + "=tarnix.desktop"), std::string::npos) << list;
    // Checked only where the tool is on PATH; exit status 0 means the entry passed validation.
    if (!FindProgramInPath("desktop-file-validate").empty()) {
        const auto entry = folders.DataHome / "applications" / kDesktopFileId;
        EXPECT_EQ(RunProgramAndWait("desktop-file-validate", {entry.string()}), 0);
    }
    // globs2 appears only once update-mime-database has been run over the user's mime folder.
    if (!FindProgramInPath("update-mime-database").empty()) {
        EXPECT_TRUE(std::filesystem::exists(folders.DataHome / "mime" / "globs2"));
    }
}

TEST_F(TAssociate, XdgMimeReportsTheProgramAsDefault) {
    if (FindProgramInPath("xdg-mime").empty())
        GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
    AssociatePatchFiles("/usr/lib/tarnix/tarnix", folders);
    // Asks xdg-utils, as a desktop would, and reads its one line of output.
    std::FILE* pipe = ::popen("xdg-mime query default application/x-ips-patch", "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "tarnix.desktop\n");
}

TEST(RunProgramAndWait, PassesArgumentsAsTheyAreAndGivesTheStatus) {
    test::TTempDir dir;
    // A blank, a semicolon and a $ in the name: the exact file existing shows arguments reach the
    // program as given, with no shell in between.
    const auto target = dir / "a b; $x";
    EXPECT_EQ(RunProgramAndWait("touch", {target.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(RunProgramAndWait("sh", {"-c", "exit 7"}), 7);
    // A program that cannot be found gives -1, unlike any exit status.
    EXPECT_EQ(RunProgramAndWait("no-such-program-tarnix", {}), -1);
}

} // namespace
} // namespace tarnix
