/*
 * Tests of what the window reads from the settings store when it starts and writes there when it
 * ends. Covered are the version records, the hand cursor, the stored create and apply options, the
 * language-pack version, the uninstall and associate commands, and a store that cannot be written.
 * Each test prepares the fixture's store, calls Start, and reads values back from the store
 * (mostly under kMachine and kSettingsKey) or checks the form's widgets; End finishes a normal
 * run.
 */
#include <QCursor>
#include <filesystem>
#include <functional>

#include "SettingsFixture.h"
#include "Widgets.h"

namespace tarnix::test {
namespace {

using TSettings = TSettingsFixture;

// A first start writes 0.59 for the program and the window module, and 0.0 for the language
// because no pack exists. It also shows no box and leaves every option at its default: RLE, backup
// and log on, format 0.
TEST_F(TSettings, FirstStartRecordsVersionsAndKeepsTheDefaults) {
    Start();
    EXPECT_DOUBLE_EQ(store.ReadFloat(kMachine, kVersionKey, kProgramComponent), 0.59);
    EXPECT_DOUBLE_EQ(store.ReadFloat(kMachine, kVersionKey, kWindowModuleComponent), 0.59);
    EXPECT_DOUBLE_EQ(store.ReadFloat(kMachine, kVersionKey, kLanguageComponent), 0.0);
    EXPECT_EQ(store.ReadString(kMachine, kSettingsKey, kHandCursorValue), "NSHAND");
    EXPECT_TRUE(form->CreateRleCheckBox->isChecked());
    EXPECT_TRUE(form->ApplyBackupCheckBox->isChecked());
    EXPECT_TRUE(form->ApplyLogCheckBox->isChecked());
    EXPECT_EQ(form->CreateFormatComboBox->currentIndex(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TSettings, HandCursorIsRestoredAndShownOnButtonsAndLinks) {
    // A stored "ARROW" is replaced by "NSHAND", the only one of the two names that loads as a
    // cursor resource.
    store.WriteString(kMachine, kSettingsKey, kHandCursorValue, "ARROW");
    Start();
    EXPECT_EQ(store.ReadString(kMachine, kSettingsKey, kHandCursorValue), "NSHAND");
    ASSERT_TRUE(LoadCursorResource("NSHAND").has_value());
    EXPECT_FALSE(LoadCursorResource("ARROW").has_value());
    for (QWidget* control : {static_cast<QWidget*>(form->findChild<TSpeedButton*>("ApplyButton")),
                             static_cast<QWidget*>(form->findChild<TLinkLabel*>("About5Label"))}) {
        ASSERT_NE(control, nullptr);
        // Both a speed button and a link label must carry that resource as a 32 by 32 bitmap
        // cursor.
        EXPECT_EQ(control->cursor().shape(), Qt::BitmapCursor)
            << control->objectName().toStdString();
        EXPECT_EQ(control->cursor().pixmap().size(), QSize(32, 32));
    }
}

// One stored-options case: Name becomes the test name, Store fills the store before Start, and the
// rest are the expected check states and format index.
struct TStoredCase {
    const char* Name;
    std::function<void(TSettingsStore&)> Store;
    bool Rle, Backup, Log;
    int Format;
};

class TStoredOptions : public TSettingsFixture, public testing::WithParamInterface<TStoredCase> {};

// The four values are read in order (RLE, backup, log, format). Once one is unreadable, it and
// every later value keep their defaults. For example, with log deleted the RLE and backup zeros
// survive, but log returns to on and format to 0. A format out of range falls back to 0 on its
// own.
TEST_P(TStoredOptions, AreRestoredAsOneGuardedBlock) {
    GetParam().Store(store);
    Start();
    EXPECT_EQ(form->CreateRleCheckBox->isChecked(), GetParam().Rle);
    EXPECT_EQ(form->ApplyBackupCheckBox->isChecked(), GetParam().Backup);
    EXPECT_EQ(form->ApplyLogCheckBox->isChecked(), GetParam().Log);
    EXPECT_EQ(form->CreateFormatComboBox->currentIndex(), GetParam().Format);
}

// Stores all three flags as 0 and the given format, so any default that reappears shows where
// reading stopped.
void StoreAll(TSettingsStore& s, int format) {
    const TRootKey root = TRootKey::LocalMachine;
    s.WriteInteger(root, kSettingsKey, kRleValue, 0);
    s.WriteInteger(root, kSettingsKey, kBackupValue, 0);
    s.WriteInteger(root, kSettingsKey, kLogValue, 0);
    s.WriteInteger(root, kSettingsKey, kFormatValue, format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStoredOptions,
    testing::Values(TStoredCase{"Format3", [](TSettingsStore& s) { StoreAll(s, 3); }, false, false,
                                false, 3},
                    TStoredCase{"Format9GivesIps", [](TSettingsStore& s) { StoreAll(s, 9); }, false,
                                false, false, 0},
                    TStoredCase{"RleAsString",
                                [](TSettingsStore& s) {
                                    StoreAll(s, 3);
                                    // Rewriting RLE as the string "0" makes its integer read fail,
                                    // so all four values keep their defaults.
                                    s.WriteString(TRootKey::LocalMachine, kSettingsKey, kRleValue,
                                                  "0");
                                },
                                true, true, true, 0},
                    TStoredCase{"LogMissing",
                                [](TSettingsStore& s) {
                                    StoreAll(s, 3);
                                    // The missing log value is what stops the reading in this
                                    // case.
                                    s.DeleteValue(TRootKey::LocalMachine, kSettingsKey, kLogValue);
                                },
                                false, false, true, 0}),
    [](const testing::TestParamInfo<TStoredCase>& c) { return std::string(c.param.Name); });

// End saves the check states, the format index and the language list's edit text; backup was not
// touched, so it is saved as 1.
TEST_F(TSettings, NormalEndSavesOptionsAndLanguage) {
    Start();
    form->CreateRleCheckBox->setChecked(false);
    form->ApplyLogCheckBox->setChecked(false);
    form->CreateFormatComboBox->setCurrentIndex(4);
    form->LanguageComboBox->setEditText("Deutsch");
    End();
    EXPECT_EQ(store.ReadInteger(kMachine, kSettingsKey, kRleValue), 0);
    EXPECT_EQ(store.ReadInteger(kMachine, kSettingsKey, kBackupValue), 1);
    EXPECT_EQ(store.ReadInteger(kMachine, kSettingsKey, kLogValue), 0);
    EXPECT_EQ(store.ReadInteger(kMachine, kSettingsKey, kFormatValue), 4);
    EXPECT_EQ(store.ReadString(kMachine, kSettingsKey, kLanguageValue), "Deutsch");
}

TEST_F(TSettings, LanguagePackVersionIsRecorded) {
    // The version comes only from "ver" inside [_info]. Section and key names are matched without
    // regard to case ("[_INFO] VER=1.5" gives 1.5), and a value that is not a number, or one
    // outside [_info], records 0.
    for (const auto& [text, version] :
         std::vector<std::pair<std::string, double>>{{"[_info]\nver=2\n[Deutsch]\n", 2.0},
                                                     {"[Deutsch]\nver=2\n", 0.0},
                                                     {"[_info]\nver=new\n", 0.0},
                                                     {"[_INFO]\nVER=1.5\n", 1.5}}) {
        WriteLanguageFile(text);
        Start();
        EXPECT_DOUBLE_EQ(store.ReadFloat(kMachine, kVersionKey, kLanguageComponent), version)
            << text;
        End();
    }
}

// Ends the program without saving; the associations stay.
class TUninstall : public TSettingsFixture {
protected:
    // The language file is written by its relative name, so the test moves into a fresh working
    // folder first. The .ips association is stored before Start so the test can check that
    // uninstalling keeps it, and RLE is unchecked afterwards so a later save can be seen.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directory(dir / "work");
        std::filesystem::current_path(dir / "work");
        std::ofstream(kLanguageFileName) << "[Deutsch]\n";
        store.WriteString(TRootKey::ClassesRoot, ".ips", "", "Tarnix.File");
        Start();
        form->CreateRleCheckBox->setChecked(false);
    }
    // The working directory belongs to the whole process, so it is restored for the tests that
    // follow.
    void TearDown() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Answering no shows exactly one question box, requests no end and keeps the pack, and a later End
// still saves the unchecked RLE.
TEST_F(TUninstall, AnsweredNoChangesNothing) {
    form->SystemCommandHook(kUninstallCommand);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0],
              (TShownBox{TBoxIcon::Question, kUninstallQuestion, "Uninstall Tarnix"}));
    // The question is followed by a blank line written with CR LF pairs.
    EXPECT_NE(std::string(kUninstallQuestion).find("?\r\n\r\nThis will"), std::string::npos);
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(std::filesystem::exists(kLanguageFileName));
    End();
    EXPECT_EQ(store.ReadInteger(kMachine, kSettingsKey, kRleValue), 0);
}

// Answering yes requests the end and deletes the pack. The settings key is then gone even after
// End, so nothing is saved; the association is left alone, and the next start is back to the
// defaults.
TEST_F(TUninstall, AnsweredYesRemovesSettingsAndLanguagePackAndEnds) {
    boxes.SetNextAnswer(true);
    form->SystemCommandHook(kUninstallCommand);
    EXPECT_EQ(endRequests, 1);
    EXPECT_FALSE(std::filesystem::exists(kLanguageFileName));
    End();
    EXPECT_FALSE(store.KeyExists(kMachine, kSettingsKey));
    EXPECT_EQ(store.ReadString(TRootKey::ClassesRoot, ".ips", ""), "Tarnix.File");
    Start();
    EXPECT_TRUE(form->CreateRleCheckBox->isChecked());
}

// Each of the three extensions points to one class key, whose icon is the program path with ",0"
// and whose open command runs the program with -l and the quoted file.
TEST_F(TSettings, AssociateFilesWritesTheShellKeys) {
    Start();
    form->SystemCommandHook(kAssociateFilesCommand);
    const TRootKey classes = TRootKey::ClassesRoot;
    for (const char* extension : {".ips", ".rup", ".ppf"})
        EXPECT_EQ(store.ReadString(classes, extension, ""), "Tarnix.File");
    const std::string program = (dir / "tarnix").string();
    EXPECT_EQ(store.ReadString(classes, "Tarnix.File", ""), "Tarnix Patch File");
    EXPECT_EQ(store.ReadString(classes, "Tarnix.File\\DefaultIcon", ""), program + ",0");
    EXPECT_EQ(store.ReadString(classes, "Tarnix.File\\shell\\open\\command", ""),
              "\"" + program + "\" -l \"%1\"");
    EXPECT_TRUE(boxes.Shown().empty());
}

// Settings that can't be written: the program starts with the defaults and
// says so once; a command-line run says nothing.
// The settings file's folder is a regular file, so nothing can be written.
class TUnwritableSettings : public TSettingsFixture {
protected:
    // The store's folder "file" is created as an ordinary file, so "file/r.reg" can never be
    // written.
    TUnwritableSettings() : TSettingsFixture("file/r.reg") { std::ofstream(dir / "file") << "x"; }
};

// The failure is recorded during start but its error box appears only when the form is destroyed,
// and it appears once.
TEST_F(TUnwritableSettings, StartsWithDefaultsAndTellsOnce) {
    Start({});
    ASSERT_FALSE(part->StartFailure().empty());
    EXPECT_TRUE(form->CreateRleCheckBox->isChecked());
    EXPECT_EQ(form->CreateFormatComboBox->currentIndex(), 0);
    form.reset();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Icon, TBoxIcon::Error);
    EXPECT_NE(boxes.Shown()[0].Text.find("default options"), std::string::npos);
}

// A command-line run still ends normally, and none of its boxes mentions the default options.
TEST_F(TUnwritableSettings, CommandLineRunShowsOnlyItsOwnResult) {
    Start({"-a", (dir / "missing.bin").string(), (dir / "missing.ips").string()});
    EXPECT_TRUE(form->TerminationRequested());
    form.reset();
    for (const TShownBox& box : boxes.Shown())
        EXPECT_EQ(box.Text.find("default options"), std::string::npos) << box.Text;
}

} // namespace
} // namespace tarnix::test
