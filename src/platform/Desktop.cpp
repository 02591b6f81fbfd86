/*
 * Reports on the process's surroundings: whether a descriptor is a terminal and whether a desktop
 * display is named.
 */
#include "Desktop.h"

#include <unistd.h>

#include <cstdlib>

namespace tarnix {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool IsTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

} // namespace tarnix
