// Layout of a text NINJA body, one line each:
//
//   raw <crc32> <md5> <sha1>     digest line; "raw" in any letter case
//   <offset> <data>              one item line per item, both lower-case
//                                hexadecimal, the data two digits a byte
//   # anything                   comment, skipped when reading
//
// Lines end in LF when written; LF, CR and CR LF are read. The text ends at
// its first zero byte. Fields are split as SplitText splits them at blanks.
// The plain encoding is read as text from the file's start, so its header
// ("NINJA1T" and the header's line feed) is the first line, skipped. A line
// of other than two fields is an empty item: offset 0, size 0, no data.

#include <charconv>
#include <iterator>

#include "ByteSink.h"
#include "NinjaBody.h"

namespace tarnix {

namespace {

// The next line that is not a comment.
std::optional<std::string_view> NextBodyLine(TLineReader& lines) {
    std::optional<std::string_view> line;
    do
        line = lines.Next();
    while (line && line->starts_with('#'));
    return line;
}

[[noreturn]] void RaiseListIndex(std::size_t index) {
    throw TPatchError("List index out of bounds (" + std::to_string(index) + ")");
}

TFileDigests ParseDigestLine(std::string_view line) {
    const std::vector<std::string> fields = SplitText(line, ' ');
    if (fields.empty())
        RaiseListIndex(0);
    if (AsciiLowerCase(fields[0]) != "raw")
        RaisePatchMessage(9);
    if (fields.size() < 4)
        RaiseListIndex(fields.size());
    return StoredDigests(fields[1], fields[2], fields[3]);
}

// Hexadecimal digits only, at most eight of them after any leading zeros.
std::uint32_t ParseOffset(const std::string& field) {
    std::uint64_t value = 0;
    for (const char c : field) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            RaiseConvertError("$" + field);
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFF)
            RaiseConvertError("$" + field);
    }
    if (field.empty())
        RaiseConvertError("$");
    return static_cast<std::uint32_t>(value);
}

TPatchItem ParseItemLine(std::string_view line, TItemArena& arena) {
    const std::vector<std::string> fields = SplitText(line, ' ');
    if (fields.size() != 2)
        return {};
    TPatchItem item;
    item.Offset = ParseOffset(fields[0]);
    item.Data = arena.Copy(HexToBytes(fields[1]));
    item.Size = static_cast<std::uint32_t>(item.Data.size());
    return item;
}

// The offset in lower-case hexadecimal without leading zeros ("0" for 0).
void AppendOffset(TByteSink& body, std::uint32_t offset) {
    char digits[8];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), offset, 16).ptr;
    body.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The bytes as lower-case hexadecimal, two digits a byte.
void AppendHex(TByteSink& body, std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    char pair[2];
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        pair[0] = kDigits[byte >> 4];
        pair[1] = kDigits[byte & 0x0F];
        body.Append(std::string_view(pair, 2));
    }
}

} // namespace

void ParseNinjaText(std::string_view text, bool skipHeader, TNinjaContent& content) {
    TLineReader lines(text.substr(0, text.find('\0')));
    if (skipHeader)
        lines.Next();
    const std::optional<std::string_view> digestLine = NextBodyLine(lines);
    if (!digestLine)
        return;
    content.Digests = ParseDigestLine(*digestLine);
    TItemArena arena;
    while (const std::optional<std::string_view> line = NextBodyLine(lines))
        AddNinjaItem(content.Items, ParseItemLine(*line, arena));
}

TBytes BuildNinjaText(const TNinja& patch) {
    TByteSink body;
    body.Append("raw " + AsciiLowerCase(patch.Crc32) + " " + AsciiLowerCase(patch.Md5) + " " +
                AsciiLowerCase(patch.Sha1) + "\n");
    for (const TPatchItem& item : patch.Items) {
        AppendOffset(body, item.Offset);
        body.Append(' ');
        AppendHex(body, item.Data);
        body.Append('\n');
    }
    return body.Take();
}

} // namespace tarnix
