#pragma once
// The window's settings and language: the versions recorded at every start,
// the options restored at start and kept at a normal end, the language list
// with its first-start panel and the translation of the captions, and the
// two window-menu commands Associate Files and Uninstall.

#include <QCursor>
#include <QLocale>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "IniFile.h"
#include "formMain.h"

namespace tarnix {

class TReporter;
class TSettingsStore;

inline constexpr const char* kLanguageFileName = "tarnix.lng";
inline constexpr const char* kEnglishItem = "English (restart required)";
inline constexpr const char* kMissingMarker = "#MISSING#";
inline constexpr const char* kUninstallCaption = "Uninstall Tarnix";
inline constexpr const char* kUninstallQuestion =
    "Are you sure you want to uninstall Tarnix Patcher?\r\n\r\nThis will remove all registry "
    "settings and the language pack, the program file must be deleted manually.";

// The language pack's version: "ver" of "_info" read as a number with the
// locale's decimal separator; 0 when missing or not a number.
double LanguagePackVersion(const TIniFile& languageFile, const QLocale& locale);

// The hand cursor of that name from the program's resources, if there is one.
std::optional<QCursor> LoadCursorResource(const std::string& name);

struct TFormSettingsServices {
    TSettingsStore& Settings;
    TReporter& Reporter;
    std::filesystem::path Executable;                            // full path, links resolved
    std::function<void()> EndProgram;                            // asks the message loop to end
    std::function<void(const std::filesystem::path&)> Associate; // the desktop's part
};

class TFormSettings {
public:
    explicit TFormSettings(TFormSettingsServices services) : services_(std::move(services)) {}

    // The window's hooks, bound to this object; Attach must follow the
    // window's construction, before its creation sequence.
    TMainFormHooks Hooks();
    void Attach(TMainForm* form) { form_ = form; }

    void RecordVersions();
    void LoadSettings();
    void SaveSettings();
    void SystemCommand(int command);
    void AssociateFiles();
    void UninstallProgram();

    void FillLanguageList();
    void TranslateControls(const QString& language);
    void LanguageButtonClick();

    bool Uninstalled() const { return uninstalled_; }
    // The text of a failure to write the settings at start, empty when none.
    const std::string& StartFailure() const { return startFailure_; }
    const TIniFile* LanguageFile() const { return languageFile_ ? &*languageFile_ : nullptr; }

private:
    void ApplyHandCursor(const std::string& name);
    void ReportStartFailure(const std::string& text);

    TFormSettingsServices services_;
    TMainForm* form_ = nullptr;
    std::optional<TIniFile> languageFile_;
    bool uninstalled_ = false;
    std::string startFailure_;
};

} // namespace tarnix
