// Layout of a NINJA file:
//
//   "NINJA"          magic, 5 bytes, upper case
//   version(1)       written as "1"; any value is read
//   encoding(2)      "B " binary, "BZ" binary zlib, "T\n" text, "TZ" text zlib
//   body             the rest of the file
//
// On reading, the first encoding character picks the body's kind ("B" or
// "T"; any other means a patch with nothing in it) and a second character "Z"
// means the rest of the file is one zlib stream whose content is the body.
// The bodies are described in unitNinjaBinary.cpp and unitNinjaText.cpp.

#include "unitNinja.h"

#include "ByteReader.h"
#include "NinjaBody.h"
#include "ZlibBody.h"

namespace tarnix {

namespace {

constexpr std::string_view kMagic = "NINJA";
constexpr std::size_t kCrc32Digits = 8;
constexpr std::size_t kMd5Digits = 32;
constexpr std::size_t kSha1Digits = 40;

TNinjaLimits limits;

std::string CutTo(std::string text, std::size_t capacity) {
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

std::string EncodingOf(TNinjaEncoding encoding) {
    switch (encoding) {
    case TNinjaEncoding::Binary:
        return "B ";
    case TNinjaEncoding::BinaryZlib:
        return "BZ";
    case TNinjaEncoding::Text:
        return "T\n";
    case TNinjaEncoding::TextZlib:
        return "TZ";
    }
    throw TPatchError("There is no NINJA encoding " + std::to_string(static_cast<int>(encoding)));
}

std::uint64_t EndOf(std::uint32_t offset, std::uint32_t size) {
    return std::uint64_t{offset} + size;
}

[[noreturn]] void RefuseItem(const TPatchItem& item, const std::string& encoding,
                             const std::string& why) {
    throw TPatchError("The patch item at offset " + std::to_string(item.Offset) +
                      " cannot be written as " + encoding + " NINJA: " + why);
}

void CheckItem(const TPatchItem& item, bool binary) {
    const std::string encoding = binary ? "binary" : "text";
    if (item.Data.size() != item.Size)
        RefuseItem(item, encoding, "its data does not match its size");
    if (EndOf(item.Offset, item.Size) > kMaxFileSize + 1)
        RefuseItem(item, encoding, "it reaches past 4 GiB");
    if (binary && item.Offset == kEofOffset)
        RefuseItem(item, encoding, "a record starting there would read as the end of the patch");
    if (!binary && item.Data.empty())
        RefuseItem(item, encoding, "an item line needs at least one data byte");
}

bool IsHexDigits(const std::string& text) {
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

void CheckDigest(const char* what, const std::string& digest, std::size_t digits) {
    if (digest.size() != digits || !IsHexDigits(digest))
        throw TPatchError("The patch cannot be saved as NINJA: its " + std::string(what) + " \"" +
                          PrintableText(digest) + "\" is not " + std::to_string(digits) +
                          " hexadecimal digits");
}

void CheckPatch(const TNinja& patch, bool binary) {
    CheckDigest("CRC-32", patch.Crc32, kCrc32Digits);
    CheckDigest("MD5", patch.Md5, kMd5Digits);
    CheckDigest("SHA-1", patch.Sha1, kSha1Digits);
    if (patch.Items.size() > limits.MaxItems)
        throw TPatchError("The patch has " + std::to_string(patch.Items.size()) +
                          " items; a NINJA patch holds at most " + std::to_string(limits.MaxItems));
    for (const TPatchItem& item : patch.Items)
        CheckItem(item, binary);
}

// A stored digest vouches for a file when it equals the file's digest and is
// not one of the placeholders that stand for "no digest".
bool Vouches(const std::string& stored, const std::string& actual,
             std::initializer_list<std::string_view> placeholders) {
    if (stored != actual)
        return false;
    for (const std::string_view placeholder : placeholders)
        if (stored == placeholder)
            return false;
    return true;
}

// The file's bytes as they were read, before they are taken into a TNinja.
TNinjaContent ParseContent(std::string_view bytes) {
    TByteReader reader(bytes);
    if (!reader.StartsWith(kMagic))
        reader.Fail();
    reader.Skip(kMagic.size());
    TNinjaContent content;
    content.Version = reader.TakeUpTo(1);
    content.Encoding = reader.TakeUpTo(2);
    const char kind = content.Encoding.empty() ? '\0' : content.Encoding[0];
    const bool compressed = content.Encoding.size() == 2 && content.Encoding[1] == 'Z';
    const std::string_view rest = bytes.substr(reader.Position());
    // The stream is decoded whatever the kind, so that a damaged one is
    // reported even where the body would not be read.
    const std::string inflated = compressed ? InflateBody(rest, limits.MaxBody) : std::string();
    if (kind == 'B')
        ParseNinjaBinary(compressed ? std::string_view(inflated) : rest, content);
    else if (kind == 'T')
        ParseNinjaText(compressed ? std::string_view(inflated) : bytes, !compressed, content);
    return content;
}

// Takes what a file says into `patch`; the digests only when it names any.
void Adopt(TNinja& patch, TNinjaContent&& content) {
    patch.Version = CutTo(std::move(content.Version), 1);
    patch.Encoding = CutTo(std::move(content.Encoding), 2);
    if (content.Digests) {
        patch.Mode = 0;
        patch.SetDigests(*content.Digests);
    }
    patch.Items = std::move(content.Items);
}

} // namespace

const TNinjaLimits& NinjaLimits() {
    return limits;
}

TNinjaLimits SetNinjaLimits(const TNinjaLimits& replacement) {
    const TNinjaLimits replaced = limits;
    limits = replacement;
    return replaced;
}

void AddNinjaItem(std::vector<TPatchItem>& items, TPatchItem item) {
    if (items.size() >= limits.MaxItems)
        throw TPatchError("The patch file holds more than " + std::to_string(limits.MaxItems) +
                          " items, more than a NINJA patch may have");
    if (EndOf(item.Offset, item.Size) > kMaxFileSize + 1)
        throw TPatchError("The patch file is damaged: its item at offset " +
                          std::to_string(item.Offset) + " reaches past 4 GiB");
    items.push_back(std::move(item));
}

TFileDigests StoredDigests(std::string crc32, std::string md5, std::string sha1) {
    return {CutTo(AsciiLowerCase(std::move(crc32)), kCrc32Digits),
            CutTo(AsciiLowerCase(std::move(md5)), kMd5Digits),
            CutTo(AsciiLowerCase(std::move(sha1)), kSha1Digits)};
}

TNinja TNinja::Parse(std::string_view bytes) {
    TNinja patch;
    Adopt(patch, ParseContent(bytes));
    return patch;
}

TBytes TNinja::Serialize(TNinjaEncoding encodingToWrite) const {
    const std::string encoding = EncodingOf(encodingToWrite);
    const bool binary = encoding[0] == 'B';
    const bool compressed = encoding[1] == 'Z';
    CheckPatch(*this, binary);
    const TBytes body = binary ? BuildNinjaBinary(*this) : BuildNinjaText(*this);
    if (compressed && body.size() > limits.MaxBody)
        throw TPatchError("The patch is too large for a compressed NINJA file");
    TBytes bytes = std::string(kMagic) + "1" + encoding;
    bytes += compressed ? DeflateBody(body) : body;
    return bytes;
}

void TNinja::LoadFromFile(const std::filesystem::path& name) {
    Adopt(*this, ParseContent(ReadPatchFile(name, kMagic).View()));
}

void TNinja::SaveToFile(const std::filesystem::path& name, TNinjaEncoding encoding) const {
    WriteWholeFile(name, Serialize(encoding), kPatchFileSync);
}

bool TNinja::SetDigests(const TFileDigests& digests) {
    Crc32 = CutTo(digests.Crc32, kCrc32Digits);
    Md5 = CutTo(digests.Md5, kMd5Digits);
    Sha1 = CutTo(digests.Sha1, kSha1Digits);
    return true;
}

void TNinja::ApplyTo(const std::filesystem::path& target, const std::filesystem::path& logName,
                     const TProgress& progress) {
    const TFileDigests actual = GetFileDigests(target, progress);
    Crc32 = AsciiLowerCase(Crc32);
    Md5 = AsciiLowerCase(Md5);
    Sha1 = AsciiLowerCase(Sha1);
    // Short zero texts mark a digest the patch's maker left out. An MD5 of
    // sixteen zeros or a SHA-1 of twenty can't equal a real digest anyway;
    // the CRC-32 placeholders can, and still never count.
    const bool vouched = Vouches(Crc32, actual.Crc32, {"00000000", "7fffffff"}) ||
                         Vouches(Md5, actual.Md5, {"0000000000000000"}) ||
                         Vouches(Sha1, actual.Sha1, {"00000000000000000000"});
    if (!vouched)
        RaisePatchMessage(10);
    TPatch::ApplyTo(target, logName, progress);
}

} // namespace tarnix
