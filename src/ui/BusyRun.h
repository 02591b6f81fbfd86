#pragma once
// An operation started from the window runs under the busy cursor; the
// cursor is back before any box shows its outcome.

#include <functional>

#include "Reporter.h"

namespace tarnix {

// Runs `operation` through RunOperation with `reporter`; returns its status.
int RunWithBusyCursor(TReporter& reporter, const std::function<void(TReporter&)>& operation);

} // namespace tarnix
