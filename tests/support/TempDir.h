#pragma once
// A fresh folder per test, removed afterwards, with small file helpers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes `bytes` to `name` inside the folder and returns its path.
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& name);
void WriteFile(const std::filesystem::path& name, std::string_view bytes);
// Whether this process may write to `name` (root may write to any file).
bool CanWrite(const std::filesystem::path& name);
// The names in `folder`, sorted: to see that no temporary file was left.
std::vector<std::string> FileNames(const std::filesystem::path& folder);
// `text` with every "$" replaced by `folder`, for tables of paths.
std::string InFolder(std::string text, const std::filesystem::path& folder);
// Bytes from a text of hexadecimal pairs, blanks allowed: "50 41 54".
std::string Hex(std::string_view text);

} // namespace tarnix::test
