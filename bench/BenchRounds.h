#pragma once
// Measuring a group of cases in rounds: one warm-up round that also checks
// each case's result, then rounds in which every case runs once in turn, so
// that a ratio compares two runs made moments apart.

#include <functional>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace tarnix::bench {

struct TCase {
    std::string What;
    // Untimed, before every run (restoring a target, storing a setting).
    std::function<void()> Prepare;
    std::function<TSample()> Run;
    // Untimed, after the warm-up run: false stops the suite, since a figure
    // of an operation that went wrong means nothing.
    std::function<bool()> Check;
};

class TRounds {
public:
    TRounds(std::vector<TCase> cases, int runs);

    int Runs() const { return RunCount; }
    bool Has(const std::string& what) const;
    double MedianSeconds(const std::string& what) const;
    long PeakKiB(const std::string& what) const;
    // The median over the rounds of what's time over reference's time.
    double MedianRatio(const std::string& what, const std::string& reference) const;

private:
    const std::vector<TSample>& SamplesOf(const std::string& what) const;

    std::vector<TCase> Cases;
    std::vector<std::vector<TSample>> Samples;
    int RunCount;
};

} // namespace tarnix::bench
