#include "Options.h"

#include <exception>

#include "Operations.h"

namespace tarnix {

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

// Each step reads one value into the options; a failed read raises and so
// stops the block where it failed.
void ReadOptionsInOrder(TSettingsStore& settings, TOptions& options) {
    settings.WriteString(kRoot, kSettingsKey, kHandCursorValue, kHandCursorName);
    options.HandCursor = settings.ReadString(kRoot, kSettingsKey, kHandCursorValue);
    options.Rle = settings.ReadBool(kRoot, kSettingsKey, kRleValue);
    options.Backup = settings.ReadBool(kRoot, kSettingsKey, kBackupValue);
    options.Log = settings.ReadBool(kRoot, kSettingsKey, kLogValue);
    options.FormatIndex = settings.ReadInteger(kRoot, kSettingsKey, kFormatValue);
}

} // namespace

TOptions LoadOptions(TSettingsStore& settings) {
    TOptions options;
    try {
        ReadOptionsInOrder(settings, options);
    } catch (const std::exception&) {
        // A missing or mistyped value ends the block; the rest keep their defaults.
    }
    if (!IsCreateFormat(options.FormatIndex))
        options.FormatIndex = 0;
    return options;
}

void SaveOptions(TSettingsStore& settings, const TOptions& options) {
    settings.WriteBool(kRoot, kSettingsKey, kRleValue, options.Rle);
    settings.WriteBool(kRoot, kSettingsKey, kBackupValue, options.Backup);
    settings.WriteBool(kRoot, kSettingsKey, kLogValue, options.Log);
    settings.WriteInteger(kRoot, kSettingsKey, kFormatValue, options.FormatIndex);
}

int StoredFormatIndex(TSettingsStore& settings) {
    try {
        const int index = settings.ReadInteger(kRoot, kSettingsKey, kFormatValue);
        return IsCreateFormat(index) ? index : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace tarnix
