// The text form of the registry: the layout of a registry export, so that a
// person can read and edit the file.
//
//   Windows Registry Editor Version 5.00    first line
//   (blank line)                            before every key
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Tarnix]    a key: root name, then the path
//   @="text"                                the key's default value
//   "Name"="text"                           string, UTF-8; \\ \" \n \r \0
//                                           stand for \ " LF CR NUL
//   "Name"=dword:0000002a                   integer, 8 lower-case hex digits
//   "Name"=hex:8f,c2,f5                     bytes, lower-case hex pairs; a
//     ,\ + line end + two blanks            long list goes on in the next line
//   ; text                                  comment (read, never written)
//
// Written: HKEY_LOCAL_MACHINE, then HKEY_CLASSES_ROOT, each depth first with
// subkeys sorted by name (ignoring letter case), values in the order they
// were first written; a key's line appears when it has values or no subkeys,
// since a key with subkeys exists through them. LF line ends, no BOM.
// Read: LF, CR LF or CR, a UTF-8 BOM, blank and comment lines, any letter case in
// root names and "dword:"/"hex:", 1 to 8 digits after "dword:". A line that
// is not understood is passed over; the values after a key line that is not
// understood (another root, a "[-...]" deletion) are passed over with it.
// Refused as a whole, as no settings file: a text whose first line that is
// not blank is not the first line above (binary data, another kind of file);
// a text with a NUL byte (the writer escapes NUL; a file zeroed by a crash);
// a key line of more than kMaxKeyDepth levels below the root; more than
// kMaxKeys keys.

#include "RegistryTree.h"

#include <optional>

#include "TextHelpers.h"

namespace tarnix {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Binary lines are wrapped as the registry editor wraps them, within 80 columns.
constexpr std::size_t kLineWidth = 80;

bool StartsWithName(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}


// --- reading ---

// A quoted text at the start of `text`, which is advanced past its closing
// quote. A backslash before anything but a known escape stays as written, so
// that a hand-typed "C:\Games" keeps its backslash.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (c != '\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case '\\':
        case '"':
            result += next;
            break;
        case 'n':
            result += '\n';
            break;
        case 'r':
            result += '\r';
            break;
        case '0':
            result += '\0';
            break;
        default:
            result += '\\';
            result += next;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ParseDword(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        number = number << 4 | static_cast<std::uint32_t>(digit);
    }
    return number;
}

std::optional<std::string> ParseHexList(std::string_view list) {
    std::string bytes;
    while (!Trim(list).empty()) {
        const auto comma = list.find(',');
        const std::string_view pair = Trim(list.substr(0, comma));
        if (pair.empty() || pair.size() > 2)
            return std::nullopt;
        int byte = 0;
        for (const char c : pair) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return std::nullopt;
            byte = byte * 16 + digit;
        }
        bytes += static_cast<char>(byte);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return bytes;
}

// The value of a line `@=data` or `"name"=data`.
std::optional<TRegistryValue> ParseValueLine(std::string_view line) {
    TRegistryValue value;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        auto name = TakeQuoted(line);
        if (!name)
            return std::nullopt;
        value.Name = std::move(*name);
    }
    line = Trim(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    std::string_view data = Trim(line.substr(1));
    if (auto text = TakeQuoted(data)) {
        if (!Trim(data).empty())
            return std::nullopt;
        value.Bytes = std::move(*text);
    } else if (StartsWithName(data, "dword:")) {
        const auto number = ParseDword(Trim(data.substr(6)));
        if (!number)
            return std::nullopt;
        value.Kind = TValueKind::Integer;
        value.Number = *number;
    } else if (StartsWithName(data, "hex:")) {
        auto bytes = ParseHexList(data.substr(4));
        if (!bytes)
            return std::nullopt;
        value.Kind = TValueKind::Binary;
        value.Bytes = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> LinesWithoutBom(std::string_view text) {
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());
    return SplitLines(text);
}

// Whether the first line that is not blank is the header, as in every
// registry export. A text of blank lines holds an empty registry.
bool OpensWithHeader(const std::vector<std::string_view>& lines) {
    for (const std::string_view line : lines) {
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty())
            return trimmed == kHeader;
    }
    return true;
}

// The root that a key line's path starts with, if it is one of the two.
std::optional<TRootKey> RootOfLine(const std::vector<std::string>& path) {
    for (const TRootKey root : {TRootKey::LocalMachine, TRootKey::ClassesRoot})
        if (!path.empty() && SameName(path.front(), RootKeyName(root)))
            return root;
    return std::nullopt;
}

// --- writing ---

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

void AppendHexList(std::string& out, std::string_view bytes, std::size_t column) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++column;
            // Room for this pair, its comma and a closing backslash.
            if (column + 4 > kLineWidth) {
                out += "\\\n  ";
                column = 2;
            }
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
        column += 2;
    }
}

void AppendValue(std::string& out, const TRegistryValue& value) {
    const std::size_t lineStart = out.size();
    if (value.Name.empty())
        out += '@';
    else
        AppendQuoted(out, value.Name);
    out += '=';
    switch (value.Kind) {
    case TValueKind::String:
        AppendQuoted(out, value.Bytes);
        break;
    case TValueKind::Integer:
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(value.Number >> shift) & 0x0F];
        break;
    case TValueKind::Binary:
        out += "hex:";
        AppendHexList(out, value.Bytes, out.size() - lineStart);
        break;
    }
    out += '\n';
}

} // namespace

std::optional<TRegistryTree> TRegistryTree::Parse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string_view> lines = LinesWithoutBom(text);
    if (!OpensWithHeader(lines))
        return std::nullopt;
    TRegistryTree tree;
    // Keys are added only at key lines, where `current` is set anew, so it
    // never points to a key that has moved since.
    TRegistryKey* current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';' || line == kHeader)
            continue;
        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']')
                continue;
            const std::vector<std::string> path = SplitKeyPath(line.substr(1, line.size() - 2));
            if (path.size() > kMaxKeyDepth + 1)
                return std::nullopt;
            if (const auto root = RootOfLine(path)) {
                current = tree.Make(*root, std::vector<std::string>(path.begin() + 1, path.end()));
                if (current == nullptr)
                    return std::nullopt;
            }
            continue;
        }
        std::string joined(line);
        while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[++i]);
        }
        if (current == nullptr || joined.empty() ||
            (joined.front() != '@' && joined.front() != '"'))
            continue;
        if (auto value = ParseValueLine(joined))
            current->SetValue(std::move(*value));
    }
    return tree;
}

std::string TRegistryTree::Serialize() const {
    std::string out(kHeader);
    out += '\n';
    VisitKeys([&out](const TRegistryKey& key, std::string_view path, bool isRoot) {
        if (key.Values().empty() && (isRoot || key.HasSubKeys()))
            return;
        out += "\n[";
        out += path;
        out += "]\n";
        for (const TRegistryValue& value : key.Values())
            AppendValue(out, value);
    });
    return out;
}

} // namespace tarnix
