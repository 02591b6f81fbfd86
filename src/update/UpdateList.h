#pragma once
// The update list: the server's answer to the version request, INI text that
// names each component with its version, display name, file name and size.
//
// Reading rules:
// - The text ends at its first zero byte. Lines end at CR, LF or CR LF and
//   are trimmed of blanks and control characters; empty lines and lines that
//   begin with ";" are skipped.
// - "[name]" (the whole trimmed line) opens a section, its name trimmed;
//   lines before the first section are skipped.
// - Any other line is split at its first "=" into key and value, both
//   trimmed; a line without "=" gives no key.
// - Section and key names match without regard to ASCII letter case; of
//   equal keys in one section the first counts. A section that occurs again
//   is listed again, with the values of its first occurrence.
// - "Version": a decimal number written with the locale's decimal separator;
//   "Size": decimal, or hexadecimal after "$" or "0x", within 32 signed
//   bits. Either reads as 0 when missing or not such a number.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

inline constexpr const char* kProgramSection = "tarnix";
inline constexpr const char* kWindowModuleSection = "tarnix-window";
inline constexpr const char* kLanguagePackSection = "tarnix-langpack";
// The display name or version text of an entry that lacks it.
inline constexpr const char* kMissingValue = "#ERROR#";

struct TUpdate {
    std::string Section;
    std::string Name;
    std::string URL;
    double Version = 0;
    std::int32_t Size = 0;
};

struct TListedUpdate {
    TUpdate Update;
    // Name (or "#ERROR#"), a blank, and the version as the list writes it
    // (or "#ERROR#").
    std::string ItemText;
};

// The sections of `received` in list order, read by the rules above.
std::vector<TListedUpdate> ParseUpdateList(std::string_view received, char decimalSeparator);

// The entries whose offered version is above the installed one, in list
// order. `installed` gives a section's recorded version, or nullopt when none
// is recorded (which counts as 0); an error it raises ends the call.
std::vector<TListedUpdate> NewerThanInstalled(
    const std::vector<TListedUpdate>& list,
    const std::function<std::optional<double>(const std::string& section)>& installed);

// A name that stays in the current folder: not empty, not "." or "..", no
// drive ("c:"), no "/" or "\".
bool IsPlainFileName(std::string_view name);

// The local file a component is stored under: "upd-" + URL for the program
// and its window module (sections compared exactly), so that neither lands
// on a file in use; URL for everything else.
std::string DownloadNameOf(const TUpdate& update);

// Number readers of the list, exposed for their tests.
std::optional<double> ReadListDecimal(std::string_view text, char decimalSeparator);
std::optional<std::int32_t> ReadListSize(std::string_view text);

} // namespace tarnix
