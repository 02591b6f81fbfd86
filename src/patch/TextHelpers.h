#pragma once
// Small text helpers for the readers of outside text: the NINJA text body,
// the settings file, the language file and the update list. Letter case is
// folded in ASCII only, whatever the locale says, since these texts are
// keywords and hexadecimal digits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// The value of one hexadecimal digit (either case), or -1.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string text) {
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

// Equal when ASCII letters are compared without regard to case.
constexpr bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

constexpr bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Blanks, control characters (codes 0 to 31) and DEL.
constexpr bool IsBlankOrControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= 0x20 || code == 0x7F;
}

// `text` fit to stand quoted in a message: bytes outside printable ASCII
// (control characters, DEL, and bytes of 0x80 and above, which may not be
// text at all) are shown as \xHH, so that patch bytes never reach the
// user's terminal or message box raw.
inline std::string PrintableText(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code < 0x7F) {
            shown += c;
            continue;
        }
        shown += "\\x";
        shown += kDigits[code >> 4];
        shown += kDigits[code & 0x0F];
    }
    return shown;
}

// `text` without the leading and trailing characters that `strip` accepts.
template <class TStrip> constexpr std::string_view TrimIf(std::string_view text, TStrip strip) {
    while (!text.empty() && strip(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && strip(text.back()))
        text.remove_suffix(1);
    return text;
}

// `text` without leading and trailing blanks and tabs.
constexpr std::string_view Trim(std::string_view text) {
    return TrimIf(text, IsBlankOrTab);
}

// The lines of a text one at a time, as a string list takes them: a line
// ends at LF, CR or CR LF, and a line break at the very end starts no
// further line. The lines point into the text, which must outlive them.
class TLineReader {
public:
    explicit constexpr TLineReader(std::string_view text) : text_(text) {}

    constexpr std::optional<std::string_view> Next() {
        if (pos_ >= text_.size())
            return std::nullopt;
        const std::size_t end = text_.find_first_of("\r\n", pos_);
        const std::string_view line = text_.substr(pos_, end - pos_);
        if (end == std::string_view::npos)
            pos_ = text_.size();
        else if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
            pos_ = end + 2;
        else
            pos_ = end + 1;
        return line;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// All lines of `text`, split as TLineReader splits them.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    TLineReader reader(text);
    while (const std::optional<std::string_view> line = reader.Next())
        lines.push_back(*line);
    return lines;
}

} // namespace tarnix
