// Downloading what the window offers: files written, versions recorded, the
// gauge, the close box, and the program started only when signed.

#include "FileStream.h"
#include "Gauge.h"
#include "TestSupport.h"
#include "UpdateFixture.h"
#include "Widgets.h"

namespace tarnix::test {

namespace {

using TUpdateDownload = TUpdateFixture;

// The language pack's list entry is shared by several tests. Its URL is the name of the file
// written in the current folder.
const char* const kLanguagePack = "[tarnix-langpack]\nName=Language\nVersion=2\nURL=tarnix.lng\n";

} // namespace

TEST_F(TUpdateDownload, WritesEachComponentAndRecordsItsVersion) {
    WriteFile(dir / "tarnix.lng", "old pack");
    // Files are served under the section name, not the URL: the request is the file request path
    // followed by the section.
    ServeFile("tarnix-langpack", "new pack");
    ServeFile("extras", "extra bytes");
    CheckList(std::string(kLanguagePack) + "[extras]\nName=Extras\nVersion=1.5\nURL=extras.bin\n");
    // One click downloads every listed component in list order, so "extras" is the last request.
    form->DownloadButtonClick();
    EXPECT_EQ(ReadFile(dir / "tarnix.lng"), "new pack");
    EXPECT_EQ(ReadFile(dir / "extras.bin"), "extra bytes");
    // Each version is recorded as the list gave it.
    EXPECT_EQ(Recorded("tarnix-langpack"), 2.0);
    EXPECT_EQ(Recorded("extras"), 1.5);
    EXPECT_FALSE(form->isVisible());
    // Neither component is the program, so nothing is started and no end is requested.
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(server.Targets().back(), "/update.asp?file=extras");
    EXPECT_TRUE(boxes.Shown().empty());
}

// A 404 writes nothing and records nothing, so the next start offers it again.
TEST_F(TUpdateDownload, AMissingComponentIsOfferedAgain) {
    WriteFile(dir / "tarnix.lng", "old pack");
    // No file is served for the pack, so its download gets a 404.
    CheckList(kLanguagePack);
    form->DownloadButtonClick();
    EXPECT_EQ(ReadFile(dir / "tarnix.lng"), "old pack");
    EXPECT_EQ(Recorded("tarnix-langpack"), std::nullopt);
    // Unlike the failed list request, a component's 404 raises no box.
    EXPECT_TRUE(boxes.Shown().empty());
    // A new check of the same list offers the pack again because no version was recorded.
    CheckList(kLanguagePack);
    EXPECT_EQ(ItemTexts(), std::vector<std::string>{"Language 2"});
}

TEST_F(TUpdateDownload, AnUntickedItemIsDownloadedAllTheSame) {
    ServeFile("tarnix-langpack", "pack");
    CheckList(kLanguagePack);
    // The tick box does not select anything: the click still downloads every listed update.
    form->ListBox->item(0)->setCheckState(Qt::Unchecked);
    form->DownloadButtonClick();
    EXPECT_EQ(ReadFile(dir / "tarnix.lng"), "pack");
}

// Only the section "tarnix" in exactly that case is the program.
TEST_F(TUpdateDownload, CapitalTarnixIsAnOrdinaryComponent) {
    ServeFile("Tarnix", Signed("program"));
    // With the section "Tarnix" the file keeps its listed name and is not treated as the program,
    // even though it is signed.
    CheckList("[Tarnix]\nName=P\nVersion=1\nURL=tarnix\n");
    form->DownloadButtonClick();
    EXPECT_TRUE(Exists("tarnix"));
    EXPECT_FALSE(Exists("upd-tarnix"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(endRequests, 0);
}

// Kind picks what the server gives for the program: a signed file, the bare bytes, a signed file
// with its first byte changed, or nothing at all (a 404).
struct TProgramCase {
    const char* Name;
    enum { Signed, Unsigned, Altered, Missing } Kind;
    // This says whether the downloaded program should be started.
    bool Started;
};

void PrintTo(const TProgramCase& c, std::ostream* out) {
    *out << c.Name;
}

class TProgramDownload : public TUpdateFixture, public testing::WithParamInterface<TProgramCase> {};

// The program comes first and the language pack after it: the program file is
// what starts, only when signed, and the program ends in every case.
TEST_P(TProgramDownload, StartsTheProgramOnlyWhenSigned) {
    // The file is signed first and changed afterwards, so Altered keeps a trailer that no longer
    // matches its bytes.
    std::string program = Signed("new program");
    if (GetParam().Kind == TProgramCase::Unsigned)
        program = "new program";
    if (GetParam().Kind == TProgramCase::Altered)
        program[0] = 'N';
    if (GetParam().Kind != TProgramCase::Missing)
        ServeFile("tarnix", program);
    ServeFile("tarnix-langpack", "pack");
    CheckList("[tarnix]\nName=P\nVersion=1\nURL=tarnix\n" + std::string(kLanguagePack));
    form->DownloadButtonClick();
    // The program is started from its update name in the test's folder, not from "tarnix".
    const std::vector<std::string> expected{(dir / "upd-tarnix").string()};
    EXPECT_EQ(started, GetParam().Started ? expected : std::vector<std::string>{});
    EXPECT_EQ(endRequests, 1);
    // The program's listed name is never written, in any case.
    EXPECT_FALSE(Exists("tarnix"));
    // The language pack that comes after the program is still downloaded.
    EXPECT_EQ(ReadFile(dir / "tarnix.lng"), "pack");
    if (GetParam().Kind == TProgramCase::Missing) {
        // A missing program leaves no update file and no recorded version.
        EXPECT_FALSE(Exists("upd-tarnix"));
        EXPECT_EQ(Recorded("tarnix"), std::nullopt);
        return;
    }
    // The downloaded bytes are kept as served, even when unsigned or altered.
    EXPECT_EQ(ReadFile(dir / "upd-tarnix"), program);
    // Only a signed program gets its owner execute bit; the others are kept without it.
    const auto permissions = std::filesystem::status(dir / "upd-tarnix").permissions();
    EXPECT_EQ((permissions & std::filesystem::perms::owner_exec) != std::filesystem::perms::none,
              GetParam().Started);
}

// The lambda turns the case names into test names; the Missing kind is named NotFound.
INSTANTIATE_TEST_SUITE_P(Programs, TProgramDownload,
                         testing::Values(TProgramCase{"Signed", TProgramCase::Signed, true},
                                         TProgramCase{"Unsigned", TProgramCase::Unsigned, false},
                                         TProgramCase{"Altered", TProgramCase::Altered, false},
                                         TProgramCase{"NotFound", TProgramCase::Missing, false}),
                         [](const testing::TestParamInfo<TProgramCase>& c) {
                             return std::string(c.param.Name);
                         });

// The module is stored as "upd-" plus its URL, and is kept and recorded only when its signature
// holds.
TEST_F(TUpdateDownload, TheWindowModuleIsKeptOnlyWhenSigned) {
    for (const bool isSigned : {true, false}) {
        // The record is deleted each round, so the unsigned round's list offers the module again
        // after the signed round recorded 1.
        store.DeleteValue(TRootKey::LocalMachine, kVersionKey, "tarnix-window");
        const std::string module = isSigned ? Signed("module") : "module";
        ServeFile("tarnix-window", module);
        CheckList("[tarnix-window]\nName=W\nVersion=1\nURL=tarnix_window.so\n");
        form->DownloadButtonClick();
        EXPECT_EQ(Exists("upd-tarnix_window.so"), isSigned) << isSigned;
        // The module's listed name itself is never written.
        EXPECT_FALSE(Exists("tarnix_window.so")) << isSigned;
        EXPECT_EQ(Recorded("tarnix-window"), isSigned ? std::optional(1.0) : std::nullopt);
        // The module is not the program, so no end is requested.
        EXPECT_EQ(endRequests, 0);
        // The file is removed so the unsigned round cannot find the signed round's file.
        std::filesystem::remove(dir / "upd-tarnix_window.so");
    }
}

// A name with a folder in it is never asked for, written or recorded.
TEST_F(TUpdateDownload, AURLThatIsNoPlainFileNameIsNotDownloaded) {
    // Each URL is one the file name check refuses: a parent path, a folder, an absolute path, a
    // drive prefix, "..", and empty.
    for (const char* url : {"../escape", "sub/file", "/tmp/file", "c:file", "..", ""}) {
        ServeFile("extras", "bytes");
        CheckList(std::string("[extras]\nName=E\nVersion=1\nURL=") + url + "\n");
        form->DownloadButtonClick();
        // The last request is still the version list, so no file request went out for the
        // component.
        EXPECT_EQ(server.Targets().back(), "/update.asp?get=version") << url;
        EXPECT_EQ(Recorded("extras"), std::nullopt) << url;
    }
    // Resolved from the test folder, "../escape" would land in the folder's parent, and nothing
    // was created there.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape"));
}

// Each component starts at 0 against its own size; the gauge stops at its maximum.
TEST_F(TUpdateDownload, EachDownloadRestartsTheGaugeAgainstItsSize) {
    // Each served file is 10 bytes, while the listed sizes are 4, $64 (hex for 100) and -5.
    ServeFile("first", std::string(10, 'a'));
    ServeFile("second", std::string(10, 'b'));
    ServeFile("third", std::string(10, 'c'));
    CheckList("[first]\nVersion=1\nURL=1.bin\nSize=4\n[second]\nVersion=1\nURL=2.bin\nSize=$64\n"
              "[third]\nVersion=1\nURL=3.bin\nSize=-5\n");
    std::vector<std::pair<std::int64_t, std::int64_t>> seen; // progress, maximum after each piece
    // Wrapping the data handler records the gauge after each piece; each file here arrives in one
    // piece.
    form->Http.OnDocData = [&](std::string_view piece) {
        form->HttpDocData(piece);
        seen.emplace_back(form->Progress->Progress(), form->Progress->MaxValue());
    };
    form->DownloadButtonClick();
    // With Size=4 the maximum is 4, and the 10 bytes stop the progress at 4. With $64 the maximum
    // is 100 and the progress reaches 10. A negative size makes the maximum 0, so the progress
    // stays 0.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{4, 4}, {10, 100}, {0, 0}};
    EXPECT_EQ(seen, expected);
    // The percentage is 0 at the end because the last maximum was 0.
    EXPECT_EQ(form->Progress->PercentDone(), 0);
    // The third file is still written in full, though the gauge showed nothing.
    EXPECT_EQ(ReadFile(dir / "3.bin"), std::string(10, 'c'));
}

// While the downloads run, the button and its panel are disabled and the
// window can't be closed; the client refuses a second request.
TEST_F(TUpdateDownload, DuringTheDownloadsNothingCanStartAgainOrClose) {
    // Six bytes in 2-byte pieces, 60 ms apart, keep the download running long enough to act during
    // it.
    server.Answer("/update.asp?file=extras",
                  {.Body = "abcdef", .PieceBytes = 2, .PieceDelayMilliseconds = 60});
    CheckList("[extras]\nName=E\nVersion=1\nURL=e.bin\n");
    // These flags start true so that a handler that never runs makes the expectations fail.
    bool closedDuring = true;
    bool buttonEnabledDuring = true;
    std::string secondCheck;
    // Looked at when the first piece of the download arrives.
    form->Http.OnDocData = [&](std::string_view piece) {
        form->HttpDocData(piece);
        // Only the first piece does the checks; after it, secondCheck holds the error text and is
        // no longer empty.
        if (!secondCheck.empty())
            return;
        buttonEnabledDuring = form->DownloadButton->isEnabled();
        // An attempted close while downloading must leave the window visible.
        form->close();
        closedDuring = !form->isVisible();
        // A second check while the client is busy must fail with the busy text.
        secondCheck = ErrorText([&] { form->CheckForUpdates(); });
    };
    form->DownloadButtonClick();
    EXPECT_FALSE(buttonEnabledDuring);
    EXPECT_FALSE(closedDuring);
    EXPECT_EQ(secondCheck, kHttpBusyText);
    // After the downloads, closing stays disabled and the title-bar close box is gone, yet the
    // window itself has closed.
    EXPECT_TRUE(form->CloseDisabled());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadFile(dir / "e.bin"), "abcdef");
}

TEST_F(TUpdateDownload, AFailedGetCreatesOrChangesNoFile) {
    form = MakeForm();
    form->CloseTimer->stop();
    WriteFile(dir / "kept.bin", "kept");
    // A 404 returns false and leaves the target alone, whether the file existed or not.
    EXPECT_FALSE(form->DownloadFile(server.BaseAddress() + "/missing", "kept.bin"));
    EXPECT_FALSE(form->DownloadFile(server.BaseAddress() + "/missing", "new.bin"));
    EXPECT_EQ(ReadFile(dir / "kept.bin"), "kept");
    EXPECT_FALSE(Exists("new.bin"));
}

// The bytes go to a file beside the target, renamed over it once whole.
TEST_F(TUpdateDownload, AFailedWriteLeavesTheOldFileAndNoPart) {
    server.Answer("/file", {.Body = "new contents"});
    form = MakeForm();
    form->CloseTimer->stop();
    WriteFile(dir / "kept.bin", "kept");
    {
        // Within this scope writes are made to fail after 4 bytes, so the first download breaks
        // partway.
        const TWriteFailureAfter full(4);
        EXPECT_FALSE(form->DownloadFile(server.BaseAddress() + "/file", "kept.bin"));
    }
    EXPECT_EQ(ReadFile(dir / "kept.bin"), "kept");
    // No partial file with the ".part" suffix is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
    // Once the scope has ended, the same download succeeds and replaces the file.
    EXPECT_TRUE(form->DownloadFile(server.BaseAddress() + "/file", "kept.bin"));
    EXPECT_EQ(ReadFile(dir / "kept.bin"), "new contents");
}

} // namespace tarnix::test
