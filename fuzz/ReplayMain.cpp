// Runs a fuzz target over files instead of under libFuzzer: each argument is
// a file or a folder of files. Used by ctest to replay the seed corpora and
// the inputs that once found a fault. Inputs named after "--refused" must be
// refused by the reader: each of them once found a fault.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzVerdict.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Replays one file; false when it had to be refused and wasn't.
bool Replay(const std::filesystem::path& file, bool mustRefuse) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    tarnix::fuzz::LastInputRefused() = false;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (mustRefuse && !tarnix::fuzz::LastInputRefused()) {
        std::fprintf(stderr, "accepted, but must be refused: %s\n", file.c_str());
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                files.push_back(entry.path());
    } else if (std::filesystem::exists(path)) {
        files.push_back(path);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    bool mustRefuse = false;
    bool allRefused = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--refused") == 0) {
            mustRefuse = true;
            continue;
        }
        for (const std::filesystem::path& file : FilesOf(argv[i])) {
            allRefused = Replay(file, mustRefuse) && allRefused;
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 && allRefused ? 0 : 1;
}
