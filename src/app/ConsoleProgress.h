#pragma once
// The console's progress line: on the error stream, only when that is a
// terminal and only once the work has taken half a second; it is cleared
// before anything else is printed.

#include <functional>
#include <ostream>
#include <string>

#include "Progress.h"
#include "Reporter.h"

namespace tarnix {

// Seconds on a steady clock.
double SteadySeconds();

class TConsoleProgress {
public:
    // The half second counts from construction. `clock` is replaceable in tests.
    TConsoleProgress(std::ostream& err, bool enabled,
                     std::function<double()> clock = SteadySeconds);

    // The sink for the operations; empty (never called) when not enabled.
    TProgress Sink();
    // Removes the line, if one is shown.
    void Clear();

private:
    void Update(std::uint64_t done, std::uint64_t total);

    std::ostream& err_;
    bool enabled_;
    std::function<double()> clock_;
    double start_;
    double lastShown_ = -1;
    int lastPercent_ = -1;
    std::size_t shownLength_ = 0;
};

// Clears the progress line before passing a report on.
class TProgressClearingReporter : public TReporter {
public:
    TProgressClearingReporter(TReporter& reporter, TConsoleProgress& progress)
        : reporter_(reporter), progress_(progress) {}
    void Information(const std::string& text, const std::string& caption) override;
    void Error(const std::string& text) override;
    void Usage(const std::string& text, const std::string& caption) override;
    bool Question(const std::string& text, const std::string& caption) override;

private:
    TReporter& reporter_;
    TConsoleProgress& progress_;
};

} // namespace tarnix
