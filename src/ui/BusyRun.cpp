/*
 * Runs a window operation under a busy cursor and turns the operation's progress calls into a
 * progress window that shows late and repaints at a limited rate. TBusyState owns the cursor and
 * the window. TAfterWorkReporter wraps the caller's reporter so that every report first ends that
 * state. Both live on RunWithBusyCursor's stack for the whole run.
 */
#include "BusyRun.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

#include "CommandLine.h"

namespace tarnix {

namespace {

constexpr double kShowAfter = 0.5;
constexpr double kRepaintEvery = 0.05;

// The busy cursor and, once the work has taken long enough, the progress
// window. The only nested event loop of the window: it repaints the progress
// window and ignores the user's input meanwhile.
class TBusyState {
public:
    TBusyState(QWidget* owner, std::function<double()> clock)
        : owner_(owner), clock_(std::move(clock)), start_(clock_()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Ending in the destructor removes the cursor and the window even when the operation throws.
    ~TBusyState() { End(); }
    TBusyState(const TBusyState&) = delete;
    TBusyState& operator=(const TBusyState&) = delete;

    void End() {
        // End runs once for every report and again at destruction; only the first call restores
        // the cursor, so the override cursor is set and restored once each.
        if (!busy_)
            return;
        window_.reset();
        QApplication::restoreOverrideCursor();
        busy_ = false;
    }

    void Update(std::uint64_t done, std::uint64_t total) {
        const double now = clock_();
        // Nothing happens once the state has ended, so no progress window comes up under a box.
        // Nothing shows before half a second, no repaint comes within 0.05 s of the last one, and
        // a total of 0 is skipped, which also avoids dividing by zero. lastPaint_ starts at -1, so
        // the first check passes.
        if (!busy_ || total == 0 || now - start_ < kShowAfter || now - lastPaint_ < kRepaintEvery)
            return;
        if (!window_)
            window_ = MakeWindow();
        // done is capped at total; 3 of 4 gives 75.
        window_->setValue(static_cast<int>(100 * std::min(done, total) / total));
        lastPaint_ = now;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QProgressDialog> MakeWindow() const {
        // A null cancel text gives a window with no cancel button.
        auto window = std::make_unique<QProgressDialog>("Working...", QString(), 0, 100, owner_);
        window->setObjectName("ProgressWindow");
        window->setWindowTitle("Tarnix");
        window->setWindowModality(Qt::WindowModal);
        // Shows at once, because kShowAfter already holds the delay.
        window->setMinimumDuration(0);
        // At 100 the window neither hides nor resets; End removes it.
        window->setAutoClose(false);
        window->setAutoReset(false);
        window->show();
        return window;
    }

    QWidget* owner_;
    std::function<double()> clock_;
    double start_;
    double lastPaint_ = -1;
    bool busy_ = true;
    std::unique_ptr<QProgressDialog> window_;
};

// Ends the busy state before passing a report on.
class TAfterWorkReporter : public TReporter {
public:
    TAfterWorkReporter(TReporter& reporter, TBusyState& busy) : reporter_(reporter), busy_(busy) {}
    void Information(const std::string& text, const std::string& caption) override {
        busy_.End();
        reporter_.Information(text, caption);
    }
    void Error(const std::string& text) override {
        busy_.End();
        reporter_.Error(text);
    }
    void Usage(const std::string& text, const std::string& caption) override {
        busy_.End();
        reporter_.Usage(text, caption);
    }
    bool Question(const std::string& text, const std::string& caption) override {
        busy_.End();
        return reporter_.Question(text, caption);
    }

private:
    TReporter& reporter_;
    TBusyState& busy_;
};

} // namespace

int RunWithBusyCursor(TReporter& reporter, QWidget* owner, const TWindowOperation& operation,
                      const std::function<double()>& clock) {
    TBusyState busy(owner, clock);
    TAfterWorkReporter afterWork(reporter, busy);
    const TProgress progress = [&busy](std::uint64_t done, std::uint64_t total) {
        busy.Update(done, total);
    };
    // RunOperation gets the wrapping reporter as well, so its reports also end the busy state
    // first.
    return RunOperation(afterWork, [&] { operation(afterWork, progress); });
}

} // namespace tarnix
