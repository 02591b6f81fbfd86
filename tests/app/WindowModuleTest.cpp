// The window module loader: it runs only a module of this program's version
// and says clearly what is wrong with any other.

#include <gtest/gtest.h>

#include <sstream>

#include "WindowModule.h"

namespace tarnix {
namespace {

std::string Quoted(const std::string& path) {
    return "The window module \"" + path + "\" ";
}

TEST(WindowModule, AMissingModuleIsNamedWithTheLoadersReason) {
    const std::string problem = CheckWindowModule("/nonexistent/tarnix_window.so");
    EXPECT_EQ(problem.rfind(Quoted("/nonexistent/tarnix_window.so") + "can't be loaded: ", 0), 0u)
        << problem;
    EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
}

TEST(WindowModule, AModuleOfAnotherVersionIsRefused) {
    EXPECT_EQ(CheckWindowModule(TARNIX_FAKE_OTHER_VERSION),
              Quoted(TARNIX_FAKE_OTHER_VERSION) +
                  "belongs to Tarnix v0.60 (window interface 1), not to this program, Tarnix "
                  "v0.59 (window interface 1); put the module of the same release beside the "
                  "program. The window can't be shown; commands typed in a terminal (-a, -c, "
                  "--help) work without it.");
    EXPECT_NE(CheckWindowModule(TARNIX_FAKE_OTHER_INTERFACE).find("(window interface 2)"),
              std::string::npos);
}

TEST(WindowModule, TheStartGoesToAModuleOfThisVersion) {
    struct TCase {
        std::vector<const char*> Arguments;
        int Status;
    };
    // 40 + the request: the window program, or the usage box alone.
    for (const TCase& c : {TCase{{"tarnix"}, 40}, TCase{{"tarnix", "-l", "x.ips"}, 40},
                           TCase{{"tarnix", "--help"}, 41}, TCase{{"tarnix", "/?"}, 41}}) {
        std::vector<char*> argv;
        for (const char* argument : c.Arguments)
            argv.push_back(const_cast<char*>(argument));
        std::ostringstream err;
        // With a module of the same version, the status is whatever that module's main returns,
        // and the empty err shows that nothing is reported when the versions match.
        EXPECT_EQ(RunWindowFrontEnd(static_cast<int>(argv.size()), argv.data(), err,
                                    TARNIX_FAKE_SAME_VERSION),
                  c.Status)
            << c.Arguments.back();
        EXPECT_EQ(err.str(), "");
    }
}

TEST(WindowModule, AMissingModuleEndsTheStartWithStatusOne) {
    char program[] = "tarnix";
    char* argv[] = {program};
    std::ostringstream err;
    // A module that can't be loaded ends the start with status 1, and the loader's message goes to
    // err instead of a window being shown.
    EXPECT_EQ(RunWindowFrontEnd(1, argv, err, "/nonexistent/tarnix_window.so"), 1);
    EXPECT_EQ(err.str().rfind(Quoted("/nonexistent/tarnix_window.so"), 0), 0u);
}

#ifdef TARNIX_WINDOW_MODULE
TEST(WindowModule, TheBuiltModuleBelongsToTheProgram) {
    EXPECT_EQ(CheckWindowModule(TARNIX_WINDOW_MODULE), "");
}
#endif

} // namespace
} // namespace tarnix
