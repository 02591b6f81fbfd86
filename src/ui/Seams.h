#pragma once
// What the window asks of the desktop, behind interfaces that tests replace:
// file dialogs (the next file name a dialog returns) and the opener of web
// and chat addresses (a record of what was opened).

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tarnix {

struct TFileDialogSpec {
    const char* Name; // PatchOpenDialog, FileOpenDialog, PatchSaveDialog
    const char* Title;
    const char* Filter;        // "Text|patterns|Text|patterns"
    const char* DefaultSuffix; // "" for none
    bool Save;                 // a save dialog: any name, no overwrite prompt
};

inline constexpr TFileDialogSpec kPatchOpenDialog = {
    "PatchOpenDialog", "Open Patch File",
    "Patch Files (*.rup; *.ips; *.ppf)|*.rup;*.ips;*.ppf|All Files (*.*)|*.*", "rup", false};
inline constexpr TFileDialogSpec kFileOpenDialog = {"FileOpenDialog", "Open File",
                                                    "All Files (*.*)|*.*", "", false};
inline constexpr TFileDialogSpec kPatchSaveDialog = {
    "PatchSaveDialog", "Save Patch File", "Patch Files (*.rup; *.ips; *.ppf)|*.rup;*.ips;*.ppf", "",
    true};

class TFileDialogs {
public:
    virtual ~TFileDialogs() = default;
    // Shows the dialog over `parent`, opening at `lastName`; the chosen full
    // name, or nothing when cancelled.
    virtual std::optional<std::string> Choose(QWidget* parent, const TFileDialogSpec& wanted,
                                              const std::string& lastName) = 0;
};

// The desktop's file dialogs; an open dialog accepts only existing files.
class TQtFileDialogs : public TFileDialogs {
public:
    std::optional<std::string> Choose(QWidget* parent, const TFileDialogSpec& wanted,
                                      const std::string& lastName) override;
};

// For tests: returns the scripted names in order (cancels when none is left)
// and records every dialog asked for.
class TScriptedFileDialogs : public TFileDialogs {
public:
    struct TAsked {
        std::string Name;
        std::string LastName;
    };
    void SetNextFileName(const std::string& name) { next_.push_back(name); }
    void SetNextCancel() { next_.push_back(std::nullopt); }
    const std::vector<TAsked>& Asked() const { return asked_; }

    std::optional<std::string> Choose(QWidget*, const TFileDialogSpec& wanted,
                                      const std::string& lastName) override;

private:
    std::deque<std::optional<std::string>> next_;
    std::vector<TAsked> asked_;
};

class TUrlOpener {
public:
    virtual ~TUrlOpener() = default;
    // Opens `url` with the desktop's handler; a failure is silent.
    virtual void Open(const std::string& url) = 0;
};

class TDesktopUrlOpener : public TUrlOpener {
public:
    void Open(const std::string& url) override;
};

class TRecordingUrlOpener : public TUrlOpener {
public:
    void Open(const std::string& url) override { opened_.push_back(url); }
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

} // namespace tarnix
