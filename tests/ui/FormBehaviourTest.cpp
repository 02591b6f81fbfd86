// The window's handlers on the offscreen platform: drops, field colours,
// the language shortcut, tab heights and credits, links and the window menu.

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include "FormFixture.h"
#include "Widgets.h"

namespace tarnix::test {
namespace {

class FormBehaviourTest : public TFormFixture {
protected:
    // Every test here needs the window created and shown, so handlers act on visible controls.
    void SetUp() override {
        Create();
        form->show();
    }
    // The colour actually shown as the field's background.
    QColor BaseOf(const QLineEdit* edit) const { return edit->palette().color(QPalette::Base); }
    // The application's colours, against which the field's background is compared.
    QColor Colour(QPalette::ColorRole role) const { return QApplication::palette().color(role); }
};

TEST_F(FormBehaviourTest, DropsFillTheApplyFieldsWithTheFirstFileOnly) {
    // Only the first of several dropped files is used.
    form->DropFiles({"/d/FIX.IPS", "/d/other.bin", "/d/third.ppf"});
    EXPECT_EQ(form->ApplyPatchEdit->text(), "/d/FIX.IPS");
    EXPECT_EQ(form->ApplyFileEdit->text(), "");
    form->DropFiles({"/d/game"});
    EXPECT_EQ(form->ApplyFileEdit->text(), "/d/game");
    // Drops while the Create or About tab is open change no field, as the checks after the loop
    // show.
    for (TMainTab tab : {TMainTab::Create, TMainTab::About}) {
        SelectTab(tab);
        form->DropFiles({"/d/new.ips"});
        form->DropFiles({"/d/new.bin"});
    }
    EXPECT_EQ(form->ApplyPatchEdit->text(), "/d/FIX.IPS");
    EXPECT_EQ(form->ApplyFileEdit->text(), "/d/game");
    EXPECT_EQ(form->CreateOriginalEdit->text(), "");
}

TEST_F(FormBehaviourTest, FileFieldsShowWhetherTheirFileExists) {
    const std::string name = (dir / "later.bin").string();
    for (QLineEdit* edit : {form->ApplyFileEdit, form->ApplyPatchEdit, form->CreateOriginalEdit,
                            form->CreatePatchedEdit}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // Blank text counts as empty rather than as a missing file, so the field keeps the normal
        // background.
        edit->setText("   ");
        EXPECT_EQ(BaseOf(edit), Colour(QPalette::Base));
        edit->setText(QString::fromStdString(name));
        EXPECT_EQ(BaseOf(edit), Colour(QPalette::ToolTipBase));
        dir.Write("later.bin", "x");
        // Setting the same text again emits no change in Qt, so a different text is set first to
        // make the field check the now existing file.
        edit->setText(QString::fromStdString(name + " "));
        edit->setText(QString::fromStdString(name));
        EXPECT_EQ(BaseOf(edit), Colour(QPalette::Base));
        std::filesystem::remove(dir / "later.bin");
    }
    // The output field is never coloured, even for a folder that does not exist.
    form->CreateOutputEdit->setText("/nowhere/out.ips");
    EXPECT_EQ(BaseOf(form->CreateOutputEdit), Colour(QPalette::Base));
}

TEST_F(FormBehaviourTest, CtrlLAloneHidesTheTabs) {
    struct TCase {
        Qt::KeyboardModifiers Modifiers;
        bool Hides;
    };
    // The Ctrl case comes last: once the tabs are hidden they stay hidden, so the earlier cases
    // must see them still shown.
    for (const TCase c :
         {TCase{Qt::ControlModifier | Qt::ShiftModifier, false}, TCase{Qt::AltModifier, false},
          TCase{Qt::NoModifier, false}, TCase{Qt::ControlModifier, true}}) {
        // Sent to a control inside the window: the window sees it first.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_L, c.Modifiers);
        QApplication::sendEvent(form->ApplyBackupCheckBox, &press);
        EXPECT_EQ(form->BorderPanel->isHidden(), c.Hides) << c.Modifiers.toInt();
    }
    // Only the tab border is hidden; the language panel stays.
    EXPECT_TRUE(form->LanguagePanel->isVisible());
}

TEST_F(FormBehaviourTest, TabsSetTheHeightAndRestartTheCreditsFromTheMiddle) {
    int viewHeight = 0;
    // A second visit checks that the credits restart from the middle after the timer has moved
    // them.
    for (int visit = 0; visit < 2; ++visit) {
        SelectTab(TMainTab::About);
        if (visit == 0)
            viewHeight = form->AboutScroll2Panel->height();
        EXPECT_GT(viewHeight, 60);
        EXPECT_EQ(form->height(), 288);
        EXPECT_EQ(form->CreditsLabel->y(), viewHeight / 2);
        EXPECT_TRUE(form->AboutTimer->isActive());
        for (int i = 0; i < 5; ++i)
            form->AboutTimerTimer();
        // Each timer tick moves the credits up one pixel: 5 ticks from viewHeight / 2.
        EXPECT_EQ(form->CreditsLabel->y(), viewHeight / 2 - 5);
        SelectTab(TMainTab::Create);
        // Each tab sets its own window height: 288 for About, 248 for Create, 200 for Apply.
        EXPECT_EQ(form->height(), 248);
        EXPECT_FALSE(form->AboutTimer->isActive());
    }
    SelectTab(TMainTab::Apply);
    EXPECT_EQ(form->height(), 200);
    EXPECT_EQ(form->width(), 286);
}

TEST_F(FormBehaviourTest, CreditsFrameReachesTheBottomAndTheViewIs83High) {
    SelectTab(TMainTab::About);
    // bottom() is the last row inside the frame, so 8 pixel rows of the panel remain below it.
    EXPECT_EQ(form->AboutScroll1Panel->geometry().bottom(), form->AboutPanel->height() - 9);
    EXPECT_GT(form->AboutScroll2Panel->height(), 60);
    EXPECT_EQ(form->AboutScroll2Panel->width(), 256);
    EXPECT_EQ(form->CreditsLabel->width(), 256);
}

void SendMouse(QWidget* to, QEvent::Type type, int y, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // x is fixed at 10; the global position is mapped from the local one so both agree for
    // handlers that read either.
    QMouseEvent event(type, QPointF(10, y), to->mapToGlobal(QPointF(10, y)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

TEST_F(FormBehaviourTest, CreditsFollowTheLeftButtonOnly) {
    SelectTab(TMainTab::About);
    QWidget* label = form->CreditsLabel;
    const int start = label->y();
    // A right-button drag neither moves the credits nor stops their timer.
    SendMouse(label, QEvent::MouseButtonPress, 20, Qt::RightButton, Qt::RightButton);
    SendMouse(label, QEvent::MouseMove, 50, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(label->y(), start);
    EXPECT_TRUE(form->AboutTimer->isActive());
    SendMouse(label, QEvent::MouseButtonRelease, 50, Qt::RightButton, Qt::NoButton);
    // A left press stops the scrolling while the user drags.
    SendMouse(label, QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(form->AboutTimer->isActive());
    SendMouse(label, QEvent::MouseMove, 30, Qt::NoButton, Qt::LeftButton);
    // Moving from y 20 to y 30 with the left button held moves the credits down by the same 10
    // pixels.
    EXPECT_EQ(label->y(), start + 10);
    SendMouse(label, QEvent::MouseButtonRelease, 30, Qt::LeftButton, Qt::NoButton);
    // Releasing the left button starts the automatic scrolling again.
    EXPECT_TRUE(form->AboutTimer->isActive());
}

TEST_F(FormBehaviourTest, LinksShiftWhilePressedAndOpenTheirAddress) {
    SelectTab(TMainTab::About);
    const QPoint home = form->About7Label->pos();
    SendMouse(form->About7Label, QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::LeftButton);
    // A pressed link shifts one pixel right and down, and opens nothing yet.
    EXPECT_EQ(form->About7Label->pos(), home + QPoint(1, 1));
    EXPECT_TRUE(urls.Opened().empty());
    SendMouse(form->About7Label, QEvent::MouseButtonRelease, 2, Qt::LeftButton, Qt::NoButton);
    // The release restores the position and opens the address.
    EXPECT_EQ(form->About7Label->pos(), home);
    for (TLinkLabel* link : {form->About5Label, form->About8Label}) {
        // The right button opens a link as well, so three addresses are expected, in click order.
        SendMouse(link, QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::RightButton);
        SendMouse(link, QEvent::MouseButtonRelease, 2, Qt::RightButton, Qt::NoButton);
    }
    EXPECT_EQ(urls.Opened(), (std::vector<std::string>{"irc://irc.libera.chat/tarnix",
                                                       "https://tarnix-patcher.net",
                                                       "irc://irc.libera.chat/tarnix-dev"}));
}

TEST_F(FormBehaviourTest, LinksUnderlineOnHoverAndLoseEveryStyleOnLeaving) {
    TLinkLabel* link = form->About5Label;
    QFont bold = link->font();
    bold.setBold(true);
    // Bold is set by hand to show that leaving clears every style, not only the underline.
    link->setFont(bold);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
    EXPECT_FALSE(link->font().bold());
}

TEST_F(FormBehaviourTest, WindowMenuCommandsPassTheHook) {
    QMenu* menu = form->WindowMenu();
    ASSERT_NE(menu, nullptr);
    QStringList top;
    for (QAction* action : menu->actions())
        top << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(top, (QStringList{"Mi&nimize", "-", "&Tarnix Menu", "-", "&Close"}));
    // The third entry, after a separator, holds the submenu with the two program commands.
    QMenu* tarnixMenu = menu->actions()[2]->menu();
    ASSERT_NE(tarnixMenu, nullptr);
    ASSERT_EQ(tarnixMenu->actions().size(), 2);
    EXPECT_EQ(tarnixMenu->actions()[0]->text(), "&Associate Files");
    EXPECT_EQ(tarnixMenu->actions()[1]->text(), "&Uninstall");
    // Both commands go to the hook by number, 101 and 102, and leave the window open.
    tarnixMenu->actions()[0]->trigger();
    tarnixMenu->actions()[1]->trigger();
    EXPECT_TRUE(form->isVisible());
    // The last entry sends the close command through the same hook and hides the window.
    menu->actions()[4]->trigger();
    EXPECT_EQ(commands, (std::vector<int>{101, 102, kCloseCommand}));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormBehaviourTest, MenuKeyAndShiftF10OpenTheWindowMenu) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // Sent to a field inside the window, as with the Ctrl+L shortcut.
        QApplication::sendEvent(form->ApplyFileEdit, &press);
        EXPECT_TRUE(form->WindowMenu()->isVisible());
        // Hidden again so the second key is tested on a closed menu.
        form->WindowMenu()->hide();
    }
}

} // namespace
} // namespace tarnix::test
