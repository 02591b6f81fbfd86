#pragma once
// What the process was started with: a terminal, a desktop display.

namespace tarnix {

// Whether the file descriptor `fd` is a terminal.
bool IsTerminal(int fd);

// Whether a desktop display can be reached: DISPLAY (X11) or WAYLAND_DISPLAY
// is set and not empty.
bool HasDisplay();

} // namespace tarnix
