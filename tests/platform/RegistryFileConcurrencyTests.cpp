/*
 * Checks that TRegistryFile objects sharing one file, in one process or several, see and keep each
 * other's writes, and that a writer killed with SIGKILL at any moment leaves a file that still
 * reads whole. Spawn forks a child that runs a lambda and ends with _exit, and ExitStatusOf reaps
 * it and reports 0 for success. The fixture gives each test a fresh temporary folder holding the
 * shared file. Blob marks each payload with its round, so a blob from the wrong round or a torn
 * one fails the comparison.
 */
#include "RegistryFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnix {
namespace {

using test::TTempDir;

constexpr auto LM = TRootKey::LocalMachine;
const std::string kTarnix = "SOFTWARE\\Tarnix";

// Runs `work` in a child process; the child never returns into the test.
template <class TWork> pid_t Spawn(TWork work) {
    // The child ends with _exit so it never returns into gtest, runs no atexit handlers and
    // flushes no inherited stream buffers; an escaping exception becomes status 1.
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            work();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return child;
}

int ExitStatusOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ended by a signal rather than by exit reports -1, which fails the comparison
    // with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistryFileConcurrencyTest : public testing::Test {
protected:
    std::filesystem::path File() const { return dir_ / "registry.reg"; }

    TTempDir dir_;
};

TEST_F(RegistryFileConcurrencyTest, TwoStoresKeepEachOthersWrites) {
    TRegistryFile first(File());
    TRegistryFile second(File());
    first.WriteInteger(LM, kTarnix, "RLE", 1);
    // The second store was opened before the write and still sees it, so reads go to the file
    // rather than to a copy taken at construction.
    EXPECT_EQ(second.ReadInteger(LM, kTarnix, "RLE"), 1);
    second.WriteInteger(LM, kTarnix, "Backup", 0);
    first.WriteString(LM, kTarnix, "Language", "English");
    second.DeleteValue(LM, kTarnix, "RLE");
    first.WriteFloat(LM, kTarnix + "\\Version", "tarnix", 0.59);

    for (TRegistryFile* store : {&first, &second}) {
        EXPECT_FALSE(store->ValueExists(LM, kTarnix, "RLE"));
        EXPECT_EQ(store->ReadInteger(LM, kTarnix, "Backup"), 0);
        EXPECT_EQ(store->ReadString(LM, kTarnix, "Language"), "English");
        EXPECT_EQ(store->ReadFloat(LM, kTarnix + "\\Version", "tarnix"), 0.59);
    }
}

TEST_F(RegistryFileConcurrencyTest, ProcessesWritingAtOnceLoseNothing) {
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    // Each child writes under its own subkey, so a missing value can only come from one process's
    // rewrite dropping another's, not from both writing the same name.
    for (const std::string writer : {"a", "b", "c"}) {
        children.push_back(Spawn([&] {
            TRegistryFile store(File());
            for (int i = 0; i < kWrites; ++i)
                store.WriteInteger(LM, kTarnix + "\\" + writer, std::to_string(i), i);
        }));
    }
    for (const pid_t child : children)
        EXPECT_EQ(ExitStatusOf(child), 0);

    TRegistryFile store(File());
    for (const std::string writer : {"a", "b", "c"})
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(store.ReadInteger(LM, kTarnix + "\\" + writer, std::to_string(i)), i)
                << writer << i;
}

// The blob names its own round, so a torn or mixed file shows at once.
std::string Blob(std::int32_t round) {
    // 20000 bytes of round % 251, with the first four set to the round's last four decimal digits:
    // round 7 gives 10007, whose substr(1) is "0007"; round 12345 gives "2345".
    std::string blob(20000, static_cast<char>(round % 251));
    blob.replace(0, 4, std::to_string(10000 + round % 10000).substr(1));
    return blob;
}

TEST_F(RegistryFileConcurrencyTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    TRegistryFile reader(File());
    reader.WriteString(LM, "ZZZ", "Marker", "after the blob");
    reader.WriteInteger(LM, kTarnix, "Round", 0);
    reader.WriteBinary(LM, kTarnix, "Blob", Blob(0));

    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(12345);
    std::int32_t seen = 0;
    for (int kill = 0; kill < 15; ++kill) {
        const pid_t child = Spawn([&] {
            TRegistryFile writer(File());
            // The child's copy of `seen` is taken at fork, so each writer starts one past the last
            // round the parent read, and every later Round value exceeds it.
            for (std::int32_t round = seen + 1;; ++round) {
                writer.WriteBinary(LM, kTarnix, "Blob", Blob(round));
                writer.WriteInteger(LM, kTarnix, "Round", round);
            }
        });
        // Let the writer get going, then kill it at some moment of its work.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits, for at most 10 seconds, until the writer has stored a new round; then a delay of
        // 0 to 2999 microseconds spreads the kill over different moments of a write.
        while (reader.ReadInteger(LM, kTarnix, "Round") <= seen &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::int32_t round = reader.ReadInteger(LM, kTarnix, "Round");
        const std::string blob = reader.ReadBinary(LM, kTarnix, "Blob");
        ASSERT_GT(round, seen) << "the writer made progress";
        // The blob is written first, so it is of this round or the next.
        EXPECT_TRUE(blob == Blob(round) || blob == Blob(round + 1)) << "round " << round;
        // A key written once and never touched again must survive every kill unchanged.
        EXPECT_EQ(reader.ReadString(LM, "ZZZ", "Marker"), "after the blob");
        seen = round;
    }
}

} // namespace
} // namespace tarnix
