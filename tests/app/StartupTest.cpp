// The start-up check: self-copy to the canonical name, "-delete", help.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "Files.h"
#include "SigningSupport.h"
#include "Startup.h"
#include "TempDir.h"
#include "WindowModule.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// Records what the check asks of the system instead of doing it.
struct TRecorder {
    // One entry per action that the check asked for, in the order it asked.
    std::vector<std::string> calls;

    // The fakes for copy, start, delete and sleep only record their call and report success; the
    // module check is the real CheckWindowModule, where an empty result means the module is
    // accepted.
    TStartupServices Services(const fs::path& own, const fs::path& folder) {
        return {own,
                folder,
                [this](const fs::path& from, const fs::path& to, bool overwrite) {
                    calls.push_back("copy " + from.string() + " " + to.string() +
                                    (overwrite ? " overwrite" : ""));
                    return true;
                },
                [this](const std::string& program, const std::vector<std::string>& arguments) {
                    // Each argument is bracketed, so an empty one or one with spaces stays visible
                    // in the record.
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
                [this](unsigned ms) { calls.push_back("sleep " + std::to_string(ms)); },
                [](const fs::path& module) { return CheckWindowModule(module).empty(); }};
    }
};

// goOn is what StartupCheck returned; out is what the reporter printed to standard output.
struct TCheck {
    bool goOn;
    std::vector<std::string> calls;
    std::string out;
};

// The program appears to run as /opt/bin/<ownName>, with /work/here as the folder unless a test
// passes a real one.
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
    // Case variants, an upper-case "UPD-" prefix, versioned names and names that sort after
    // "tarnix" all count as ordinary programs: no action is recorded.
    for (const char* name : {"tarnix", "TARNIX", "TarNix", "patcher", "abc", "zeta", "tarnix-0.60",
                             "tarnix-linux-x86_64", "UPD-tarnix"}) {
        const TCheck check = Check(name, {"-a", "x", "y"});
        EXPECT_TRUE(check.goOn) << name;
        EXPECT_TRUE(check.calls.empty()) << name;
    }
}

TEST(StartupCheck, UpdatesCopyThemselvesAndRestart) {
    for (const char* name : {"upd-tarnix", "upd-tarnix-0.60"}) {
        // The update path runs before arguments are read: even with --help the run ends without
        // usage text.
        const TCheck check = Check(name, {"--help"});
        EXPECT_FALSE(check.goOn) << name;
        EXPECT_EQ(check.out, "") << "no usage text after a self-copy";
        // The copy goes to a work name in the folder, not to "tarnix" itself; the restart starts
        // the folder's "tarnix" with -delete and the update's own path.
        EXPECT_EQ(check.calls,
                  (std::vector<std::string>{
                      "copy /opt/bin/" + std::string(name) + " /work/here/.tarnix-update overwrite",
                      "start /work/here/tarnix [-delete] [/opt/bin/" + std::string(name) + "]"}));
    }
}

TEST(StartupCheck, HelpShowsUsageAndEnds) {
    for (const char* argument : {"/?", "-?", "--help"}) {
        const TCheck check = Check("tarnix", {argument});
        EXPECT_FALSE(check.goOn);
        // rfind with position 0 matches only at the very start, so this checks that the output
        // begins with the usage line.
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
    // A real update named upd-* in the folder is deleted, but only after the 1500 ms sleep.
    EXPECT_EQ(Check("tarnix", {"-delete", update}, dir.Path()).calls,
              (std::vector<std::string>{"sleep 1500", "delete " + update}));
    // None of these is removed: a file without the prefix, paths outside the folder, a subfolder,
    // a path through "..", a missing file, a folder and a symbolic link. The sleep still happens
    // and startup goes on.
    for (const std::string& other :
         {(dir / "game.bin").string(), std::string("/etc/passwd"), std::string("/tmp/upd-x"),
          (dir / "sub/upd-x").string(), (dir / "../upd-x").string(), (dir / "upd-missing").string(),
          (dir / "upd-folder").string(), (dir / "upd-link").string()}) {
        const TCheck check = Check("tarnix", {"-delete", other}, dir.Path());
        EXPECT_TRUE(check.goOn);
        EXPECT_EQ(check.calls, std::vector<std::string>{"sleep 1500"}) << other;
    }
    // With no path after -delete, the program only sleeps.
    EXPECT_EQ(Check("tarnix", {"-delete"}, dir.Path()).calls,
              std::vector<std::string>{"sleep 1500"});
}

} // namespace
} // namespace tarnix

namespace tarnix {
namespace {

// A downloaded module comes with the program: it is installed when it is
// signed and belongs to the new program, and the new program replaces the old
// one unless the module it would find belongs to another release.
enum class TModule { None, SameVersion, OtherVersion, SameVersionUnsigned, SameVersionAltered };

// Downloaded and Installed say what lies at upd-tarnix_window.so and tarnix_window.so before the
// install; the rest is the expected outcome.
struct TModuleCase {
    const char* Name;
    TModule Downloaded;
    TModule Installed;
    TModule InstalledAfter;
    bool DownloadKept;
    bool ProgramCopied;
};

void PrintTo(const TModuleCase& c, std::ostream* out) {
    *out << c.Name;
}

// scope is declared after key and so built after it; for the whole test the test key stands in for
// the release key.
struct TModuleInstallFixture : ::testing::Test {
    test::TTempDir dir;
    test::TSigningKey key;
    TReleaseKeyScope scope{key.Public};

    // Writes the module of that kind under `name`; returns its bytes.
    std::string Place(TModule kind, const std::string& name) {
        // None writes no file and returns an empty string, which the test then never compares.
        if (kind == TModule::None)
            return "";
        const bool same = kind != TModule::OtherVersion;
        fs::copy_file(same ? TARNIX_FAKE_SAME_VERSION : TARNIX_FAKE_OTHER_VERSION, dir / name);
        // Every kind except the unsigned one is signed with the fixture's key.
        if (kind != TModule::SameVersionUnsigned)
            key.SignFileInPlace(dir / name);
        // Flipping one bit after signing breaks the signature while the file stays as long as a
        // signed one.
        if (kind == TModule::SameVersionAltered) {
            std::string bytes = test::ReadFile(dir / name);
            bytes[bytes.size() / 2] ^= 1;
            test::WriteFile(dir / name, bytes);
        }
        return test::ReadFile(dir / name);
    }
};

struct TModuleInstall : TModuleInstallFixture, ::testing::WithParamInterface<TModuleCase> {};

TEST_P(TModuleInstall, InstallsOnlyASignedModuleOfTheNewRelease) {
    const TModuleCase& c = GetParam();
    const std::string downloaded = Place(c.Downloaded, "upd-tarnix_window.so");
    const std::string installed = Place(c.Installed, "tarnix_window.so");
    TRecorder recorder;
    const fs::path own = dir.Write("upd-tarnix", "new program");
    TStartupServices services = recorder.Services(own, dir.Path());
    // The real copy replaces the recorder's, so files on disk change; start and delete are still
    // only recorded, so the -delete run never happens.
    services.Copy = CopyFileTo;
    InstallUpdate(services);

    // Only the restart goes through the recorded services, whatever happens to the modules.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"start " + (dir / "tarnix").string() +
                                                       " [-delete] [" + own.string() + "]"});
    if (c.ProgramCopied)
        EXPECT_EQ(test::ReadFile(dir / "tarnix"), "new program");
    else
        EXPECT_FALSE(fs::exists(dir / "tarnix"));
    // No case leaves the work copy behind.
    EXPECT_FALSE(fs::exists(dir / ".tarnix-update"));
    EXPECT_EQ(fs::exists(dir / "upd-tarnix_window.so"), c.DownloadKept);
    // The expected module holds the downloaded bytes only when the download was to be installed
    // over something different; otherwise it keeps the installed bytes. For SignedOverOld that is
    // the download; for NoneBesideFitting, where SameVersion was already in place, the installed
    // bytes.
    const std::string after = c.InstalledAfter == c.Downloaded && c.InstalledAfter != c.Installed
                                  ? downloaded
                                  : installed;
    if (c.InstalledAfter == TModule::None)
        EXPECT_FALSE(fs::exists(dir / "tarnix_window.so"));
    else
        EXPECT_EQ(test::ReadFile(dir / "tarnix_window.so"), after);
}

using enum TModule;
// UnsignedKeepsOld keeps the download and does not copy the program, because the new program would
// meet OtherVersion. UnsignedBesideNone copies the program but installs no module. NoneBesideOld
// copies nothing.
INSTANTIATE_TEST_SUITE_P(
    StartupCheck, TModuleInstall,
    ::testing::Values(
        TModuleCase{"SignedOverOld", SameVersion, OtherVersion, SameVersion, false, true},
        TModuleCase{"SignedBesideNone", SameVersion, None, SameVersion, false, true},
        TModuleCase{"UnsignedKeepsOld", SameVersionUnsigned, OtherVersion, OtherVersion, true,
                    false},
        TModuleCase{"AlteredKeepsOld", SameVersionAltered, OtherVersion, OtherVersion, true, false},
        TModuleCase{"OtherReleaseKeepsOld", OtherVersion, OtherVersion, OtherVersion, true, false},
        TModuleCase{"UnsignedBesideNone", SameVersionUnsigned, None, None, true, true},
        TModuleCase{"NoneBesideOld", None, OtherVersion, OtherVersion, false, false},
        TModuleCase{"NoneBesideFitting", None, SameVersion, SameVersion, false, true},
        TModuleCase{"NoneAtAll", None, None, None, false, true}));

// Until the copy of the program is whole, nothing in place changes: an old
// program never meets the new module.
TEST_F(TModuleInstallFixture, AFailedCopyChangesNothing) {
    const std::string downloaded = Place(TModule::SameVersion, "upd-tarnix_window.so");
    const std::string installed = Place(TModule::OtherVersion, "tarnix_window.so");
    TRecorder recorder;
    TStartupServices services = recorder.Services(dir / "upd-tarnix", dir.Path());
    // A failing copy leaves both modules as they were, yet the restart is still recorded.
    services.Copy = [](const fs::path&, const fs::path&, bool) { return false; };
    InstallUpdate(services);
    EXPECT_EQ(test::ReadFile(dir / "tarnix_window.so"), installed);
    EXPECT_EQ(test::ReadFile(dir / "upd-tarnix_window.so"), downloaded);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"start " + (dir / "tarnix").string() + " [-delete] [" +
                                        (dir / "upd-tarnix").string() + "]"}));
}

TEST(StartupCheck, DeleteAlsoRemovesAModuleThatCameWithTheUpdate) {
    test::TTempDir dir;
    const std::string update = dir.Write("upd-tarnix", "new program").string();
    const std::string module = dir.Write("upd-tarnix_window.so", "new module").string();
    // After the update itself, the module that came with it is deleted too, in that order.
    EXPECT_EQ(Check("tarnix", {"-delete", update}, dir.Path()).calls,
              (std::vector<std::string>{"sleep 1500", "delete " + update, "delete " + module}));
}

// The copy replaces a canonical program that is running (which can't be
// opened for writing) by a rename, and keeps every byte, the signature too.
TEST(StartupCheck, TheSelfCopyReplacesARunningProgramWhole) {
    test::TTempDir dir;
    // A copy of sleep runs under the canonical name, so the file is a running program while the
    // install replaces it.
    fs::copy_file("/bin/sleep", dir / "tarnix");
    const pid_t running = fork();
    if (running == 0) {
        execl((dir / "tarnix").c_str(), "tarnix", "30", static_cast<char*>(nullptr));
        // If execl fails, the child ends at once and does not go on into the test.
        _exit(127);
    }
    ASSERT_GT(running, 0);
    test::TSigningKey key;
    const fs::path own = dir.Write("upd-tarnix", "new program");
    key.SignFileInPlace(own);
    TRecorder recorder;
    TStartupServices services = recorder.Services(own, dir.Path());
    services.Copy = CopyFileTo;
    InstallUpdate(services);
    // The child is killed and reaped before the checks, so it is not left running.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);

    EXPECT_EQ(test::ReadFile(dir / "tarnix"), test::ReadFile(own));
    EXPECT_TRUE(IsSignedBy(dir / "tarnix", key.Public));
    // The replacement can still be run: the owner's execute bit is set.
    EXPECT_NE(fs::status(dir / "tarnix").permissions() & fs::perms::owner_exec, fs::perms::none);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two programs remain: no work file is left in the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"tarnix", "upd-tarnix"}));
}

} // namespace
} // namespace tarnix
