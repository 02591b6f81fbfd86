/*
 * Turns the suite's rows into one Markdown table on standard output. PrintTable sorts a copy of
 * the rows by group and then size, turns each row into ten text cells through Cells, widens each
 * column to its widest cell, and prints the header, a rule and the body through PrintLine. The aim
 * cell compares a row's peak with the first row of the same group and measurement that has a peak,
 * which after the sort is the one at the smallest size. SizeName, BytesText and CountText give the
 * size and count wordings the rest of the suite uses.
 */
#include "BenchTable.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarnix::bench {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// snprintf cuts the text at 63 characters, which is ample for one formatted number.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Fewer decimals as the value grows: 0.00345 s gives "3.45", 0.0456 s gives "45.6" and 0.25 s
// gives "250".
std::string Milliseconds(double seconds) {
    const double ms = seconds * 1000;
    return Format(ms < 10 ? "%.2f" : ms < 100 ? "%.1f" : "%.0f", ms);
}

// A peak counts as flat when it is within this much of the smallest size's.
constexpr long kFlatSlackKiB = 1024;

std::string Verdict(bool met) {
    return met ? " met" : " **missed**";
}

// A ratio aim replaces the label text rather than adding to it. With Aim 1.5 and Ratio 1.2 the
// cell reads "<= 1.5x met", and a row with an Aim but no Ratio shows the bound without a verdict.
std::string AimText(const TRow& row, const std::vector<TRow>& rows) {
    std::string aim = row.AimLabel;
    if (row.AimMet)
        aim += Verdict(*row.AimMet);
    if (row.Aim > 0) {
        aim = "<= " + Format("%g", row.Aim) + "x";
        if (row.Ratio)
            aim += Verdict(*row.Ratio <= row.Aim);
    }
    if (row.FlatPeak && row.PeakKiB) {
        // The search always finds a row, at worst this one, since this row has a peak and matches
        // its own group and measurement.
        const auto base = std::find_if(rows.begin(), rows.end(), [&](const TRow& r) {
            return r.Group == row.Group && r.What == row.What && r.PeakKiB;
        });
        aim += std::string(aim.empty() ? "" : "; ") + "flat peak" +
               Verdict(*row.PeakKiB <= *base->PeakKiB + kFlatSlackKiB);
    }
    return aim;
}

constexpr std::size_t kColumns = 10;
using TCells = std::array<std::string, kColumns>;

TCells Cells(const TRow& row, const std::vector<TRow>& rows) {
    // A row that is timed but has no ratio is the one the others are divided by, so it shows 1 and
    // an empty "vs".
    const bool reference = row.Seconds && !row.Ratio;
    return {row.GroupName,
            SizeName(row.SizeBytes),
            row.What,
            row.Runs > 0 ? std::to_string(row.Runs) : "",
            row.Seconds          ? Milliseconds(*row.Seconds)
            : row.Figure.empty() ? "n/a"
                                 : "",
            reference             ? "1 (ref.)"
            : row.Ratio           ? Format("%.2fx", *row.Ratio)
            : !row.Figure.empty() ? row.Figure
                                  : "n/a",
            reference ? "" : row.Reference,
            AimText(row, rows),
            row.PeakKiB ? Format("%.1f", static_cast<double>(*row.PeakKiB) / 1024) : "",
            row.Notes};
}

void PrintLine(const TCells& cells, const std::array<std::size_t, kColumns>& widths) {
    std::string line = "|";
    for (std::size_t i = 0; i < kColumns; ++i) {
        std::string cell = cells[i];
        // Pads the cell to the column width but never cuts a longer cell.
        cell.resize(std::max(widths[i], cell.size()), ' ');
        line += " " + cell + " |";
    }
    std::puts(line.c_str());
}

} // namespace

std::string SizeName(std::uint64_t bytes) {
    // Zero bytes also lands here, as "0 MiB".
    if (bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    // 16,777,215 bytes is one byte short of 16 MiB, so it reads "16 MiB - 1".
    if ((bytes + 1) % kMiB == 0)
        return std::to_string((bytes + 1) / kMiB) + " MiB - 1";
    return CountText(bytes) + " B";
}

std::string BytesText(std::uint64_t bytes) {
    if (bytes < kMiB)
        return Format("%.1f KiB", static_cast<double>(bytes) / 1024);
    return Format("%.1f MiB", static_cast<double>(bytes) / static_cast<double>(kMiB));
}

std::string CountText(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Commas go in from the right so the earlier positions stay valid: "1250" gets one at index 1,
    // giving "1,250".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

void PrintTable(std::vector<TRow> rows) {
    // The sort is stable, so rows with the same group and size keep the order they were added in.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& x, const TRow& y) {
        return x.Group != y.Group ? x.Group < y.Group : x.SizeBytes < y.SizeBytes;
    });
    const TCells head = {"Benchmark", "Size", "Measurement", "Runs",         "Median ms",
                         "Ratio",     "vs",   "Aim",         "Peak RSS MiB", "Notes"};
    std::vector<TCells> body;
    std::array<std::size_t, kColumns> widths{};
    for (std::size_t i = 0; i < kColumns; ++i)
        widths[i] = head[i].size();
    for (const TRow& row : rows) {
        // Cells receives the sorted rows, so the flat-peak lookup finds the smallest size first.
        body.push_back(Cells(row, rows));
        for (std::size_t i = 0; i < kColumns; ++i)
            widths[i] = std::max(widths[i], body.back()[i].size());
    }
    PrintLine(head, widths);
    TCells rule;
    for (std::size_t i = 0; i < kColumns; ++i)
        rule[i] = std::string(widths[i], '-');
    // Numbers read best aligned right.
    for (std::size_t i : {3u, 4u, 5u, 8u})
        rule[i].back() = ':';
    PrintLine(rule, widths);
    for (const TCells& cells : body)
        PrintLine(cells, widths);
}

} // namespace tarnix::bench
