/*
 * Parses the server's INI-style update list into entries and filters them against the installed
 * versions. ReadSections splits the text into trimmed sections of key/value views that point into
 * the input, so the received text must outlive them until ListedUpdateOf copies the values into
 * strings. Version and Size go through strict number readers that refuse any trailing text. Two
 * helpers check a download's file name and form its local name.
 */
#include "UpdateList.h"

#include <charconv>
#include <limits>

#include "TextHelpers.h"

namespace tarnix {

namespace {

struct TKeyValue {
    std::string_view Key;
    std::string_view Value;
};

struct TSection {
    std::string_view Name;
    std::vector<TKeyValue> Values;
};

std::string_view TrimListText(std::string_view text) {
    return TrimIf(text, IsBlankOrControl);
}

bool IsSectionLine(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Lines before the first section and lines without "=" are dropped. Each key line belongs to the
// last opened section, so a repeated section name starts a new entry instead of merging with the
// earlier one.
std::vector<TSection> ReadSections(std::string_view text) {
    std::vector<TSection> sections;
    TLineReader reader(text);
    while (const std::optional<std::string_view> raw = reader.Next()) {
        const std::string_view line = TrimListText(*raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (IsSectionLine(line)) {
            // Example: "[ tarnix ]" gives the name "tarnix"; "[]" also passes IsSectionLine and
            // gives an empty name.
            sections.push_back({TrimListText(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        // Only the first "=" splits, so "URL=a=b" gives key "URL" and value "a=b".
        const std::size_t equals = line.find('=');
        if (sections.empty() || equals == std::string_view::npos)
            continue;
        sections.back().Values.push_back(
            {TrimListText(line.substr(0, equals)), TrimListText(line.substr(equals + 1))});
    }
    return sections;
}

// Gives the first section whose name matches without regard to case, so a repeated section reuses
// the values of its first occurrence.
const TSection& FirstOfName(const std::vector<TSection>& sections, std::string_view name) {
    for (const TSection& section : sections)
        if (SameTextIgnoringCase(section.Name, name))
            return section;
    return sections.front(); // not reached: the section itself has the name
}

std::optional<std::string_view> ValueOf(const TSection& section, std::string_view key) {
    for (const TKeyValue& value : section.Values)
        if (SameTextIgnoringCase(value.Key, key))
            return value.Value;
    return std::nullopt;
}

// With "," as separator, Name=Tarnix and Version=2,5 give the item text "Tarnix 2,5" and the
// version 2.5. A Version that doesn't read, such as "2.5", still shows as written but counts as 0.
TListedUpdate ListedUpdateOf(std::string_view name, const TSection& values, char separator) {
    const std::optional<std::string_view> title = ValueOf(values, "Name");
    const std::optional<std::string_view> url = ValueOf(values, "URL");
    const std::optional<std::string_view> version = ValueOf(values, "Version");
    const std::optional<std::string_view> size = ValueOf(values, "Size");
    TListedUpdate listed;
    listed.Update.Section = std::string(name);
    listed.Update.Name = title ? std::string(*title) : kMissingValue;
    listed.Update.URL = url ? std::string(*url) : kMissingValue;
    listed.Update.Version = version ? ReadListDecimal(*version, separator).value_or(0) : 0;
    listed.Update.Size = size ? ReadListSize(*size).value_or(0) : 0;
    listed.ItemText = listed.Update.Name + " " + (version ? std::string(*version) : kMissingValue);
    return listed;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// Whether `text` is [sign] digits [separator digits] [e [sign] digits], with
// at least one digit before the exponent.
bool IsDecimalText(std::string_view text, char separator) {
    // Example with ",": "-1,5e3" has one integer digit, one fraction digit and exponent digits, so
    // it passes; ",5" passes as well, since fraction digits count.
    std::size_t pos = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t intEnd = SkipDigits(text, pos);
    std::size_t digits = intEnd - pos;
    pos = intEnd;
    if (pos < text.size() && text[pos] == separator) {
        const std::size_t fracEnd = SkipDigits(text, pos + 1);
        digits += fracEnd - pos - 1;
        pos = fracEnd;
    }
    // A lone sign or separator has no digits, so "+" or "," is refused here.
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        const std::size_t expEnd = SkipDigits(text, pos);
        // An "e" without digits after it, as in "2e" or "2e+", refuses the whole text.
        if (expEnd == pos)
            return false;
        pos = expEnd;
    }
    return pos == text.size();
}

} // namespace

std::optional<double> ReadListDecimal(std::string_view text, char decimalSeparator) {
    text = TrimListText(text);
    if (!IsDecimalText(text, decimalSeparator))
        return std::nullopt;
    // from_chars takes no leading "+" and expects "." as the point, so "+1,25" with "," becomes
    // "1.25" and reads as 1.25.
    std::string plain(text.starts_with('+') ? text.substr(1) : text);
    for (char& c : plain)
        if (c == decimalSeparator)
            c = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Also fails when the value lies outside the range of a double.
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

// The sign comes before the hex prefix: "-$10" reads -16 and "0x7FFFFFFF" reads 2147483647, while
// "$80000000" is refused as above 32 signed bits.
std::optional<std::int32_t> ReadListSize(std::string_view text) {
    text = TrimListText(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t magnitude = 0;
    // A second sign after the prefix, as in "--5" or "$-5", would otherwise be read by from_chars
    // itself, so it is refused. Digit parts longer than 16 characters are refused outright.
    if (text.empty() || text.size() > 16 || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The range check is made on the signed 64-bit value, so "-2147483648" is accepted and
    // "2147483648" is not.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::vector<TListedUpdate> ParseUpdateList(std::string_view received, char decimalSeparator) {
    // Everything from the first zero byte on is ignored.
    received = received.substr(0, received.find('\0'));
    const std::vector<TSection> sections = ReadSections(received);
    std::vector<TListedUpdate> list;
    // Gives one entry per section, duplicates included.
    list.reserve(sections.size());
    for (const TSection& section : sections)
        list.push_back(
            ListedUpdateOf(section.Name, FirstOfName(sections, section.Name), decimalSeparator));
    return list;
}

// A version of 0, from a missing record or an unreadable Version, is never offered. An equal
// version is not offered either; only a strictly greater one is.
std::vector<TListedUpdate> NewerThanInstalled(
    const std::vector<TListedUpdate>& list,
    const std::function<std::optional<double>(const std::string& section)>& installed) {
    std::vector<TListedUpdate> newer;
    for (const TListedUpdate& entry : list)
        if (installed(entry.Update.Section).value_or(0) < entry.Update.Version)
            newer.push_back(entry);
    return newer;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.find_first_of("/\\") != std::string_view::npos)
        return false;
    // A drive ("c:") or a stream name ("file:stream") on hosts that have them.
    return name.find(':') == std::string_view::npos;
}

// The section is compared with case, unlike the list's own matching, so a section "Tarnix" gets no
// "upd-" prefix.
std::string DownloadNameOf(const TUpdate& update) {
    if (update.Section == kProgramSection || update.Section == kWindowModuleSection)
        return "upd-" + update.URL;
    return update.URL;
}

} // namespace tarnix
