/*
 * Provides the credits as lines and as one joined text, and TCreditsScroller, which keeps the
 * text's top offset inside its view. SetSizes must come before Restart, since Restart starts from
 * half the view's height; Tick then moves the text, and Press, Move and Release let the left
 * button pause and drag it.
 */
#include "CreditsScroller.h"

namespace tarnix {

const std::vector<std::string>& CreditsLines() {
    static const std::vector<std::string> lines = {
        "-=-=-=-=- coders -=-=-=-=-",
        "",
        "Created by the Tarnix Patcher team",
        "",
        "",
        "-=-=-=-=- translations -=-=-=-=-",
        "",
        "French - the Tarnix translators",
        "German - the Tarnix translators",
        "Italiano - the Tarnix translators",
        "Maltese - the Tarnix translators",
        "Polish - the Tarnix translators",
        "Spanish - the Tarnix translators",
        "",
        "",
        "-=-=-=-=- extras -=-=-=-=-",
        "",
        "Press Ctrl+L to change language",
    };
    return lines;
}

std::string CreditsText() {
    const std::vector<std::string>& lines = CreditsLines();
    std::string text;
    // A break goes before every line but the first, so the text has no trailing break and the
    // empty lines become blank rows.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

void TCreditsScroller::SetSizes(int viewHeight, int textHeight) {
    viewHeight_ = viewHeight;
    textHeight_ = textHeight;
}

void TCreditsScroller::Restart() {
    // Integer halving: a view of 87 pixels starts the text at 43.
    top_ = viewHeight_ / 2;
    running_ = true;
}

void TCreditsScroller::Tick() {
    if (!running_)
        return;
    --top_;
    // Gone at the top, or dragged below the view: back in from the bottom edge.
    if (top_ < -textHeight_ || top_ > viewHeight_)
        top_ = viewHeight_;
}

void TCreditsScroller::Press(bool leftOnly, int y) {
    if (leftOnly)
        running_ = false;
    grip_ = y;
}

void TCreditsScroller::Move(bool leftOnly, int y) {
    if (leftOnly)
        top_ += y - grip_;
}

void TCreditsScroller::Release() {
    // Any release resumes scrolling, even one after a press that did not stop it.
    running_ = true;
    grip_ = 0;
}

} // namespace tarnix
