// PPF run records: the comparison's runs make far smaller files. The round
// trip of every format is in FormatTableTest.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChangedFiles.h"
#include "TempDir.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// The changes hold runs of over 34000 bytes in all; as run records they cost
// a few hundred, so the file with runs must be far smaller.
TEST(PpfRuns, RunRecordsAreUsedWhenAllowed) {
    TTempDir dir;
    const std::string unpatchedBytes = test::UnpatchedSample();
    const fs::path unpatched = dir.Write("a.bin", unpatchedBytes);
    const fs::path patched = dir.Write("b.bin", test::PatchedSample(unpatchedBytes));
    TPpf withRuns;
    withRuns.Compare(unpatched, patched, true);
    TPpf withoutRuns;
    withoutRuns.Compare(unpatched, patched, false);
    EXPECT_LT(withRuns.Serialize("x").size() + 30000, withoutRuns.Serialize("x").size());
}

} // namespace
} // namespace tarnix
