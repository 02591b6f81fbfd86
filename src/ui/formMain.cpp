/*
 * Builds the main window and runs its creation sequence: the constructor lays out the controls,
 * and FormCreate runs the command line before the menu, credits and settings hooks. The first show
 * sets the versioned title, selects the Apply tab and centres the window. An application-wide
 * event filter routes this window's key presses to FormKeyDown and panel resizes to their layout
 * handlers; the destructor removes the filter and saves settings.
 */
#include "formMain.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "BoxReporter.h"
#include "BusyRun.h"
#include "Options.h"
#include "Version.h"
#include "Widgets.h"

namespace tarnix {

TMainForm::TMainForm(const TMainFormServices& services, TMainFormHooks hooks)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      services_(services), hooks_(std::move(hooks)) {
    setObjectName("MainForm");
    setWindowTitle("Tarnix");
    BuildFrame();
    CreateControls();
    BindControls();
    BuildLanguagePanel();
    BuildApplyTab();
    BuildCreateTab();
    BuildAboutTab();
    // Key preview: the window sees key presses before the focused control.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    RunHook(hooks_.SaveSettings);
}

void TMainForm::FormCreate(const TCommand& command) {
    // Kept for the first show, which decides from it whether the update window appears.
    firstArgument_ = command.First;
    RunCommandLine(command);
    // The window-menu hook is SystemCommandHook itself: every command of the
    // menu passes through it from here on.
    BuildWindowMenu();
    BuildCreditsView();
    RunHook(hooks_.OpenSettingsAndRecordVersions);
    RunHook(hooks_.ApplyLanguage);
    RunHook(hooks_.LoadSettings);
    // Settings may leave no format selected; the first entry is then chosen so the format rule
    // below has one.
    if (CreateFormatComboBox->currentIndex() < 0)
        CreateFormatComboBox->setCurrentIndex(0);
    CreateFormatComboBoxChange();
    setAcceptDrops(true);
}

// "-a" and "-c" run their operation and end the program, also after a
// failure (status 1): a command given by a launcher or script ends as on the
// console. "-l" fills the patch field and the window opens.
void TMainForm::RunCommandLine(const TCommand& command) {
    switch (command.Kind) {
    case TCommandKind::Apply:
        ApplyFileEdit->setText(QString::fromStdString(command.Argument1));
        ApplyPatchEdit->setText(QString::fromStdString(command.Argument2));
        // RunBusy's result becomes the exit status, and the window is then not shown.
        exitStatus_ = RunBusy([this](TReporter& r, const TProgress& p) { RunApply(r, p); });
        terminationRequested_ = true;
        break;
    case TCommandKind::Create:
        // The format comes straight from the stored settings, since LoadSettings has not run yet
        // at this point.
        CreateFormatComboBox->setCurrentIndex(StoredFormatIndex(services_.Settings));
        CreateOriginalEdit->setText(QString::fromStdString(command.Argument1));
        CreatePatchedEdit->setText(QString::fromStdString(command.Argument2));
        CreateOutputEdit->setText(QString::fromStdString(command.Argument3));
        exitStatus_ = RunBusy([this](TReporter& r, const TProgress& p) { RunCreate(r, p); });
        terminationRequested_ = true;
        break;
    case TCommandKind::OpenPatch:
        ApplyPatchEdit->setText(QString::fromStdString(command.Argument1));
        break;
    default:
        break;
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show runs FormShow; later shows, such as after minimising, do not.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

QString VersionTextFor(const QLocale& locale) {
    return locale.toString(kProgramVersion, 'g', QLocale::FloatingPointShortest);
}

void TMainForm::FormShow() {
    const QString version = VersionTextFor(QLocale::system());
    setWindowTitle("Tarnix Patcher v" + version);
    services_.Title.Text = ("Tarnix v" + version).toStdString();
    {
        // Selecting a tab from code raises no change event.
        const QSignalBlocker blocker(PageControl);
        PageControl->setCurrentIndex(static_cast<int>(TMainTab::Apply));
    }
    // Called directly because the blocker kept the tab widget's change signal from firing.
    PageControlChange();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (ShowsUpdateWindow(firstArgument_))
        RunHook(hooks_.ShowUpdateWindow);
}

void TMainForm::PageControlChange() {
    // Every tab change stops the credits timer and scroller; only the About tab restarts them.
    AboutTimer->stop();
    credits_.Stop();
    // The width is constant and the height follows the tab, e.g. 288 for About.
    setFixedSize(kClientWidth, ClientHeightOfTab(SelectedTab()));
    if (SelectedTab() == TMainTab::About) {
        // The tab has just been shown: lay it out before measuring the view.
        AboutTab->layout()->activate();
        AboutPanelResize();
        credits_.Restart();
    }
    SyncCredits();
}

TMainTab TMainForm::SelectedTab() const {
    return static_cast<TMainTab>(PageControl->currentIndex());
}

void TMainForm::SystemCommandHook(int command) {
    // The hook sees every command first, including the program's own, which this method handles no
    // further.
    if (hooks_.SystemCommand)
        hooks_.SystemCommand(command);
    if (command == kMinimizeCommand)
        showMinimized();
    else if (command == kCloseCommand)
        close();
}

void TMainForm::RunHook(const std::function<void()>& hook) const {
    if (hook)
        hook();
}

int TMainForm::RunBusy(const std::function<void(TReporter&, const TProgress&)>& operation) {
    return RunWithBusyCursor(services_.Reporter, this, operation);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
    windowMenu_->exec(event->globalPos());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    if (event->type() == QEvent::Resize && watched == AboutPanel)
        AboutPanelResize();
    if (event->type() == QEvent::Resize && watched == LanguagePanel)
        CentreLanguageFrame();
    return QWidget::eventFilter(watched, event);
}

void TMainForm::CentreLanguageFrame() {
    // Integer halves of the spare room; a frame larger than the panel gets a negative offset.
    LanguageFrame->move((LanguagePanel->width() - LanguageFrame->width()) / 2,
                        (LanguagePanel->height() - LanguageFrame->height()) / 2);
}

} // namespace tarnix
