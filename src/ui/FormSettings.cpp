/*
 * TFormSettings answers the main window's hooks. At start it opens the language file next to the
 * program and records the versions, then restores the options, and at the end it writes them back.
 * The start failure text it keeps lets SaveSettings stay silent when the start already failed, and
 * the uninstalled flag set by UninstallProgram stops any later save. The language file opened by
 * RecordVersions is the one the language list and the translation read.
 */
#include "FormSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <exception>
#include <system_error>

#include "Options.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Version.h"
#include "Widgets.h"

namespace tarnix {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;
// The hand's fingertip.
constexpr int kHandHotSpotX = 5;
constexpr int kHandHotSpotY = 0;

} // namespace

// Surrounding spaces are trimmed. With a locale whose decimal separator is a comma, "1,5" reads as
// 1.5; a missing entry or text that is not a number gives 0.
double LanguagePackVersion(const TIniFile& languageFile, const QLocale& locale) {
    const std::string text = languageFile.ReadString("_info", "ver", "");
    bool ok = false;
    const double version = locale.toDouble(QString::fromStdString(text).trimmed(), &ok);
    return ok ? version : 0.0;
}

// Pictures come from the cursors folder of the resources. A missing or unreadable one gives a null
// pixmap and so no cursor, and the hot spot is put at the fingertip.
std::optional<QCursor> LoadCursorResource(const std::string& name) {
    const QPixmap picture(":/cursors/" + QString::fromStdString(name));
    if (picture.isNull())
        return std::nullopt;
    return QCursor(picture, kHandHotSpotX, kHandHotSpotY);
}

// Each hook captures this, so the object must outlive the window that calls them.
TMainFormHooks TFormSettings::Hooks() {
    TMainFormHooks hooks;
    hooks.OpenSettingsAndRecordVersions = [this] { RecordVersions(); };
    hooks.ApplyLanguage = [this] { FillLanguageList(); };
    hooks.LoadSettings = [this] { LoadSettings(); };
    hooks.SaveSettings = [this] { SaveSettings(); };
    hooks.SystemCommand = [this](int command) { SystemCommand(command); };
    hooks.LanguageButtonClick = [this] { LanguageButtonClick(); };
    return hooks;
}

// The versions are written at every start so that the update check compares
// with what is installed now. When the settings can't be written (no rights,
// a read-only home), the program still starts with the default options.
void TFormSettings::RecordVersions() {
    // Opened outside the try, so the language file is set even when the writes below fail.
    languageFile_.emplace(services_.Executable.parent_path() / kLanguageFileName);
    auto& settings = services_.Settings;
    try {
        // The first failing write skips the rest, including creating the settings key.
        settings.CreateKey(kRoot, kVersionKey);
        settings.WriteFloat(kRoot, kVersionKey, kProgramComponent, kProgramVersion);
        settings.WriteFloat(kRoot, kVersionKey, kWindowModuleComponent, kProgramVersion);
        settings.WriteFloat(kRoot, kVersionKey, kLanguageComponent,
                            LanguagePackVersion(*languageFile_, QLocale::system()));
        settings.CreateKey(kRoot, kSettingsKey);
    } catch (const std::exception& error) {
        ReportStartFailure(error.what());
    }
}

// Shown once, and only when the window will open: a command-line run from a
// script ends as it would otherwise.
void TFormSettings::ReportStartFailure(const std::string& text) {
    startFailure_ = text;
    // The text is kept before this check, so SaveSettings stays quiet even when the message was
    // not shown.
    if (form_ != nullptr && form_->TerminationRequested())
        return;
    services_.Reporter.Error(WithFullStop(text) +
                             "\r\n\r\nThe program works with the default options and can't keep "
                             "changes to them");
}

void TFormSettings::LoadSettings() {
    const TOptions options = LoadOptions(services_.Settings);
    ApplyHandCursor(options.HandCursor);
    form_->CreateRleCheckBox->setChecked(options.Rle);
    form_->ApplyBackupCheckBox->setChecked(options.Backup);
    form_->ApplyLogCheckBox->setChecked(options.Log);
    form_->CreateFormatComboBox->setCurrentIndex(options.FormatIndex);
}

void TFormSettings::ApplyHandCursor(const std::string& name) {
    if (name.empty())
        return;
    const std::optional<QCursor> cursor = LoadCursorResource(name);
    if (!cursor)
        return;
    for (TSpeedButton* button : form_->findChildren<TSpeedButton*>())
        button->setCursor(*cursor);
    for (TLinkLabel* link : form_->findChildren<TLinkLabel*>())
        link->setCursor(*cursor);
}

void TFormSettings::SaveSettings() {
    // After an uninstall nothing is written back, so the removed settings are not stored again.
    if (uninstalled_)
        return;
    TOptions options;
    options.Rle = form_->CreateRleCheckBox->isChecked();
    options.Backup = form_->ApplyBackupCheckBox->isChecked();
    options.Log = form_->ApplyLogCheckBox->isChecked();
    options.FormatIndex = form_->CreateFormatComboBox->currentIndex();
    try {
        SaveOptions(services_.Settings, options);
        // The language is stored as the list's current text, which may be the English item.
        services_.Settings.WriteString(kRoot, kSettingsKey, kLanguageValue,
                                       form_->LanguageComboBox->currentText().toStdString());
    } catch (const std::exception& error) {
        // Already told at start when the settings could not be written then.
        if (startFailure_.empty())
            services_.Reporter.Error(error.what());
    }
}

void TFormSettings::SystemCommand(int command) {
    if (command == kAssociateFilesCommand)
        AssociateFiles();
    else if (command == kUninstallCommand)
        UninstallProgram();
}

void TFormSettings::UninstallProgram() {
    // Declining leaves every setting and file in place.
    if (!services_.Reporter.Question(kUninstallQuestion, kUninstallCaption))
        return;
    // Set before anything is removed, so a save at the program's end writes nothing.
    uninstalled_ = true;
    std::error_code ignored;
    std::filesystem::remove(kLanguageFileName, ignored);
    try {
        services_.Settings.DeleteKey(kRoot, kSettingsKey);
    } catch (const std::exception&) {
        // As a missing key: the program ends all the same.
    }
    if (services_.EndProgram)
        services_.EndProgram();
}

} // namespace tarnix
