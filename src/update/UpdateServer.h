#pragma once
// Where the update service asks: the server's base address, a setting.

#include <string>

namespace tarnix {

class TSettingsStore;

// A string value under SOFTWARE\Tarnix.
inline constexpr const char* kUpdateServerValue = "UpdateServer";

// The update server's base address ("http://host[:port][/folder]") without
// trailing "/": the "UpdateServer" setting when it is there (an empty one
// turns the update service off), `buildDefault` when it is missing. A value
// of another type, or a store that can't be read, also turns the service off.
// Empty: no check and no update window.
std::string UpdateServerAddress(TSettingsStore& settings, const std::string& buildDefault);

} // namespace tarnix
