/*
 * Implements the per-test temporary folder and the whole-file helpers that tests use to prepare
 * inputs and inspect outputs. TTempDir picks a random, unused name under the system temporary
 * directory when it is built and removes the whole tree when it is destroyed, so each object owns
 * one fresh folder for its lifetime. ReadFile and WriteFile move files as raw bytes in binary mode
 * and throw std::runtime_error when the stream fails. Write, FileNames and InFolder build on the
 * folder path for tests.
 */
#include "TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tarnix::test {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash with another run
    // just tries a new random number, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("tarnix-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TTempDir::~TTempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails; the folder is
    // then left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TTempDir::Write(const std::string& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    WriteFile(file, bytes);
    return file;
}

std::string ReadFile(const fs::path& name) {
    // Opening at the end lets tellg give the file size, which sizes the buffer for a single read.
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read " + name.string());
    // One read of the whole file: a character at a time is slow in the
    // sanitizer build, and some tests read files of megabytes.
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    // Back to the start before reading; without this the read would begin at the end and fail.
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + name.string());
    return bytes;
}

void WriteFile(const fs::path& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + name.string());
}

bool CanWrite(const fs::path& name) {
    return ::access(name.c_str(), W_OK) == 0;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting makes the list comparable with an
    // expected one.
    std::sort(names.begin(), names.end());
    return names;
}

std::string InFolder(std::string text, const fs::path& folder) {
    for (std::size_t at; (at = text.find('$')) != std::string::npos;)
        text.replace(at, 1, folder.string());
    return text;
}

// Each pair of hexadecimal digits makes one byte: "4f" gives 4 * 16 + 15 = 79. A last unpaired
// digit is dropped, and std::stoi throws std::invalid_argument on a character that is not a
// hexadecimal digit.
std::string Hex(std::string_view text) {
    std::string bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ')
            continue;
        const int digit = std::stoi(std::string(1, c), nullptr, 16);
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return bytes;
}

} // namespace tarnix::test
