#include "BenchRounds.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace tarnix::bench {

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

TRounds::TRounds(std::vector<TCase> cases, int runs)
    : Cases(std::move(cases)), Samples(Cases.size()), RunCount(runs) {
    for (int round = -1; round < runs; ++round) {
        for (std::size_t i = 0; i < Cases.size(); ++i) {
            const TCase& c = Cases[i];
            if (c.Prepare)
                c.Prepare();
            // Every run starts with nothing left to write back: otherwise a
            // run waits behind the writes of the runs before it (the copies
            // of a 256 MiB target, the files just made), and its time says
            // more about them than about itself.
            ::sync();
            const TSample sample = c.Run();
            if (round < 0) {
                if (c.Check && !c.Check())
                    throw std::runtime_error("wrong result from " + c.What);
            } else {
                Samples[i].push_back(sample);
            }
        }
    }
}

bool TRounds::Has(const std::string& what) const {
    return std::any_of(Cases.begin(), Cases.end(), [&](const TCase& c) { return c.What == what; });
}

const std::vector<TSample>& TRounds::SamplesOf(const std::string& what) const {
    for (std::size_t i = 0; i < Cases.size(); ++i)
        if (Cases[i].What == what)
            return Samples[i];
    throw std::logic_error("no case " + what);
}

double TRounds::MedianSeconds(const std::string& what) const {
    std::vector<double> seconds;
    for (const TSample& s : SamplesOf(what))
        seconds.push_back(s.Seconds);
    return Median(seconds);
}

long TRounds::PeakKiB(const std::string& what) const {
    long peak = 0;
    for (const TSample& s : SamplesOf(what))
        peak = std::max(peak, s.PeakKiB);
    return peak;
}

double TRounds::MedianRatio(const std::string& what, const std::string& reference) const {
    const std::vector<TSample>& x = SamplesOf(what);
    const std::vector<TSample>& y = SamplesOf(reference);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < x.size(); ++i)
        ratios.push_back(x[i].Seconds / y[i].Seconds);
    return Median(ratios);
}

} // namespace tarnix::bench
