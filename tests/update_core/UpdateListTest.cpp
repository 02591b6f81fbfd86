// The update list: its reading rules, the version comparison and the names
// under which components are stored.

#include <gtest/gtest.h>

#include <map>

#include "UpdateList.h"

namespace tarnix {
namespace {

std::vector<std::string> Sections(const std::vector<TListedUpdate>& list) {
    std::vector<std::string> names;
    for (const TListedUpdate& entry : list)
        names.push_back(entry.Update.Section);
    return names;
}

TEST(UpdateList, ReadsEveryKeyOfASection) {
    const auto list = ParseUpdateList("[tarnix]\r\nName=Tarnix Patcher\r\nVersion=0.6\r\n"
                                      "URL=tarnix\r\nSize=$1F\r\n",
                                      '.');
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Update.Section, "tarnix");
    EXPECT_EQ(list[0].Update.Name, "Tarnix Patcher");
    EXPECT_EQ(list[0].Update.URL, "tarnix");
    EXPECT_DOUBLE_EQ(list[0].Update.Version, 0.6);
    EXPECT_EQ(list[0].Update.Size, 31);
    EXPECT_EQ(list[0].ItemText, "Tarnix Patcher 0.6");
}

// A section that occurs again is listed again with its first occurrence's
// values, under the name as the later line writes it.
TEST(UpdateList, RepeatedSectionTakesItsFirstValues) {
    const auto list = ParseUpdateList("[a]\nVersion=1\nName=first\n[b]\nVersion=2\n"
                                      "[A]\nVersion=3\nName=second\n",
                                      '.');
    EXPECT_EQ(Sections(list), (std::vector<std::string>{"a", "b", "A"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].ItemText, "first 1");
    EXPECT_DOUBLE_EQ(list[2].Update.Version, 1);
}

} // namespace
} // namespace tarnix
