#pragma once
// An operation started from the window runs under the busy cursor; work
// that passes half a second shows a small modal progress window over the
// main window. Both are gone before any box shows the outcome. There is no
// cancel: a cancelled apply would leave a half-patched file.

#include <functional>

#include "ConsoleProgress.h"
#include "Reporter.h"

class QWidget;

namespace tarnix {

using TWindowOperation = std::function<void(TReporter&, const TProgress&)>;

// Runs `operation` through RunOperation with `reporter`; returns its status.
// `clock` (seconds) is replaceable in tests.
int RunWithBusyCursor(TReporter& reporter, QWidget* owner, const TWindowOperation& operation,
                      const std::function<double()>& clock = SteadySeconds);

} // namespace tarnix
