#pragma once
// The update window as the window program's companion: made only when an
// update server is set.

#include <string>

#include "WindowProgram.h"

namespace tarnix {

// Makes the update window when the "UpdateServer" setting (or, without one,
// `buildDefault`) names a server; the window then starts its check by itself.
TCompanionFactory UpdateCompanion(const std::string& buildDefault);

} // namespace tarnix
