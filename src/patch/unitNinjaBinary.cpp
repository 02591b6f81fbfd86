// Layout of a binary NINJA body (numbers unsigned, most significant byte
// first):
//
//   00                           mode byte; no other mode exists
//   crc32(4) md5(16) sha1(20)    digests of the unpatched file
//   records, one per item:
//     n(1) offset(n)             n from 0 to 255; an empty field is 0
//     m(1) size(m)
//     data(size)
//   03 45 4F 46                  end marker
//
// The end marker reads like the start of a record: the list ends at the first
// offset field whose value is 0x454F46, whatever its length byte, so no item
// can start there. The writer gives each number the fewest bytes that hold it.
// Bytes after the end marker are ignored.

#include "ByteReader.h"
#include "ByteSink.h"
#include "NinjaBody.h"

namespace tarnix {

namespace {

constexpr std::string_view kEndMarker = "\x03"
                                        "EOF";

std::uint32_t ReadNumberField(TByteReader& reader) {
    const std::uint8_t length = reader.Byte();
    return BytesToInt(reader.Take(length), false);
}

void AppendNumberField(TByteSink& body, std::uint32_t value) {
    const unsigned length = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFF ? 3 : 4;
    body.Append(static_cast<char>(length));
    body.AppendNumber(value, length, false);
}

} // namespace

void ParseNinjaBinary(std::string_view body, TNinjaContent& content) {
    TByteReader reader(body);
    if (reader.Byte() != 0)
        RaisePatchMessage(9);
    const std::string_view crc32 = reader.Take(4);
    const std::string_view md5 = reader.Take(16);
    const std::string_view sha1 = reader.Take(20);
    content.Digests = StoredDigests(BytesToHex(crc32), BytesToHex(md5), BytesToHex(sha1));
    TItemArena arena;
    for (;;) {
        const std::uint32_t offset = ReadNumberField(reader);
        if (offset == kEofOffset)
            break;
        const std::uint32_t size = ReadNumberField(reader);
        AddNinjaItem(content.Items, {offset, size, arena.Copy(reader.Take(size)), false});
    }
}

TBytes BuildNinjaBinary(const TNinja& patch) {
    TByteSink body;
    body.Append('\0');
    body.Append(HexToBytes(patch.Crc32));
    body.Append(HexToBytes(patch.Md5));
    body.Append(HexToBytes(patch.Sha1));
    for (const TPatchItem& item : patch.Items) {
        AppendNumberField(body, item.Offset);
        AppendNumberField(body, item.Size);
        body.Append(item.Data);
    }
    body.Append(kEndMarker);
    return body.Take();
}

} // namespace tarnix
