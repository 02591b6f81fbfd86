// The boxes themselves: text, caption, icon and buttons of the real message
// boxes, answered by a click as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "BoxReporter.h"

namespace tarnix {
namespace {

// What the box showed, read before it is answered, so a test can check it after the box has
// closed.
struct TSeenBox {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Reads the next box as soon as it shows and presses `answer` (or its default).
TSeenBox AnswerNextBox(std::function<void()> show,
                       QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    TSeenBox seen;
    // The zero-delay timer only fires once an event loop runs, which is the modal loop that show()
    // enters; so it must be queued before show() and reads the box while it is on screen.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.Text = box->text();
        seen.Caption = box->windowTitle();
        seen.Icon = box->icon();
        seen.Buttons = box->standardButtons();
        seen.Default = box->standardButton(box->defaultButton());
        // Clicking closes the modal box, which lets show() return; with no answer given, the box's
        // own default is pressed.
        box->button(answer != QMessageBox::NoButton ? answer : seen.Default)->click();
    });
    show();
    return seen;
}

TEST(BoxReporter, ErrorBoxAddsTheFullStopAndTakesTheApplicationTitle) {
    TApplicationTitle title{"tarnix"};
    TBoxReporter boxes(title);
    TSeenBox seen = AnswerNextBox([&] { boxes.Error("The two comparing files match"); });
    EXPECT_EQ(seen.Text, "The two comparing files match.");
    EXPECT_EQ(seen.Caption, "tarnix");
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
    // The reporter holds the title object rather than a copy of its text, so changing it after
    // construction changes the caption of the next box.
    title.Text = "Tarnix v0.59";
    seen = AnswerNextBox([&] { boxes.Error("Can't locate the file to patch 'unknown'"); });
    // The message ending in a quote gets no full stop added.
    EXPECT_EQ(seen.Text, "Can't locate the file to patch 'unknown'");
    EXPECT_EQ(seen.Caption, "Tarnix v0.59");
}

TEST(BoxReporter, SuccessAndHelpBoxes) {
    TApplicationTitle title{"Tarnix"};
    TBoxReporter boxes(title);
    TSeenBox seen = AnswerNextBox(
        [&] { boxes.Information("The file has been patched successfully", "Success"); });
    EXPECT_EQ(seen.Text, "The file has been patched successfully");
    EXPECT_EQ(seen.Caption, "Success");
    EXPECT_EQ(seen.Icon, QMessageBox::Information);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
    seen = AnswerNextBox(
        [&] { boxes.Usage("Usage\t: tarnix\r\n\r\nTip", "Tarnix Command-Line Interface"); });
    // Windows line breaks come out as plain "\n".
    EXPECT_EQ(seen.Text, "Usage\t: tarnix\n\nTip");
    EXPECT_EQ(seen.Caption, "Tarnix Command-Line Interface");
    EXPECT_EQ(seen.Icon, QMessageBox::Warning);
}

TEST(BoxReporter, QuestionsDefaultToNo) {
    TApplicationTitle title{"Tarnix"};
    TBoxReporter boxes(title);
    // Starts true so that a false result shows the default button, No, was the one pressed.
    bool answer = true;
    TSeenBox seen = AnswerNextBox([&] { answer = boxes.Question("Sure?", "Uninstall Tarnix"); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    EXPECT_EQ(seen.Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.Default, QMessageBox::No);
    AnswerNextBox([&] { answer = boxes.Question("Sure?", "Uninstall Tarnix"); }, QMessageBox::Yes);
    EXPECT_TRUE(answer);
}

} // namespace
} // namespace tarnix
