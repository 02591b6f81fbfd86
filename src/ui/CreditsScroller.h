#pragma once
// The credits' movement inside their view: a tick moves the text up by one
// pixel and brings it back in from the bottom edge once it has left the
// view; the left button alone stops it and drags it.

#include <string>
#include <vector>

namespace tarnix {

// The credits, line by line.
const std::vector<std::string>& CreditsLines();
// The lines joined by line breaks, as the credits label shows them.
std::string CreditsText();

inline constexpr int kCreditsTickMilliseconds = 25;

class TCreditsScroller {
public:
    // The view's height and the text's (which keeps the height of all its lines).
    void SetSizes(int viewHeight, int textHeight);

    // The tab was opened: the text starts from the middle of the view.
    void Restart();
    // The tab was left.
    void Stop() { running_ = false; }
    void Tick();

    // `leftOnly`: the left button is down and no other button or modifier.
    // `y` is the pointer's position within the text.
    void Press(bool leftOnly, int y);
    void Move(bool leftOnly, int y);
    void Release();

    int Top() const { return top_; }
    bool Running() const { return running_; }

private:
    int viewHeight_ = 0;
    int textHeight_ = 0;
    int top_ = 0;
    int grip_ = 0;
    bool running_ = false;
};

} // namespace tarnix
