#pragma once
// The suite's one result table, printed in Markdown once every figure is in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnix::bench {

struct TRow {
    // Rows are printed by group, then by size, then in the order they came.
    int Group = 0;
    std::uint64_t SizeBytes = 0;
    std::string GroupName;
    std::string What;
    int Runs = 0;
    // Empty for a measurement that cannot be made at this size ("n/a").
    std::optional<double> Seconds;
    // Median of the per-round ratios; empty for a reference row.
    std::optional<double> Ratio;
    std::string Reference;
    // A figure that is not a time ratio ("31.5 B/item"), shown in the ratio
    // column of a row without a ratio.
    std::string Figure;
    // The target ratio, if the issue set one; 0 for none.
    double Aim = 0;
    // An aim that is not a ratio, as text, with whether the figure meets it.
    std::string AimLabel;
    std::optional<bool> AimMet;
    // Whether the peak should stay as it is at the smallest size of the group.
    bool FlatPeak = false;
    std::optional<long> PeakKiB;
    std::string Notes;
};

// "1 MiB", "16 MiB - 1", "200 MiB", or the bytes when the size has no such name.
std::string SizeName(std::uint64_t bytes);
// "12.3 KiB" / "4.5 MiB" for a file size in notes.
std::string BytesText(std::uint64_t bytes);
// "1,250": thousands apart.
std::string CountText(std::uint64_t count);

void PrintTable(std::vector<TRow> rows);

} // namespace tarnix::bench
