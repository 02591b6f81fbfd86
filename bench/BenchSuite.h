#pragma once
// The suite's measurements: at each size, the apply, create, NINJA and
// xdelta3 groups on one generated pair of files; and the digests on files of
// their own. Every figure becomes a row of the result table.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchTable.h"

namespace tarnix::bench {

struct TScale {
    std::uint64_t Size = 0;
    // Changed stretches of the many-stretch pair, records of the patches.
    std::uint64_t Stretches = 0;
    int Runs = 0;
};

class TSuite {
public:
    // `tarnix` is the program, `helper` the suite's tarnix_bench_op,
    // `console` the console-only build of the program (tarnix_console); the
    // files go into `folder`, which is emptied at the end of each size.
    TSuite(std::string tarnix, std::string helper, std::string console,
           std::filesystem::path folder);

    void MeasureScale(const TScale& scale);
    void MeasureDigests(std::uint64_t size, int runs);

    const std::vector<TRow>& Rows() const { return Table; }

private:
    std::string File(const std::string& name) const { return (Folder / name).string(); }
    void StoreFormat(int format) const;
    void RestoreTarget() const;

    // `what` names the case (the format's create row when empty); `program`
    // is the program measured (tarnix when empty).
    TCase CreateCase(int format, const std::string& patched, const std::string& prefix,
                     const std::string& what = "", const std::string& program = "") const;
    // Applies the patch made from the many-stretch pair, or from the
    // few-stretch one, with `program` (tarnix when empty) as case `what` (the
    // format's apply row when empty).
    TCase ApplyCase(int format, bool manyStretches, const std::string& program = "",
                    const std::string& what = "") const;
    TCase HelperCase(const std::string& what, std::vector<std::string> arguments,
                     std::string* details) const;

    void MeasureCreate(const TScale& scale, bool manyStretches);
    void MeasureApply(const TScale& scale);
    // The creates' time with many stretches against few, and their peak per
    // item beyond its data, from rounds that measured both; `items` made of
    // `dataBytes` bytes of data in all.
    void AddItemCostRows(const TRounds& rounds, std::uint64_t items, std::uint64_t dataBytes);

    // A row for `what` as measured in `rounds`; a reference row when
    // `reference` is empty.
    void AddRow(int group, const std::string& groupName, const TRounds& rounds,
                const std::string& what, const std::string& reference, std::string notes,
                double aim = 0, bool flatPeak = false);
    // A row for a measurement that the format can't make at this size.
    void AddUnavailable(int group, const std::string& groupName, const std::string& what,
                        const std::string& reference, std::string notes, double aim = 0);

    std::string Tarnix;
    std::string Helper;
    std::string Console;
    std::filesystem::path Folder;
    std::uint64_t Size = 0;
    bool IpsFits = false;
    std::string Items;
    std::vector<TRow> Table;
};

} // namespace tarnix::bench
