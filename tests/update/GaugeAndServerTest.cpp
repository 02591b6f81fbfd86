// The gauge's bounds and the update server setting.

#include <gtest/gtest.h>

#include <QWidget>

#include "Gauge.h"
#include "Options.h"
#include "RegistryFile.h"
#include "TempDir.h"
#include "UpdateServer.h"

namespace tarnix::test {

// One gauge scenario: a maximum, the amounts added one after another, and the progress and whole
// percent the gauge must report afterwards.
struct TGaugeCase {
    const char* Name;
    std::int32_t MaxValue;
    std::vector<std::int64_t> Added;
    std::int64_t Progress;
    int Percent;
};

// Prints only the case name, so a failing parameter is shown by its name.
void PrintTo(const TGaugeCase& c, std::ostream* out) {
    *out << c.Name;
}

class TGaugeBounds : public testing::TestWithParam<TGaugeCase> {};

TEST_P(TGaugeBounds, KeepsProgressBetweenZeroAndMaximum) {
    QWidget owner;
    TGauge gauge(&owner);
    gauge.SetMaxValue(GetParam().MaxValue);
    for (const std::int64_t amount : GetParam().Added)
        gauge.AddProgress(amount);
    // A negative maximum must read back as zero, as std::max(-5, 0) gives.
    EXPECT_EQ(gauge.MaxValue(), std::max(GetParam().MaxValue, 0));
    EXPECT_EQ(gauge.Progress(), GetParam().Progress);
    EXPECT_EQ(gauge.PercentDone(), GetParam().Percent);
}

// In "Partly" 50 and 49 add up to 99 of 200, whose 49.5 % is expected as 49, so the percent drops
// its fraction; "LargestSize" adds 0x7FFFFFFF twice, a sum beyond std::int32_t, and expects the
// progress held at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, TGaugeBounds,
    testing::Values(TGaugeCase{"Partly", 200, {50, 49}, 99, 49},
                    TGaugeCase{"Capped", 100, {60, 60}, 100, 100},
                    TGaugeCase{"OnePieceBeyond", 10, {1000000}, 10, 100},
                    TGaugeCase{"NegativeMaximumIsZero", -5, {10}, 0, 0},
                    TGaugeCase{"ZeroMaximum", 0, {3}, 0, 0},
                    TGaugeCase{
                        "LargestSize", 0x7FFFFFFF, {0x7FFFFFFF, 0x7FFFFFFF}, 0x7FFFFFFF, 100}),
    [](const testing::TestParamInfo<TGaugeCase>& c) { return std::string(c.param.Name); });

// With progress set to 0, lowering the maximum leaves it at 0; after 80 is added under a maximum
// of 100, lowering the maximum to 30 must pull the progress down to 30.
TEST(TGaugeReset, ALowerMaximumPullsTheProgressDown) {
    QWidget owner;
    TGauge gauge(&owner);
    gauge.AddProgress(80);
    gauge.SetProgress(0);
    gauge.SetMaxValue(30);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetMaxValue(100);
    gauge.AddProgress(80);
    gauge.SetMaxValue(30);
    EXPECT_EQ(gauge.Progress(), 30);
}

// Stored is the string written to the store, StoredAsInteger writes the integer 1 under the same
// value instead, BuildDefault is passed to UpdateServerAddress and Address is its expected result.
struct TServerCase {
    const char* Name;
    std::optional<std::string> Stored; // nothing: no value
    bool StoredAsInteger;
    const char* BuildDefault;
    const char* Address;
};

void PrintTo(const TServerCase& c, std::ostream* out) {
    *out << c.Name;
}

class TUpdateServerSetting : public testing::TestWithParam<TServerCase> {};

TEST_P(TUpdateServerSetting, IsTheStoredAddressOrTheBuildsDefault) {
    TTempDir dir;
    TRegistryFile store(dir / "registry.reg");
    const TServerCase& c = GetParam();
    if (c.StoredAsInteger)
        store.WriteInteger(TRootKey::LocalMachine, kSettingsKey, kUpdateServerValue, 1);
    else if (c.Stored)
        store.WriteString(TRootKey::LocalMachine, kSettingsKey, kUpdateServerValue, *c.Stored);
    EXPECT_EQ(UpdateServerAddress(store, c.BuildDefault), c.Address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TUpdateServerSetting,
    testing::Values(TServerCase{"MissingGivesDefault", std::nullopt, false, "http://a.example/",
                                "http://a.example"},
                    TServerCase{"MissingWithoutDefault", std::nullopt, false, "", ""},
                    TServerCase{"StoredWins", "http://b.example:8080/updates//", false,
                                "http://a.example", "http://b.example:8080/updates"},
                    TServerCase{"EmptyTurnsItOff", "", false, "http://a.example", ""},
                    TServerCase{"OtherTypeTurnsItOff", std::nullopt, true, "http://a.example", ""}),
    [](const testing::TestParamInfo<TServerCase>& c) { return std::string(c.param.Name); });

} // namespace tarnix::test
