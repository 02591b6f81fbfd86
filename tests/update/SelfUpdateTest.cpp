// The whole self-update with the real program in a temporary folder: the
// window downloads a signed program as "upd-tarnix" and starts it; it copies
// itself over "tarnix" and restarts that with "-delete", which removes the
// "upd-" file.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "Process.h"
#include "UpdateFixture.h"

namespace tarnix::test {

namespace {

// Runs the program's own starts on the console: no display to open.
class TConsoleOnly {
public:
    explicit TConsoleOnly(const std::filesystem::path& configFolder) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"})
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
    }
    ~TConsoleOnly() {
        ::unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

using TSelfUpdate = TUpdateFixture;

} // namespace

TEST_F(TSelfUpdate, ASignedProgramInstallsItselfAndRemovesItsDownload) {
    const TConsoleOnly console(dir.Path());
    const std::string program = Signed(ReadFile(TARNIX_EXE));
    WriteFile(dir / "tarnix", "the old program");
    ServeFile("tarnix", program);
    startProgram = [](const std::string& file) { StartProgram(file); };
    CheckList("[tarnix]\nName=Tarnix Patcher\nVersion=99\nURL=tarnix\n");
    form->DownloadButtonClick();
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(Recorded("tarnix"), 99.0);
    // The restarted copy waits 1.5 s before it deletes the download.
    QElapsedTimer clock;
    clock.start();
    while (Exists("upd-tarnix") && clock.elapsed() < 30000)
        SleepMilliseconds(50);
    EXPECT_FALSE(Exists("upd-tarnix"));
    EXPECT_EQ(ReadFile(dir / "tarnix"), program) << "the copy keeps every byte, its trailer too";
    EXPECT_TRUE(IsSignedRelease(dir / "tarnix"));
}

} // namespace tarnix::test
