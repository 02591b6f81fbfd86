// The operations' failures carry their catalogue code, and the file layer's
// texts name files by their full path.

#include <gtest/gtest.h>

#include <sstream>

#include "Operations.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::ErrorOf;

class OperationErrors : public ::testing::Test {
protected:
    std::ostringstream out_, err_;
    TConsoleReporter reporter_{out_, err_};
    test::TTempDir dir_;
};

TEST_F(OperationErrors, CatalogueTextsCarryTheirCode) {
    const std::string target = dir_.Write("game.bin", "0123").string();
    const std::string patch = dir_.Write("fix.txt", "PATCHEOF").string();
    const std::string missing = (dir_ / "missing").string();
    const struct {
        TApplyInputs inputs;
        int code;
    } applies[] = {
        {{missing, patch, false, false}, 6},
        {{"", patch, false, false}, 6},
        {{target, missing, false, false}, 7},
        {{target, patch, false, false}, 11},
    };
    for (const auto& c : applies)
        EXPECT_EQ(ErrorOf([&] { ApplyPatch(c.inputs, reporter_); }).Code(), c.code);
    const struct {
        TCreateInputs inputs;
        int code;
    } creates[] = {
        {{missing, target, "out", 0, true}, 4},
        {{target, missing, "out", 0, true}, 5},
        {{target, target, (dir_ / "out").string(), 1, true}, 14},
    };
    for (const auto& c : creates)
        EXPECT_EQ(ErrorOf([&] { CreatePatch(c.inputs, reporter_); }).Code(), c.code);
}

// What the command line's "-c a.bin b.bin nodir/out.bin" runs: the writer's
// text names the full path, while the catalogue texts keep names as given.
TEST_F(OperationErrors, WriterFailureNamesTheFullPath) {
    const std::string a = dir_.Write("a.bin", "0123").string();
    const std::string b = dir_.Write("b.bin", "0x23").string();
    const std::string output = "tarnix-no-such-folder/out.ips";
    EXPECT_EQ(test::ErrorText([&] {
                  CreatePatch({a, b, output, 0, true}, reporter_);
              }),
              "Cannot create file \"" + (fs::current_path() / output).string() +
                  "\". No such file or directory");
    EXPECT_EQ(test::ErrorText([&] {
                  CreatePatch({"x.bin", b, output, 0, true}, reporter_);
              }),
              "Can't locate the unpatched file 'x.bin'");
}

// A name that is all extension: the log and the backup take the same stem
// as the output-name rule.
TEST_F(OperationErrors, LogAndBackupOfANameThatIsAllExtension) {
    fs::create_directory(dir_ / "d");
    const std::string target = dir_.Write("d/.bin", "0123").string();
    const std::string patch =
        dir_.Write("fix.ips", test::Hex("50 41 54 43 48 00 00 01 00 01 78 45 4F 46")).string();
    ApplyPatch({target, patch, true, true}, reporter_);
    EXPECT_EQ(test::ReadFile(target), "0x23");
    EXPECT_EQ(test::ReadFile(dir_ / "d/.bak"), "0123");
    EXPECT_NE(test::ReadFile(dir_ / "d/.log").find("POS: 1 SIZE: 1\r\n"), std::string::npos);
    EXPECT_EQ(OutputNameForFormat(target, 0), (dir_ / "d/.ips").string());
}

} // namespace
} // namespace tarnix
