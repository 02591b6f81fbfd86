// Apply and create through the window's buttons, and the command line run
// inside the window, with dialogs and boxes scripted.

#include <QCheckBox>
#include <QComboBox>

#include "FormFixture.h"
#include "Options.h"
#include "Widgets.h"

namespace tarnix::test {
namespace {

// The apply tests expect this patch to turn a file holding "abc" into "zbc".
const std::string kIpsPatch = Hex("50 41 54 43 48 00 00 00 00 01 7A 45 4F 46");

// Path puts a name inside the temporary folder; Success and Failure build the boxes expected after
// a good or failed operation, with their icon, text and title.
class OperationsTest : public TFormFixture {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    TShownBox Success(const char* text) const { return {TBoxIcon::Information, text, "Success"}; }
    TShownBox Failure(const std::string& text) const { return {TBoxIcon::Error, text, "Tarnix"}; }
};

// Scripted names are used up in the order the dialogs ask: the first answers the file browse, the
// second the patch browse. Backup is on by default, so game.bak appears, and unchecking log stops
// game.log from being written.
TEST_F(OperationsTest, ApplyThroughTheBrowseButtons) {
    Create();
    dir.Write("game.bin", "abc");
    dir.Write("fix.ips", kIpsPatch);
    dialogs.SetNextFileName(Path("game.bin"));
    dialogs.SetNextFileName(Path("fix.ips"));
    form->ApplyFileButton->click();
    form->ApplyPatchButton->click();
    form->ApplyLogCheckBox->setChecked(false);
    form->ApplyButton->click();
    EXPECT_EQ(ReadFile(dir / "game.bin"), "zbc");
    EXPECT_TRUE(std::filesystem::exists(dir / "game.bak"));
    EXPECT_FALSE(std::filesystem::exists(dir / "game.log"));
    EXPECT_EQ(boxes.Shown(),
              (std::vector<TShownBox>{Success("The file has been patched successfully")}));
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[0].Name, "FileOpenDialog");
    EXPECT_EQ(dialogs.Asked()[1].Name, "PatchOpenDialog");
}

// A missing patch file gives a single error box quoting its path, leaves the fields as they were,
// and does not end the program.
TEST_F(OperationsTest, AFailedApplyShowsTheErrorAndKeepsTheFields) {
    Create();
    dir.Write("game.bin", "abc");
    dialogs.SetNextFileName(Path("game.bin"));
    dialogs.SetNextFileName(Path("none.ips"));
    form->ApplyFileButton->click();
    form->ApplyPatchButton->click();
    form->ApplyButton->click();
    EXPECT_EQ(boxes.Shown(), (std::vector<TShownBox>{Failure("Can't locate the patch file '" +
                                                             Path("none.ips") + "'")}));
    EXPECT_EQ(form->ApplyPatchEdit->text().toStdString(), Path("none.ips"));
    EXPECT_FALSE(form->TerminationRequested());
}

// The third and fourth clicks use up the two scripted cancels. The original field stays empty, and
// the apply file field keeps "/d/one.bin".
TEST_F(OperationsTest, DialogsRememberTheirLastNameEachAndACancelChangesNothing) {
    Create();
    dialogs.SetNextFileName("/d/one.bin");
    dialogs.SetNextFileName("/d/fix.ips");
    dialogs.SetNextCancel();
    dialogs.SetNextCancel();
    form->ApplyFileButton->click();
    form->ApplyPatchButton->click();
    form->CreateOriginalButton->click();
    form->ApplyFileButton->click();
    EXPECT_EQ(form->ApplyFileEdit->text(), "/d/one.bin");
    EXPECT_EQ(form->CreateOriginalEdit->text(), "");
    std::vector<std::pair<std::string, std::string>> asked;
    for (const auto& a : dialogs.Asked())
        asked.emplace_back(a.Name, a.LastName);
    // The two file fields share one dialog, as they share its last name.
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, std::string>>{{"FileOpenDialog", ""},
                                                                {"PatchOpenDialog", ""},
                                                                {"FileOpenDialog", "/d/one.bin"},
                                                                {"FileOpenDialog", "/d/one.bin"}}));
}

// The output name chosen in the dialog takes the format's extension: "out.bin" becomes "out.ips"
// at index 0, and "out.rup" after switching to index 3. The file written at index 3 starts with
// "NINJA".
TEST_F(OperationsTest, CreateThroughTheButtonsInTheChosenFormat) {
    Create();
    dir.Write("a.bin", "abcdef");
    dir.Write("b.bin", "abXdef");
    dialogs.SetNextFileName(Path("a.bin"));
    dialogs.SetNextFileName(Path("b.bin"));
    dialogs.SetNextFileName(Path("out.bin"));
    form->CreateOriginalButton->click();
    form->CreatePatchedButton->click();
    form->CreateOutputButton->click();
    EXPECT_EQ(form->CreateOutputEdit->text().toStdString(), Path("out.ips"));
    form->CreateFormatComboBox->setCurrentIndex(3);
    EXPECT_EQ(form->CreateOutputEdit->text().toStdString(), Path("out.rup"));
    form->CreateButton->click();
    EXPECT_EQ(ReadFile(dir / "out.rup").substr(0, 5), "NINJA");
    EXPECT_EQ(boxes.Shown(),
              (std::vector<TShownBox>{Success("The patch was created successfully")}));
    EXPECT_EQ(dialogs.Asked().back().Name, "PatchSaveDialog");
}

// The RLE box is shown only for indices below 2, and the list is then 133 wide instead of 225. The
// unchecked state survives every switch.
TEST_F(OperationsTest, TheFormatRuleShowsTheRunOptionAndSizesTheList) {
    Create();
    form->show();
    EXPECT_EQ(form->CreateFormatComboBox->currentIndex(), 0);
    form->CreateRleCheckBox->setChecked(false);
    for (int index : {2, 5, 1, 0, 4}) {
        form->CreateFormatComboBox->setCurrentIndex(index);
        const bool runs = index < 2;
        EXPECT_EQ(!form->CreateRleCheckBox->isHidden(), runs) << index;
        EXPECT_EQ(form->CreateFormatComboBox->width(), runs ? 133 : 225) << index;
        EXPECT_FALSE(form->CreateRleCheckBox->isChecked());
    }
    // An empty output field stays empty when the format changes.
    EXPECT_EQ(form->CreateOutputEdit->text(), "");
    form->CreateOutputEdit->setText("/p/v1.2/out");
    // With index 4 selected, the dot in the folder "v1.2" is not taken as an extension, so ".rup"
    // is appended to "out".
    EXPECT_EQ(form->CreateOutputEdit->text(), "/p/v1.2/out.rup");
}

// The command-line apply uses the starting option values, so it ends with status 0 and writes both
// the backup and the log.
TEST_F(OperationsTest, CommandLineApplyRunsAndEndsWithASuccessBox) {
    dir.Write("game.bin", "abc");
    dir.Write("fix.ips", kIpsPatch);
    Create({"-a", Path("game.bin"), Path("fix.ips")});
    EXPECT_TRUE(form->TerminationRequested());
    EXPECT_EQ(form->ExitStatus(), 0);
    EXPECT_EQ(ReadFile(dir / "game.bin"), "zbc");
    // The command line sees the creation values: backup and log on.
    EXPECT_TRUE(std::filesystem::exists(dir / "game.bak"));
    EXPECT_TRUE(std::filesystem::exists(dir / "game.log"));
    EXPECT_EQ(boxes.Shown(),
              (std::vector<TShownBox>{Success("The file has been patched successfully")}));
    // The rest of the set-up ran all the same.
    EXPECT_NE(form->WindowMenu(), nullptr);
    // The window menu and drops are still set up even though the program has asked to end.
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(OperationsTest, ACommandLineFailureShowsItsBoxAndEndsWithStatusOne) {
    dir.Write("game.bin", "abc");
    // "/a" is accepted like "-a". The patch name given was never written, so the failure box names
    // it and the status is 1.
    Create({"/a", Path("game.bin"), Path("fix.txt")});
    EXPECT_TRUE(form->TerminationRequested());
    EXPECT_EQ(form->ExitStatus(), 1);
    EXPECT_EQ(boxes.Shown(), (std::vector<TShownBox>{Failure("Can't locate the patch file '" +
                                                             Path("fix.txt") + "'")}));
    TFormFixture::form.reset();
}

// The stored format 1 decides the output: "out.bin" becomes "out.ppf", and the output field shows
// that name.
TEST_F(OperationsTest, CommandLineCreateTakesTheStoredFormat) {
    settings.WriteInteger(TRootKey::LocalMachine, kSettingsKey, kFormatValue, 1);
    dir.Write("a.bin", "abcdef");
    dir.Write("b.bin", "abXdef");
    Create({"-c", Path("a.bin"), Path("b.bin"), Path("out.bin")});
    EXPECT_EQ(form->ExitStatus(), 0);
    EXPECT_EQ(ReadFile(dir / "out.ppf").substr(0, 3), "PPF");
    EXPECT_EQ(form->CreateOutputEdit->text().toStdString(), Path("out.ppf"));
    EXPECT_EQ(boxes.Shown(),
              (std::vector<TShownBox>{Success("The patch was created successfully")}));
}

// "-l" only fills the patch field and keeps the window open. The file exists, so the field keeps
// the normal base colour, and because the first argument starts with a dash, showing the window
// does not open the update window.
TEST_F(OperationsTest, CommandLineOpenFillsThePatchFieldAndTheWindowOpens) {
    dir.Write("fix.ips", kIpsPatch);
    Create({"-l", Path("fix.ips")});
    EXPECT_FALSE(form->TerminationRequested());
    EXPECT_EQ(form->ApplyPatchEdit->text().toStdString(), Path("fix.ips"));
    EXPECT_EQ(form->ApplyPatchEdit->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    form->show();
    EXPECT_EQ(updateWindowShown, 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(OperationsTest, CommandLineDeleteAndOtherArgumentsOpenThePlainWindow) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-delete", "/d/upd-tarnix"}, std::vector<std::string>{"-A"},
          std::vector<std::string>{"x.ips"}}) {
        // A fresh form for each argument list keeps earlier runs from leaving text in the fields.
        form = std::make_unique<TMainForm>(TMainFormServices{boxes, dialogs, urls, settings, title},
                                           Hooks());
        Create(arguments);
        // "-delete", an upper-case "-A" and a bare file name all open the plain window without
        // running anything.
        EXPECT_FALSE(form->TerminationRequested()) << arguments[0];
        EXPECT_EQ(form->ApplyPatchEdit->text(), "") << arguments[0];
        EXPECT_EQ(form->ApplyFileEdit->text(), "") << arguments[0];
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace
} // namespace tarnix::test
