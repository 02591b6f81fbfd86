// The start-up check: self-copy to the canonical name, "-delete", help.

#include <gtest/gtest.h>

#include <sstream>

#include "Startup.h"
#include "TempDir.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// Records what the check asks of the system instead of doing it.
struct TRecorder {
    std::vector<std::string> calls;

    TStartupServices Services(const fs::path& own, const fs::path& folder) {
        return {own,
                folder,
                [this](const fs::path& from, const fs::path& to, bool overwrite) {
                    calls.push_back("copy " + from.string() + " " + to.string() +
                                    (overwrite ? " overwrite" : ""));
                    return true;
                },
                [this](const std::string& program, const std::vector<std::string>& arguments) {
                    std::string call = "start " + program;
                    for (const std::string& argument : arguments)
                        call += " [" + argument + "]";
                    calls.push_back(call);
                    return true;
                },
                [this](const fs::path& name) {
                    calls.push_back("delete " + name.string());
                    return true;
                },
                [this](unsigned ms) { calls.push_back("sleep " + std::to_string(ms)); }};
    }
};

struct TCheck {
    bool goOn;
    std::vector<std::string> calls;
    std::string out;
};

TCheck Check(const std::string& ownName, const std::vector<std::string>& arguments,
             const fs::path& folder = "/work/here") {
    TRecorder recorder;
    std::ostringstream out, err;
    TConsoleReporter reporter(out, err);
    const bool goOn =
        StartupCheck(arguments, reporter, recorder.Services("/opt/bin/" + ownName, folder));
    return {goOn, recorder.calls, out.str()};
}

// Only a downloaded update copies itself; a release saved under another name
// (one that sorts after the canonical name included) runs where it is.
TEST(StartupCheck, NamesOtherThanUpdatesStartNormally) {
    for (const char* name : {"tarnix", "TARNIX", "TarNix", "patcher", "abc", "zeta", "tarnix-0.60",
                             "tarnix-linux-x86_64", "UPD-tarnix"}) {
        const TCheck check = Check(name, {"-a", "x", "y"});
        EXPECT_TRUE(check.goOn) << name;
        EXPECT_TRUE(check.calls.empty()) << name;
    }
}

TEST(StartupCheck, UpdatesCopyThemselvesAndRestart) {
    for (const char* name : {"upd-tarnix", "upd-tarnix-0.60"}) {
        const TCheck check = Check(name, {"--help"});
        EXPECT_FALSE(check.goOn) << name;
        EXPECT_EQ(check.out, "") << "no usage text after a self-copy";
        EXPECT_EQ(check.calls,
                  (std::vector<std::string>{
                      "copy /opt/bin/" + std::string(name) + " /work/here/tarnix overwrite",
                      "start /work/here/tarnix [-delete] [/opt/bin/" + std::string(name) + "]"}));
    }
}

TEST(StartupCheck, HelpShowsUsageAndEnds) {
    for (const char* argument : {"/?", "-?", "--help"}) {
        const TCheck check = Check("tarnix", {argument});
        EXPECT_FALSE(check.goOn);
        EXPECT_EQ(check.out.rfind("Usage\t: tarnix [-ac] <files>\n\nApplying\t: tarnix  -a ", 0),
                  0u);
        EXPECT_NE(check.out.find("Tip: when creating patches the format used is the one selected "
                                 "in the create tab.\n"),
                  std::string::npos);
    }
}

TEST(StartupCheck, DeleteRemovesOnlyALeftoverUpdateInTheCurrentFolder) {
    test::TTempDir dir;
    const std::string update = dir.Write("upd-tarnix", "new program").string();
    fs::create_directory(dir / "upd-folder");
    fs::create_symlink(update, dir / "upd-link");
    EXPECT_EQ(Check("tarnix", {"-delete", update}, dir.Path()).calls,
              (std::vector<std::string>{"sleep 1500", "delete " + update}));
    for (const std::string& other :
         {(dir / "game.bin").string(), std::string("/etc/passwd"), std::string("/tmp/upd-x"),
          (dir / "sub/upd-x").string(), (dir / "../upd-x").string(), (dir / "upd-missing").string(),
          (dir / "upd-folder").string(), (dir / "upd-link").string()}) {
        const TCheck check = Check("tarnix", {"-delete", other}, dir.Path());
        EXPECT_TRUE(check.goOn);
        EXPECT_EQ(check.calls, std::vector<std::string>{"sleep 1500"}) << other;
    }
    EXPECT_EQ(Check("tarnix", {"-delete"}, dir.Path()).calls,
              std::vector<std::string>{"sleep 1500"});
}

} // namespace
} // namespace tarnix
