#pragma once
// The main window: three tabs that fill the apply and create operations'
// inputs, the About tab with contact links and scrolling credits, and the
// language panel beneath the tabs. Its creation runs the command line first.

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "CommandLine.h"
#include "CreditsScroller.h"
#include "MainFormRules.h"

class QCheckBox;
class QLocale;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;

namespace tarnix {

class TBevelLine;
class TBevelPanel;
class TCreditsLabel;
class TFileDialogs;
class TLinkLabel;
class TSpeedButton;
class TUrlOpener;
struct TApplicationTitle;
struct TFileDialogSpec;

// The program's version as the caption shows it: the shortest decimal text,
// with the decimal separator of `locale` ("0.59" or "0,59").
QString VersionTextFor(const QLocale& locale);

// What the window uses of the program, each replaceable in tests.
struct TMainFormServices {
    TReporter& Reporter; // boxes
    TFileDialogs& Dialogs;
    TUrlOpener& Urls;
    TSettingsStore& Settings;
    TApplicationTitle& Title; // set when the window is first shown
};

// The steps that the settings, language and update parts of the program
// fill in; an empty one does nothing.
struct TMainFormHooks {
    std::function<void()> OpenSettingsAndRecordVersions; // creation, after the credits
    std::function<void()> ApplyLanguage;                 // creation, after the versions
    std::function<void()> LoadSettings;                  // creation, before the format rule
    std::function<void()> SaveSettings;                  // destruction
    std::function<void(int command)> SystemCommand;      // every window-menu command
    std::function<void()> LanguageButtonClick;
    std::function<void()> ShowUpdateWindow; // when the first show's rule asks for it
};

class TMainForm : public QWidget {
public:
    explicit TMainForm(const TMainFormServices& services, TMainFormHooks hooks = {});
    ~TMainForm() override;

    // The creation sequence: the command line first, then the rest of the
    // set-up, which runs even when the command line asked to end.
    void FormCreate(const TCommand& command);
    // Puts the language frame in the middle of its panel.
    void CentreLanguageFrame();
    // Whether a command-line operation ran ("-a", "-c"): the program then
    // ends with ExitStatus() without showing the window.
    bool TerminationRequested() const { return terminationRequested_; }
    int ExitStatus() const { return exitStatus_; }

    // Every window-menu command passes here: the hook first, then the
    // system's own handling of Minimize and Close.
    void SystemCommandHook(int command);
    QMenu* WindowMenu() const { return windowMenu_; }

    // Handlers, named after their control and event.
    void FormShow();
    void PageControlChange();
    void ApplyButtonClick();
    void CreateButtonClick();
    void CreateFormatComboBoxChange();
    void CreateOutputEditChange();
    void EditFileExists(QLineEdit* edit);
    // Files dropped from the file manager, full names in order.
    void DropFiles(const QStringList& names);
    // True when the key was the language shortcut.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void AboutTimerTimer();

    // The operations' inputs as the tabs hold them.
    TApplyInputs ApplyInputsFromTab() const;
    TCreateInputs CreateInputsFromTab() const;

    TBevelPanel* LanguagePanel = nullptr;
    QGroupBox* LanguageFrame = nullptr;
    TBevelLine* LanguageBevel = nullptr;
    QComboBox* LanguageComboBox = nullptr;
    TBevelPanel* Language2Panel = nullptr;
    TSpeedButton* LanguageButton = nullptr;
    TBevelPanel* BorderPanel = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* ApplyTab = nullptr;
    TBevelPanel* ApplyPanel = nullptr;
    QLabel* ApplyLabel1 = nullptr;
    QLabel* ApplyLabel2 = nullptr;
    TSpeedButton* ApplyFileButton = nullptr;
    TSpeedButton* ApplyPatchButton = nullptr;
    QLabel* ApplyLabel3 = nullptr;
    TBevelLine* ApplyBevel = nullptr;
    QLineEdit* ApplyFileEdit = nullptr;
    QLineEdit* ApplyPatchEdit = nullptr;
    QCheckBox* ApplyBackupCheckBox = nullptr;
    QCheckBox* ApplyLogCheckBox = nullptr;
    TBevelPanel* Apply2Panel = nullptr;
    TSpeedButton* ApplyButton = nullptr;
    QWidget* CreateTab = nullptr;
    TBevelPanel* CreatePanel = nullptr;
    TBevelLine* CreateBevel = nullptr;
    QLabel* CreateLabel1 = nullptr;
    QLabel* CreateLabel2 = nullptr;
    QLabel* CreateLabel3 = nullptr;
    TSpeedButton* CreateOriginalButton = nullptr;
    TSpeedButton* CreatePatchedButton = nullptr;
    TSpeedButton* CreateOutputButton = nullptr;
    QLabel* CreateLabel4 = nullptr;
    TBevelPanel* Create2Panel = nullptr;
    TSpeedButton* CreateButton = nullptr;
    QLineEdit* CreateOriginalEdit = nullptr;
    QLineEdit* CreatePatchedEdit = nullptr;
    QLineEdit* CreateOutputEdit = nullptr;
    QComboBox* CreateFormatComboBox = nullptr;
    QCheckBox* CreateRleCheckBox = nullptr;
    QWidget* AboutTab = nullptr;
    TBevelPanel* AboutPanel = nullptr;
    TBevelLine* About1Bevel = nullptr;
    TBevelLine* About2Bevel = nullptr;
    TBevelLine* About3Bevel = nullptr;
    QLabel* About1Label = nullptr;
    QLabel* About3Label = nullptr;
    QLabel* About4Label = nullptr;
    QLabel* About6Label = nullptr;
    TLinkLabel* About5Label = nullptr;
    TLinkLabel* About7Label = nullptr;
    TLinkLabel* About8Label = nullptr;
    QLabel* About2Label = nullptr;
    QLabel* About9Label = nullptr;
    TBevelPanel* AboutScroll1Panel = nullptr;
    TBevelPanel* AboutScroll2Panel = nullptr;
    TCreditsLabel* CreditsLabel = nullptr;
    QPlainTextEdit* AboutScrollMemo = nullptr;
    QTimer* AboutTimer = nullptr;

    const TCreditsScroller& Credits() const { return credits_; }

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class TControl> TControl* Control(const char* name);
    void CreateControls();
    void BindControls();
    void BindFrameControls();
    void BindApplyTabControls();
    void BindCreateTabControls();
    void BindAboutTabControls();
    void BuildFrame();
    void BuildApplyTab();
    void BuildCreateTab();
    void BuildAboutTab();
    void BuildLanguagePanel();
    void BuildWindowMenu();
    void BuildCreditsView();

    void RunCommandLine(const TCommand& command);
    int RunBusy(const std::function<void(TReporter&, const TProgress&)>& operation);
    void RunApply(TReporter& reporter, const TProgress& progress) const;
    void RunCreate(TReporter& reporter, const TProgress& progress) const;
    void Browse(const TFileDialogSpec& wanted, QLineEdit* edit);
    void RunHook(const std::function<void()>& hook) const;
    TMainTab SelectedTab() const;

    void LinkOpen(int tag);
    void CreditsLabelMouseDown(QMouseEvent* event);
    void CreditsLabelMouseMove(QMouseEvent* event);
    void CreditsLabelMouseUp(QMouseEvent* event);
    void AboutPanelResize();
    void SyncCredits();

    TMainFormServices services_;
    TMainFormHooks hooks_;
    TCreditsScroller credits_;
    std::map<std::string, std::string> lastNames_; // per dialog
    QMenu* windowMenu_ = nullptr;
    bool shown_ = false;
    bool terminationRequested_ = false;
    int exitStatus_ = 0;
    std::string firstArgument_;
};

} // namespace tarnix
