// The suite's rows: a measured figure with its ratio to the reference, or a
// measurement that a format can't make at the size.

#include "BenchSuite.h"

namespace tarnix::bench {

void TSuite::AddRow(int group, const std::string& groupName, const TRounds& rounds,
                    const std::string& what, const std::string& reference, std::string notes,
                    double aim, bool flatPeak) {
    TRow row;
    row.Group = group;
    row.SizeBytes = Size;
    row.GroupName = groupName;
    row.What = what;
    row.Runs = rounds.Runs();
    row.Seconds = rounds.MedianSeconds(what);
    if (!reference.empty()) {
        row.Ratio = rounds.MedianRatio(what, reference);
        row.Reference = reference;
    }
    row.Aim = aim;
    row.FlatPeak = flatPeak;
    row.PeakKiB = rounds.PeakKiB(what);
    row.Notes = std::move(notes);
    Table.push_back(std::move(row));
}

void TSuite::AddUnavailable(int group, const std::string& groupName, const std::string& what,
                            const std::string& reference, std::string notes, double aim) {
    TRow row;
    row.Group = group;
    row.SizeBytes = Size;
    row.GroupName = groupName;
    row.What = what;
    row.Reference = reference;
    row.Aim = aim;
    row.Notes = std::move(notes);
    Table.push_back(std::move(row));
}

} // namespace tarnix::bench
