/*
 * Draws a "Working: N%" line on the error stream and removes it before any report. The operations
 * call the function from Sink(), which feeds Update. TProgressClearingReporter calls Clear before
 * passing each report on, so no text lands after the percentage.
 */
#include "ConsoleProgress.h"

#include <chrono>

namespace tarnix {

namespace {

constexpr double kShowAfter = 0.5;
constexpr double kRedrawEvery = 0.1;

} // namespace

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TConsoleProgress::TConsoleProgress(std::ostream& err, bool enabled, std::function<double()> clock)
    : err_(err), enabled_(enabled), clock_(std::move(clock)), start_(clock_()) {}

TProgress TConsoleProgress::Sink() {
    if (!enabled_)
        return {};
    // The lambda holds `this`, so this object must outlive every use of the sink.
    return [this](std::uint64_t done, std::uint64_t total) { Update(done, total); };
}

void TConsoleProgress::Update(std::uint64_t done, std::uint64_t total) {
    const double now = clock_();
    // Nothing is drawn within half a second of construction, within a tenth of a second of the
    // last draw, or for a zero total, which would divide by zero. lastShown_ starts at -1, so the
    // first draw is not held back.
    if (total == 0 || now - start_ < kShowAfter || now - lastShown_ < kRedrawEvery)
        return;
    // `done` is clamped to `total`: 3 of 8 gives 300 / 8 = 37.
    const int percent = static_cast<int>(100 * std::min(done, total) / total);
    if (percent == lastPercent_)
        return;
    const std::string line = "Working: " + std::to_string(percent) + "%";
    err_ << '\r' << line << std::flush;
    shownLength_ = line.size();
    lastPercent_ = percent;
    lastShown_ = now;
}

void TConsoleProgress::Clear() {
    if (shownLength_ == 0)
        return;
    // Spaces over the last drawn length, then '\r', leave the cursor at the start of an empty
    // line. Resetting the percent lets the next update draw again even at the same value.
    err_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
    shownLength_ = 0;
    lastPercent_ = -1;
}

void TProgressClearingReporter::Information(const std::string& text, const std::string& caption) {
    progress_.Clear();
    reporter_.Information(text, caption);
}

void TProgressClearingReporter::Error(const std::string& text) {
    progress_.Clear();
    reporter_.Error(text);
}

void TProgressClearingReporter::Usage(const std::string& text, const std::string& caption) {
    progress_.Clear();
    reporter_.Usage(text, caption);
}

bool TProgressClearingReporter::Question(const std::string& text, const std::string& caption) {
    progress_.Clear();
    return reporter_.Question(text, caption);
}

} // namespace tarnix
