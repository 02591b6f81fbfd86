// Window modules for the loader's tests: built with the version given by
// the build, their main returns 40 plus the request instead of a window.

#include <cstdint>

#include "WindowEntry.h"

extern "C" __attribute__((visibility("default"))) const char*
tarnix_window_version(std::uint32_t* interfaceNumber) {
    *interfaceNumber = TARNIX_FAKE_INTERFACE;
    return TARNIX_FAKE_VERSION;
}

extern "C" __attribute__((visibility("default"))) int
tarnix_window_main(const tarnix::TWindowStart* start) {
    return 40 + start->Request;
}
