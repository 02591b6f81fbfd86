// Restoring and saving the options: the guarded block that stops at the first
// missing or mistyped value.

#include <gtest/gtest.h>

#include <functional>

#include "Options.h"
#include "RegistryFile.h"
#include "TempDir.h"

namespace tarnix {
namespace {

// Every case writes its values under this root and expects LoadOptions to find them there, so
// stored and read values meet under one key.
constexpr TRootKey kRoot = TRootKey::LocalMachine;

// Store fills an empty settings file before loading; Rle, Backup, Log and FormatIndex are what
// LoadOptions must return for it.
struct TOptionsCase {
    const char* Name;
    std::function<void(TSettingsStore&)> Store;
    bool Rle, Backup, Log;
    int FormatIndex;
};

// Lets gtest show a failing case by its Name rather than by the raw bytes of the struct.
void PrintTo(const TOptionsCase& c, std::ostream* os) {
    *os << c.Name;
}

class LoadOptionsTest : public testing::TestWithParam<TOptionsCase> {};

// Each case gets a fresh registry file in its own temporary folder, so only what Store wrote is
// there when LoadOptions runs.
TEST_P(LoadOptionsTest, ReadsUpToTheFirstBadValue) {
    test::TTempDir dir;
    TRegistryFile settings(dir / "registry.reg");
    GetParam().Store(settings);
    const TOptions options = LoadOptions(settings);
    EXPECT_EQ(options.Rle, GetParam().Rle);
    EXPECT_EQ(options.Backup, GetParam().Backup);
    EXPECT_EQ(options.Log, GetParam().Log);
    EXPECT_EQ(options.FormatIndex, GetParam().FormatIndex);
    // The hand cursor's name is written and read back at every load.
    EXPECT_EQ(options.HandCursor, kHandCursorName);
    // FirstStart stores nothing and HandCursorChangedByHand stores "ARROW", yet both read the
    // standard name back here, so the load itself writes this value.
    EXPECT_EQ(settings.ReadString(kRoot, kSettingsKey, kHandCursorValue), kHandCursorName);
}

// Writes all four values as integers, in the order Rle, Backup, Log, Format, each under its own
// name.
void StoreAll(TSettingsStore& s, int rle, int backup, int log, int format) {
    s.WriteInteger(kRoot, kSettingsKey, kRleValue, rle);
    s.WriteInteger(kRoot, kSettingsKey, kBackupValue, backup);
    s.WriteInteger(kRoot, kSettingsKey, kLogValue, log);
    s.WriteInteger(kRoot, kSettingsKey, kFormatValue, format);
}

// With nothing stored, the defaults are true, true, true and 0; FormatOutOfRange reads 0, 1, 0 but
// rejects 9, and NegativeFormat rejects -1 the same way, both leaving the index at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOptionsTest,
    testing::Values(TOptionsCase{"FirstStart", [](TSettingsStore&) {}, true, true, true, 0},
                    TOptionsCase{"AllStored", [](TSettingsStore& s) { StoreAll(s, 0, 0, 0, 3); },
                                 false, false, false, 3},
                    TOptionsCase{"FormatOutOfRange",
                                 [](TSettingsStore& s) { StoreAll(s, 0, 1, 0, 9); }, false, true,
                                 false, 0},
                    TOptionsCase{"NegativeFormat",
                                 [](TSettingsStore& s) { StoreAll(s, 1, 1, 1, -1); }, true, true,
                                 true, 0},
                    TOptionsCase{"RleAsString",
                                 [](TSettingsStore& s) {
                                     // Format 1 is stored, yet the expected index is 0: the string
                                     // written next stops the load before it gets that far.
                                     StoreAll(s, 0, 0, 0, 1);
                                     // Rle becomes a string, the first value read, so the load
                                     // stops there and every field keeps its default.
                                     s.WriteString(kRoot, kSettingsKey, kRleValue, "0");
                                 },
                                 true, true, true, 0},
                    TOptionsCase{"LogMissing",
                                 [](TSettingsStore& s) {
                                     StoreAll(s, 0, 0, 0, 1);
                                     // Rle and Backup load as 0; Log is missing, so it keeps its
                                     // default true, and Format, which comes after it, stays 0
                                     // instead of the stored 1.
                                     s.DeleteValue(kRoot, kSettingsKey, kLogValue);
                                 },
                                 false, false, true, 0},
                    TOptionsCase{"HandCursorChangedByHand",
                                 [](TSettingsStore& s) {
                                     // A string in the hand-cursor value does not halt the guarded
                                     // block: the four integers written after it still load as 1,
                                     // 0, 1, 5.
                                     s.WriteString(kRoot, kSettingsKey, kHandCursorValue, "ARROW");
                                     StoreAll(s, 1, 0, 1, 5);
                                 },
                                 true, false, true, 5}));

TEST(SaveOptions, WritesWhatLoadReadsBack) {
    test::TTempDir dir;
    TRegistryFile settings(dir / "registry.reg");
    TOptions saved;
    saved.Rle = false;
    saved.Log = false;
    saved.FormatIndex = 4;
    SaveOptions(settings, saved);
    // Rle is saved with the integer kind; RleAsString shows a string there would stop the load.
    EXPECT_EQ(settings.KindOf(kRoot, kSettingsKey, kRleValue), TValueKind::Integer);
    const TOptions loaded = LoadOptions(settings);
    EXPECT_FALSE(loaded.Rle);
    // Backup was never set on `saved`, so it keeps the default of a new TOptions and reads back as
    // true.
    EXPECT_TRUE(loaded.Backup);
    EXPECT_FALSE(loaded.Log);
    EXPECT_EQ(loaded.FormatIndex, 4);
}

} // namespace
} // namespace tarnix
