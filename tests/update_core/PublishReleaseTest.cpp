// A published release as the program reads it: the update list that
// publish-release.sh writes parses to the three components with their sizes,
// and the program and module it stores carry signatures the program accepts.

#include <gtest/gtest.h>

#include "Process.h"
#include "SigningSupport.h"
#include "TempDir.h"
#include "UpdateList.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// This runs the publishing script through sh with the given arguments and returns what
// RunProgramAndWait gives; the tests treat 0 as success.
int Publish(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {std::string(TARNIX_TOOLS) + "/publish-release.sh"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgramAndWait("sh", command);
}

// Each test gets a fresh folder holding a new key, written as PEM for the script, and small build
// files for the program, module and pack.
struct TPublished : ::testing::Test {
    test::TTempDir dir;
    test::TSigningKey key;
    fs::path pem = dir.Write("release.key.pem", key.PrivatePem());
    fs::path program = dir.Write("build-tarnix", "new program");
    fs::path module = dir.Write("build-module.so", "new module");
    // The pack's [_info] section carries "ver" with blanks and CRLF line ends, and the list gives
    // the pack version 2.5 from it.
    fs::path pack = dir.Write("pack.lng", "[Deutsch]\r\nver=9\r\n[_info]\r\n ver = 2.5 \r\n");
    fs::path site = dir / "site";
};

TEST_F(TPublished, TheListNamesTheSignedProgramModuleAndPack) {
    // The arguments are the key, the site folder, the version, the program, the module and the
    // pack.
    ASSERT_EQ(Publish({pem.string(), site.string(), "0.60", program.string(), module.string(),
                       pack.string()}),
              0);
    // The list is read with "." as the separator, as the program reads it under a dot locale.
    const auto list = ParseUpdateList(test::ReadFile(site / "update.ini"), '.');
    ASSERT_EQ(list.size(), 3u);
    const std::vector<std::pair<std::string, double>> expected = {
        {"tarnix", 0.6}, {"tarnix-window", 0.6}, {"tarnix-langpack", 2.5}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TUpdate& update = list[i].Update;
        EXPECT_EQ(update.Section, expected[i].first);
        EXPECT_DOUBLE_EQ(update.Version, expected[i].second) << update.Section;
        ASSERT_TRUE(IsPlainFileName(update.URL)) << update.URL;
        // Each listed Size equals the byte count of the stored file.
        EXPECT_EQ(update.Size, static_cast<std::int32_t>(fs::file_size(site / update.URL)));
    }
    // The item text keeps "0.60" as written, while the version parses to 0.6.
    EXPECT_EQ(list[0].ItemText, "Tarnix Patcher 0.60");
    EXPECT_TRUE(IsSignedBy(site / list[0].Update.URL, key.Public));
    EXPECT_TRUE(IsSignedBy(site / list[1].Update.URL, key.Public));
    // The pack is stored byte for byte, without a signature check.
    EXPECT_EQ(test::ReadFile(site / list[2].Update.URL), test::ReadFile(pack));
    EXPECT_EQ(test::ReadFile(program), "new program") << "the original stays as built";
}

TEST_F(TPublished, WithoutALanguagePackTheListHasTwoComponents) {
    // The pack argument can be left out.
    ASSERT_EQ(Publish({pem.string(), site.string(), "1", program.string(), module.string()}), 0);
    const auto list = ParseUpdateList(test::ReadFile(site / "update.ini"), '.');
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Update.Section, "tarnix-window");
}

TEST_F(TPublished, BadInputsPublishNothing) {
    // The cases are a comma version, a non-numeric version, a missing program file, a missing pack
    // file, and a missing module argument.
    const std::vector<std::vector<std::string>> cases = {
        {pem.string(), site.string(), "0,60", program.string(), module.string()},
        {pem.string(), site.string(), "new", program.string(), module.string()},
        {pem.string(), site.string(), "0.60", (dir / "missing").string(), module.string()},
        {pem.string(), site.string(), "0.60", program.string(), module.string(),
         (dir / "missing.lng").string()},
        {pem.string(), site.string(), "0.60", program.string()}};
    for (const auto& arguments : cases) {
        EXPECT_NE(Publish(arguments), 0) << arguments[2] << " " << arguments.back();
        // A failed run leaves no list in the site folder.
        EXPECT_FALSE(fs::exists(site / "update.ini"));
    }
}

} // namespace
} // namespace tarnix
