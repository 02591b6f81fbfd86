// Work from the window: the busy cursor while it runs, the progress window
// once it has taken half a second, both gone before the box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

#include "BusyRun.h"
#include "ScriptedReporter.h"

namespace tarnix {
namespace {

TEST(BusyRun, ProgressWindowAfterHalfASecondAndGoneBeforeTheBox) {
    QWidget owner;
    owner.show();
    // The clock that the run reads through the last argument; the work moves it forward to pass
    // the half-second mark.
    double now = 0;
    TScriptedReporter boxes;
    bool sawBusy = false;
    int shownValue = -1;
    bool windowAtBox = true;
    const int status = RunWithBusyCursor(
        boxes, &owner,
        [&](TReporter& reporter, const TProgress& progress) {
            sawBusy = QApplication::overrideCursor() != nullptr &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // At time 0 no window exists yet, even with progress reported.
            progress(10, 100);
            EXPECT_EQ(owner.findChild<QProgressDialog*>("ProgressWindow"), nullptr);
            now = 0.7;
            // 40 of 80 is half done, so the window is expected to show the value 50 on its 0 to
            // 100 scale.
            progress(40, 80);
            if (auto* window = owner.findChild<QProgressDialog*>("ProgressWindow")) {
                shownValue = window->value();
                EXPECT_TRUE(window->isVisible());
            }
            reporter.Information("Done", "Success");
            // The box has closed by now; the window must already be gone for this to be false.
            windowAtBox = owner.findChild<QProgressDialog*>("ProgressWindow") != nullptr;
        },
        [&] { return now; });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(shownValue, 50);
    EXPECT_FALSE(windowAtBox);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(BusyRun, AFailureEndsTheBusyStateAndBecomesAnErrorBox) {
    QWidget owner;
    TScriptedReporter boxes("Tarnix v0.59");
    // The exception's text becomes an error box with a full stop and the reporter's title as
    // caption, and the run returns 1.
    const int status = RunWithBusyCursor(boxes, &owner, [](TReporter&, const TProgress&) {
        throw std::runtime_error("The two comparing files match");
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(boxes.Shown(),
              (std::vector<TShownBox>{
                  {TBoxIcon::Error, "The two comparing files match.", "Tarnix v0.59"}}));
}

} // namespace
} // namespace tarnix
