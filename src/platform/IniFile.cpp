/*
 * Turns INI bytes into UTF-8 text and answers section and value lookups over that text.
 * IniTextAsUtf8 drops a BOM and keeps valid UTF-8 as it is, decoding anything else as
 * Windows-1252. IniSectionNames and IniValue then walk the text line by line with TLineReader,
 * using SectionOf to tell section lines apart. TIniFile reads its file afresh for each call and
 * passes it through the same path.
 */
#include "IniFile.h"

#include <optional>

#include "RegistryFileIo.h"
#include "TextHelpers.h"

namespace tarnix {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The characters that Windows-1252 puts at 0x80 to 0x9F, as Unicode code
// points; the five codes it leaves free map to themselves.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only one- to three-byte forms are produced, and every caller here passes a code below 0x10000.
// E.g. 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Length of the UTF-8 sequence at `at`, or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    // Leads 0x80 to 0xC1 are continuation bytes or would start an overlong two-byte form, so they
    // give 0; a sequence running past the text's end also gives 0.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Second-byte limits: after E0, below A0 is overlong; after ED, from A0 up encodes a
    // surrogate; after F0, below 90 is overlong; after F4, from 90 up passes U+10FFFF.
    if ((first == 0xE0 && byte(1) < 0xA0) || (first == 0xED && byte(1) >= 0xA0) ||
        (first == 0xF0 && byte(1) < 0x90) || (first == 0xF4 && byte(1) >= 0x90))
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes below 0x80 and from 0xA0 up are the same code points, so only 0x80 to 0x9F go
        // through the table.
        AppendUtf8(out, code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : code);
    }
    return out;
}

// Quotes are removed only when both ends hold the same mark; a lone quote or a mixed pair stays.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The name of a section line, or nothing for another line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

} // namespace

std::string IniTextAsUtf8(std::string_view bytes) {
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::vector<std::string> IniSectionNames(std::string_view text) {
    std::vector<std::string> names;
    // Each name costs its length plus one; e.g. "Main" adds 5. The first name that would overrun
    // the buffer ends the scan, so later, shorter names are not listed either.
    std::size_t used = 1; // the buffer's closing zero byte
    TLineReader reader(text);
    while (const std::optional<std::string_view> line = reader.Next()) {
        const std::optional<std::string_view> name = SectionOf(*line);
        if (!name)
            continue;
        used += name->size() + 1;
        if (used > kIniSectionNamesBuffer)
            break;
        names.emplace_back(*name);
    }
    return names;
}

std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view fallback) {
    // Only the first section of the name counts: lines are taken while the
    // section being read is that one.
    std::optional<std::string_view> found;
    std::optional<std::string_view> current;
    TLineReader reader(text);
    while (!found) {
        const std::optional<std::string_view> line = reader.Next();
        if (!line)
            break;
        if (const std::optional<std::string_view> name = SectionOf(*line)) {
            // Reaching the next header while inside the wanted section ends the search, so a later
            // section of the same name is never read.
            if (current && SameTextIgnoringCase(*current, section))
                break;
            current = name;
            continue;
        }
        // Lines before any section, lines of other sections and comment lines are skipped.
        if (!current || !SameTextIgnoringCase(*current, section) || Trim(*line).starts_with(';'))
            continue;
        // Only the first "=" splits, so a value may itself hold "=".
        const std::size_t equals = line->find('=');
        if (equals != std::string_view::npos &&
            SameTextIgnoringCase(Trim(line->substr(0, equals)), key))
            found = Unquoted(Trim(line->substr(equals + 1)));
    }
    if (!found)
        return std::string(fallback);
    // The cut counts bytes; e.g. a 3000-byte value keeps its first 2047.
    return std::string(found->substr(0, kMaxIniValue));
}

std::string TIniFile::Text() const {
    TFileContent content = ReadSettingsFile(file_);
    // Any state other than Text reads as empty, so lookups give their fallbacks and no section
    // names are listed.
    return content.State == TFileState::Text ? IniTextAsUtf8(content.Text) : std::string();
}

std::vector<std::string> TIniFile::SectionNames() const {
    return IniSectionNames(Text());
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
    return IniValue(Text(), section, key, fallback);
}

} // namespace tarnix
