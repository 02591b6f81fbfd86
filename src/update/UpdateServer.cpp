/*
 * Reads the update server's base address from the machine-wide settings, falling back to the build
 * default, and strips its trailing slashes.
 */
#include "UpdateServer.h"

#include <exception>

#include "Options.h"
#include "SettingsStore.h"

namespace tarnix {

namespace {

std::string WithoutTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

} // namespace

std::string UpdateServerAddress(TSettingsStore& settings, const std::string& buildDefault) {
    constexpr TRootKey kRoot = TRootKey::LocalMachine;
    try {
        const auto kind = settings.KindOf(kRoot, kSettingsKey, kUpdateServerValue);
        if (!kind)
            return WithoutTrailingSlashes(buildDefault);
        if (*kind != TValueKind::String)
            return {};
        return WithoutTrailingSlashes(settings.ReadString(kRoot, kSettingsKey, kUpdateServerValue));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace tarnix
