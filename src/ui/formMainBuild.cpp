// The window's set-up, one step per part that it builds.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "ControlFactory.h"
#include "Fonts.h"
#include "Icons.h"
#include "Operations.h"
#include "Seams.h"
#include "Widgets.h"
#include "formMain.h"

namespace tarnix {

// findChild searches all descendants by object name. A missing control, or one of another type,
// trips the assertion in debug builds; in other builds the result is null.
template <class TControl> TControl* TMainForm::Control(const char* name) {
    auto* control = dynamic_cast<TControl*>(findChild<QWidget*>(name));
    Q_ASSERT_X(control != nullptr, "TMainForm::Control", name);
    return control;
}

// The window's size is fixed to the Apply tab's height. The timer is parented to the window so
// that Qt deletes it. It is not started here; SyncCredits starts and stops it.
void TMainForm::BuildFrame() {
    setFont(WindowFont());
    setFixedSize(kClientWidth, ClientHeightOfTab(TMainTab::Apply));
    setWindowIcon(TabIcon(TMainTab::Apply));
    AboutTimer = new QTimer(this);
    AboutTimer->setObjectName("AboutTimer");
    AboutTimer->setInterval(kCreditsTickMilliseconds);
    connect(AboutTimer, &QTimer::timeout, this, [this] { AboutTimerTimer(); });
}

// Rows are created in list order. An empty Parent string means the window; any other name is
// looked up among the controls already made, so a parent's row must come before its children's.
void TMainForm::CreateControls() {
    for (const TControlRow& row : MainFormControls()) {
        QWidget* parent = *row.Parent == '\0' ? this : findChild<QWidget*>(row.Parent);
        CreateControl(row, parent);
    }
}

// Every control of the tree is a named member.
void TMainForm::BindControls() {
    // Each step looks controls up by name, so it needs CreateControls to have run first.
    BindFrameControls();
    BindApplyTabControls();
    BindCreateTabControls();
    BindAboutTabControls();
}

// Every name must match a created control's object name exactly, or Control asserts.
void TMainForm::BindFrameControls() {
    LanguagePanel = Control<TBevelPanel>("LanguagePanel");
    LanguageFrame = Control<QGroupBox>("LanguageFrame");
    LanguageBevel = Control<TBevelLine>("LanguageBevel");
    LanguageComboBox = Control<QComboBox>("LanguageComboBox");
    Language2Panel = Control<TBevelPanel>("Language2Panel");
    LanguageButton = Control<TSpeedButton>("LanguageButton");
    BorderPanel = Control<TBevelPanel>("BorderPanel");
    PageControl = Control<QTabWidget>("PageControl");
}

void TMainForm::BindApplyTabControls() {
    ApplyTab = Control<QWidget>("ApplyTab");
    ApplyPanel = Control<TBevelPanel>("ApplyPanel");
    ApplyLabel1 = Control<QLabel>("ApplyLabel1");
    ApplyLabel2 = Control<QLabel>("ApplyLabel2");
    ApplyFileButton = Control<TSpeedButton>("ApplyFileButton");
    ApplyPatchButton = Control<TSpeedButton>("ApplyPatchButton");
    ApplyLabel3 = Control<QLabel>("ApplyLabel3");
    ApplyBevel = Control<TBevelLine>("ApplyBevel");
    ApplyFileEdit = Control<QLineEdit>("ApplyFileEdit");
    ApplyPatchEdit = Control<QLineEdit>("ApplyPatchEdit");
    ApplyBackupCheckBox = Control<QCheckBox>("ApplyBackupCheckBox");
    ApplyLogCheckBox = Control<QCheckBox>("ApplyLogCheckBox");
    Apply2Panel = Control<TBevelPanel>("Apply2Panel");
    ApplyButton = Control<TSpeedButton>("ApplyButton");
}

void TMainForm::BindCreateTabControls() {
    CreateTab = Control<QWidget>("CreateTab");
    CreatePanel = Control<TBevelPanel>("CreatePanel");
    CreateBevel = Control<TBevelLine>("CreateBevel");
    CreateLabel1 = Control<QLabel>("CreateLabel1");
    CreateLabel2 = Control<QLabel>("CreateLabel2");
    CreateLabel3 = Control<QLabel>("CreateLabel3");
    CreateOriginalButton = Control<TSpeedButton>("CreateOriginalButton");
    CreatePatchedButton = Control<TSpeedButton>("CreatePatchedButton");
    CreateOutputButton = Control<TSpeedButton>("CreateOutputButton");
    CreateLabel4 = Control<QLabel>("CreateLabel4");
    Create2Panel = Control<TBevelPanel>("Create2Panel");
    CreateButton = Control<TSpeedButton>("CreateButton");
    CreateOriginalEdit = Control<QLineEdit>("CreateOriginalEdit");
    CreatePatchedEdit = Control<QLineEdit>("CreatePatchedEdit");
    CreateOutputEdit = Control<QLineEdit>("CreateOutputEdit");
    CreateFormatComboBox = Control<QComboBox>("CreateFormatComboBox");
    CreateRleCheckBox = Control<QCheckBox>("CreateRleCheckBox");
}

void TMainForm::BindAboutTabControls() {
    AboutTab = Control<QWidget>("AboutTab");
    AboutPanel = Control<TBevelPanel>("AboutPanel");
    About1Bevel = Control<TBevelLine>("About1Bevel");
    About2Bevel = Control<TBevelLine>("About2Bevel");
    About3Bevel = Control<TBevelLine>("About3Bevel");
    About1Label = Control<QLabel>("About1Label");
    About3Label = Control<QLabel>("About3Label");
    About4Label = Control<QLabel>("About4Label");
    About6Label = Control<QLabel>("About6Label");
    // The three link labels get the tags and open callbacks set in BuildAboutTab.
    About5Label = Control<TLinkLabel>("About5Label");
    About7Label = Control<TLinkLabel>("About7Label");
    About8Label = Control<TLinkLabel>("About8Label");
    About2Label = Control<QLabel>("About2Label");
    About9Label = Control<QLabel>("About9Label");
    AboutScroll1Panel = Control<TBevelPanel>("AboutScroll1Panel");
    AboutScroll2Panel = Control<TBevelPanel>("AboutScroll2Panel");
    // Its mouse callbacks are wired in BuildAboutTab.
    CreditsLabel = Control<TCreditsLabel>("CreditsLabel");
    AboutScrollMemo = Control<QPlainTextEdit>("AboutScrollMemo");
}

void TMainForm::BuildLanguagePanel() {
    // The window's event filter receives this panel's events.
    LanguagePanel->installEventFilter(this);
    connect(LanguageButton, &QToolButton::clicked, this, [this] {
        // The hook may be empty, and then the button does nothing.
        if (hooks_.LanguageButtonClick)
            hooks_.LanguageButtonClick();
    });
}

void TMainForm::BuildApplyTab() {
    // The enum value is used as the tab index, so TMainTab's order must match the page order.
    PageControl->setTabIcon(static_cast<int>(TMainTab::Apply), TabIcon(TMainTab::Apply));
    // Tabs as narrow as their texts, so that all three fit the fixed width.
    PageControl->tabBar()->setStyle(new TCompactTabStyle(PageControl->tabBar()));
    // Buddies send each label's mnemonic to its field.
    ApplyLabel1->setBuddy(ApplyFileEdit);
    ApplyLabel2->setBuddy(ApplyPatchEdit);
    ApplyLabel3->setBuddy(ApplyBackupCheckBox);
    for (TSpeedButton* button : {ApplyFileButton, ApplyPatchButton})
        button->setIcon(BrowseIcon());
    ApplyButton->setIcon(ActionIcon(TMainTab::Apply));
    ApplyButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(ApplyFileButton, &QToolButton::clicked, this,
            [this] { Browse(kFileOpenDialog, ApplyFileEdit); });
    connect(ApplyPatchButton, &QToolButton::clicked, this,
            [this] { Browse(kPatchOpenDialog, ApplyPatchEdit); });
    connect(ApplyButton, &QToolButton::clicked, this, [this] { ApplyButtonClick(); });
    // Each lambda captures its own field, so only the edited field is recoloured.
    for (QLineEdit* edit : {ApplyFileEdit, ApplyPatchEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditFileExists(edit); });
    // Any tab change, not only one to Apply, calls PageControlChange.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

void TMainForm::BuildCreateTab() {
    PageControl->setTabIcon(static_cast<int>(TMainTab::Create), TabIcon(TMainTab::Create));
    CreateLabel1->setBuddy(CreateOriginalEdit);
    CreateLabel2->setBuddy(CreatePatchedEdit);
    CreateLabel3->setBuddy(CreateOutputEdit);
    CreateLabel4->setBuddy(CreateFormatComboBox);
    for (TSpeedButton* button : {CreateOriginalButton, CreatePatchedButton})
        button->setIcon(BrowseIcon());
    CreateOutputButton->setIcon(SaveIcon());
    CreateButton->setIcon(ActionIcon(TMainTab::Create));
    CreateButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Items go in kCreateFormats order, so a combo index is also an index into that array, which
    // CreateFormatComboBoxChange relies on.
    for (const TCreateFormat& format : kCreateFormats)
        CreateFormatComboBox->addItem(format.Text);
    // No format is selected at first. The change signal is connected only afterwards, so this does
    // not run CreateFormatComboBoxChange.
    CreateFormatComboBox->setCurrentIndex(-1);
    connect(CreateOriginalButton, &QToolButton::clicked, this,
            [this] { Browse(kFileOpenDialog, CreateOriginalEdit); });
    connect(CreatePatchedButton, &QToolButton::clicked, this,
            [this] { Browse(kFileOpenDialog, CreatePatchedEdit); });
    connect(CreateOutputButton, &QToolButton::clicked, this,
            [this] { Browse(kPatchSaveDialog, CreateOutputEdit); });
    connect(CreateButton, &QToolButton::clicked, this, [this] { CreateButtonClick(); });
    for (QLineEdit* edit : {CreateOriginalEdit, CreatePatchedEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditFileExists(edit); });
    // Editing the output name reapplies the format rule.
    connect(CreateOutputEdit, &QLineEdit::textChanged, this, [this] { CreateOutputEditChange(); });
    connect(CreateFormatComboBox, &QComboBox::currentIndexChanged, this,
            [this] { CreateFormatComboBoxChange(); });
}

void TMainForm::BuildAboutTab() {
    PageControl->setTabIcon(static_cast<int>(TMainTab::About), TabIcon(TMainTab::About));
    About2Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    About2Label->setWordWrap(true);
    // Headings lie over their rules and hide them where they stand.
    for (QLabel* heading : {About1Label, About3Label, About9Label})
        heading->setAutoFillBackground(true);
    // The tags come out as 1, 2 and 3 for About5Label, About7Label and About8Label, and LinkOpen
    // maps each tag to its address.
    int tag = 1;
    for (TLinkLabel* link : {About5Label, About7Label, About8Label}) {
        link->Tag = tag++;
        link->OnOpen = [this](int linkTag) { LinkOpen(linkTag); };
    }
    // The window's event filter receives this panel's events.
    AboutPanel->installEventFilter(this);
    // The label's raw mouse events go to the credits handlers, which feed credits_.
    CreditsLabel->OnMouseDown = [this](QMouseEvent* event) { CreditsLabelMouseDown(event); };
    CreditsLabel->OnMouseMove = [this](QMouseEvent* event) { CreditsLabelMouseMove(event); };
    CreditsLabel->OnMouseUp = [this](QMouseEvent* event) { CreditsLabelMouseUp(event); };
}

void TMainForm::BuildWindowMenu() {
    // The menu is parented to the window, which deletes it.
    windowMenu_ = new QMenu(this);
    windowMenu_->setObjectName("WindowMenu");
    QMenu* menu = windowMenu_;
    // A depth-0 item returns to the top level; a null caption adds a separator; command 0 opens a
    // submenu that takes the following items until the next depth-0 item. For example, "View" with
    // command 0, then "Zoom" at depth 1, then "Close" at depth 0 puts Zoom under View and Close at
    // the top. Only depth 0 is tested, so a command-0 item inside a submenu nests deeper still.
    for (const TMenuItem& item : WindowMenuItems()) {
        if (item.Depth == 0)
            menu = windowMenu_;
        if (item.Caption == nullptr) {
            menu->addSeparator();
        } else if (item.Command == 0) {
            menu = menu->addMenu(item.Caption);
        } else {
            QAction* action = menu->addAction(item.Caption);
            // The action also keeps its command as data.
            action->setData(item.Command);
            connect(action, &QAction::triggered, this,
                    [this, command = item.Command] { SystemCommandHook(command); });
        }
    }
}

// The label takes the memo's text at the top of the view with the height of
// all its lines, then keeps that height so that it can move freely.
void TMainForm::BuildCreditsView() {
    AboutScrollMemo->setPlainText(QString::fromStdString(CreditsText()));
    AboutScroll2Panel->setAutoFillBackground(true);
    CreditsLabel->setFont(CreditsFont());
    CreditsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CreditsLabel->setText(AboutScrollMemo->toPlainText());
    // adjustSize makes the label as tall as all its lines; AboutPanelResize then passes that
    // height to credits_, so the order of these two calls matters.
    CreditsLabel->adjustSize();
    AboutPanelResize();
}

} // namespace tarnix
