#pragma once
// Starting the programs being measured and reading back their time and peak
// memory. The driver stays small on purpose: a child inherits its parent's
// peak resident size through fork and exec, so every peak reported here is at
// least the driver's own (see PeakFloor).

#include <cstdint>
#include <string>
#include <vector>

namespace tarnix::bench {

struct TSample {
    double Seconds = 0;
    long PeakKiB = 0;
};

struct TCommand {
    std::vector<std::string> Argv;
    // Where the child's standard output goes.
    std::string Stdout = "/dev/null";
    // Exit statuses that count as success ("cmp -l" ends with 1 when the
    // files differ).
    std::vector<int> OkStatus = {0};
};

double Now();

// Runs `command` (no shell), waits for it and returns its wall time and its
// peak resident size from wait4. A failed start or an unexpected status
// throws with the command line.
TSample RunProcess(const TCommand& command);

// Runs one of the suite's own helper programs, which times its operation
// itself and prints the seconds first on its output; the rest of that line
// goes to `details`. The peak is the helper's whole, set-up included.
TSample RunHelper(const std::vector<std::string>& argv, const std::string& outputFile,
                  std::string* details = nullptr);

// The peak that a child doing nothing reports: the floor under every peak.
long PeakFloorKiB();

// True when the two files have the same bytes ("cmp -s").
bool SameContent(const std::string& a, const std::string& b);

} // namespace tarnix::bench
