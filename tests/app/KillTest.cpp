// The real program killed (SIGKILL) at random moments of a long apply with
// backup and log: whatever the moment, the target is untouched or patched up
// to some point, a ".bak" under its final name is a whole copy, a log under
// its final name is whole, and only hidden temporary files can be left over.
// A run that ends normally leaves no temporary file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "TempDir.h"
#include "unitPPF.h"

extern char** environ;

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr std::size_t kTargetSize = 8 << 20;
constexpr std::uint32_t kStep = 4096;
constexpr int kKills = 12;

std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// One record of 200 bytes every 4 KiB, in increasing offset order.
TPpf LongPatch() {
    TPpf ppf;
    for (std::uint32_t offset = 100; offset + 200 < kTargetSize; offset += kStep)
        ppf.Items.push_back(
            {offset, 200, std::string(200, static_cast<char>(offset >> 12)), false});
    return ppf;
}

std::string Applied(std::string bytes, const TPpf& ppf) {
    for (const TPatchItem& item : ppf.Items)
        bytes.replace(item.Offset, item.Data.size(), item.Data);
    return bytes;
}

// Starts "tarnix -a target patch" with its settings in `folder`.
pid_t StartApply(const fs::path& folder) {
    const std::string exe = TARNIX_EXE, target = (folder / "game.bin").string(),
                      patch = (folder / "fix.ppf").string();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>("-a"),
                               const_cast<char*>(target.c_str()), const_cast<char*>(patch.c_str()),
                               nullptr};
    std::string config = "XDG_CONFIG_HOME=" + (folder / "config").string();
    std::vector<char*> envp = {config.data()};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string_view(*variable).rfind("XDG_CONFIG_HOME=", 0) != 0)
            envp.push_back(*variable);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Whether `bytes` equals `after` up to some point and `before` from there.
bool PatchedUpToSomePoint(const std::string& bytes, const std::string& before,
                          const std::string& after) {
    if (bytes.size() != before.size())
        return false;
    const std::size_t point = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.end(), after.begin()).first - bytes.begin());
    return bytes.compare(point, std::string::npos, before, point, std::string::npos) == 0;
}

class KillDuringApply : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir_ / "fix.ppf", patch_.Serialize(dir_ / "fix.ppf"));
        fs::create_directory(dir_ / "config");
    }

    struct TRun {
        bool ended; // by itself, not by the kill
        TClock::duration took;
    };

    // Runs one apply on a fresh target, killed after `killAfter` unless it
    // ends before, or left to end when there is no such time.
    TRun Run(std::optional<TClock::duration> killAfter) {
        for (const std::string& name : test::FileNames(dir_.Path()))
            if (name.starts_with(".") || name == "game.bak" || name == "game.log")
                fs::remove(dir_ / name);
        test::WriteFile(dir_ / "game.bin", before_);
        const TClock::time_point start = TClock::now();
        const pid_t pid = StartApply(dir_.Path());
        EXPECT_GT(pid, 0);
        if (killAfter) {
            std::this_thread::sleep_for(*killAfter);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status), TClock::now() - start};
    }

    void CheckWhatIsLeft(bool ended) {
        const std::string target = test::ReadFile(dir_ / "game.bin");
        EXPECT_TRUE(PatchedUpToSomePoint(target, before_, after_));
        if (fs::exists(dir_ / "game.bak")) {
            EXPECT_TRUE(test::ReadFile(dir_ / "game.bak") == before_) << "cut backup";
        }
        if (fs::exists(dir_ / "game.log")) {
            EXPECT_EQ(test::ReadFile(dir_ / "game.log"), log_);
        }
        for (const std::string& name : test::FileNames(dir_.Path())) {
            const bool known = name == "game.bin" || name == "fix.ppf" || name == "config" ||
                               name == "game.bak" || name == "game.log";
            const bool temporary =
                name.starts_with(".game.bak.tarnix-") || name.starts_with(".game.log.tarnix-");
            EXPECT_TRUE(known || (temporary && !ended)) << name;
        }
    }

    test::TTempDir dir_;
    const std::string before_ = Noise(kTargetSize);
    const TPpf patch_ = LongPatch();
    const std::string after_ = Applied(before_, patch_);
    std::string log_;
};

TEST_F(KillDuringApply, LeavesTheTargetPatchedUpToSomePointAndNoCutCopies) {
    const TRun whole = Run(std::nullopt);
    ASSERT_TRUE(whole.ended);
    EXPECT_TRUE(test::ReadFile(dir_ / "game.bin") == after_);
    log_ = test::ReadFile(dir_ / "game.log");
    CheckWhatIsLeft(true);
    EXPECT_EQ(test::FileNames(dir_.Path()),
              (std::vector<std::string>{"config", "fix.ppf", "game.bak", "game.bin", "game.log"}));

    std::mt19937 random(std::random_device{}());
    for (int kill = 0; kill < kKills; ++kill) {
        const auto delay = std::chrono::duration_cast<TClock::duration>(
            whole.took * std::uniform_real_distribution<double>(0.0, 1.1)(random));
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::microseconds>(delay).count());
        CheckWhatIsLeft(Run(delay).ended);
    }
}

} // namespace
} // namespace tarnix
