#pragma once
// INI files read as the desktop system's private-profile functions read them:
// "[name]" opens a section, "key=value" gives a value, names match without
// regard to letter case. The language pack is such a file.
//
// Reading rules:
// - A section line is a line whose first non-blank character is "["; the
//   name runs to the next "]" (or the line's end), blanks around it dropped.
// - A value line holds "="; the key is what stands before it, the value
//   what follows, both without blanks and tabs at either end. A value
//   enclosed in a pair of single or of double quotation marks loses them.
//   Lines before the first section and lines without "=" give nothing; a
//   line starting with ";" is a comment.
// - The first of several equal keys in a section counts, and so does the
//   first of several sections of one name.
// - A value is cut to kMaxIniValue characters (bytes of UTF-8).
// - The text is UTF-8 when it is valid UTF-8 (a BOM is dropped), otherwise
//   Windows-1252, and is given out as UTF-8.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

inline constexpr std::size_t kMaxIniValue = 2047;
// The section names are gathered, each followed by a zero byte, in a buffer
// of this size; names that do not fit whole are not seen.
inline constexpr std::size_t kIniSectionNamesBuffer = 16384;

// The file's text as UTF-8 (see above).
std::string IniTextAsUtf8(std::string_view bytes);

// The section names of `text`, in file order.
std::vector<std::string> IniSectionNames(std::string_view text);

// The value of `key` in `section`, or `fallback` when either is missing.
std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view fallback);

// An INI file on disk, read afresh on every lookup so that a file replaced
// meanwhile is used by the next one. A file that is missing, not a regular
// file, too large or unreadable reads as an empty file.
class TIniFile {
public:
    explicit TIniFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& FileName() const { return file_; }
    std::vector<std::string> SectionNames() const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

private:
    std::string Text() const;

    std::filesystem::path file_;
};

} // namespace tarnix
