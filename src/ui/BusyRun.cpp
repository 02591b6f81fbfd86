#include "BusyRun.h"

#include <QApplication>

#include "CommandLine.h"

namespace tarnix {

namespace {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { End(); }
    void End() {
        if (busy_)
            QApplication::restoreOverrideCursor();
        busy_ = false;
    }

private:
    bool busy_ = true;
};

// Ends the busy state before passing a report on.
class TAfterWorkReporter : public TReporter {
public:
    TAfterWorkReporter(TReporter& reporter, TBusyCursor& busy) : reporter_(reporter), busy_(busy) {}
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
    TBusyCursor& busy_;
};

} // namespace

int RunWithBusyCursor(TReporter& reporter, const std::function<void(TReporter&)>& operation) {
    TBusyCursor busy;
    TAfterWorkReporter afterWork(reporter, busy);
    return RunOperation(afterWork, [&] { operation(afterWork); });
}

} // namespace tarnix
