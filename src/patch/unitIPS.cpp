// Layout of an IPS file (numbers big-endian):
//
//   "PATCH"                               header, 5 bytes
//   records, each one of:
//     offset(3) count(2) data(count)       plain record, count 1..65535
//     offset(3) 00 00 repeat(2) byte(1)    run record
//   "EOF"                                 terminator, 3 bytes
//
// A record can't start at offset 0x454F46: its offset bytes read as "EOF".
// Bytes after the terminator are ignored.

#include "unitIPS.h"

#include "ByteReader.h"
#include "ByteSink.h"
#include "Comparison.h"
#include "ItemList.h"

namespace tarnix {

namespace {

constexpr std::string_view kHeader = "PATCH";
constexpr std::string_view kTerminator = "EOF";
// The record offset field is 3 bytes, so 16777215 is the largest offset it can carry.
constexpr std::uint32_t kMaxOffset = 0xFFFFFF;
// The count and repeat fields are 2 bytes each, so a record covers at most 65535 bytes.
constexpr std::uint32_t kMaxCount = 0xFFFF;

[[noreturn]] void RefuseItem(const TItemView& item, const std::string& why) {
    throw TPatchError("The patch item at offset " + std::to_string(item.Offset) +
                      " cannot be written as IPS: " + why);
}

void CheckItem(const TItemView& item) {
    if (item.Offset > kMaxOffset)
        RefuseItem(item, "IPS offsets end at 16777215");
    // Parse stops at the first 3-byte tag equal to "EOF", so a record here would end the patch
    // early when read back.
    if (item.Offset == kEofOffset)
        RefuseItem(item, "a record starting there would read as the end of the patch");
    if (item.Size > kMaxCount)
        RefuseItem(item, "a record holds at most 65535 bytes");
    if (item.Rle && item.Data.size() != 1)
        RefuseItem(item, "a run record repeats exactly one byte");
    // A plain record needs a count of at least 1, because a count of 0 marks a run record on
    // reading.
    if (!item.Rle && (item.Size == 0 || item.Data.size() != item.Size))
        RefuseItem(item, "its data does not match its size");
}

void CheckItems(const std::vector<TPatchItem>& items) {
    // Each item becomes exactly one record, so the item count is the record count.
    CheckRecordsToWrite(items.size(), "an IPS");
    for (const TPatchItem& item : items)
        CheckItem(item);
}

// One checked item (CheckItem) as a record: the offset, a 0 before the
// count of a run, and the size, most significant byte first.
void AppendRecord(TByteSink& out, const TItemView& item) {
    // For a run, Size is the repeat count, so high and low fill the repeat field instead of the
    // count field.
    const auto high = static_cast<std::uint8_t>(item.Size >> 8);
    const auto low = static_cast<std::uint8_t>(item.Size);
    // Take a run of 300 bytes at 0x001234: the head is 00 12 34 00 00 01 2C, all 7 bytes are used,
    // and one data byte follows. A plain 3-byte record uses only 00 12 34 00 03, so its last two
    // head bytes go unused.
    const TByteSink::THead head = {static_cast<std::uint8_t>(item.Offset >> 16),
                                   static_cast<std::uint8_t>(item.Offset >> 8),
                                   static_cast<std::uint8_t>(item.Offset),
                                   item.Rle ? std::uint8_t{0} : high,
                                   item.Rle ? std::uint8_t{0} : low,
                                   high,
                                   low};
    out.AppendRecord(head, item.Rle ? 7 : 5, item.Data);
}

void WritePatch(const std::vector<TPatchItem>& items, TByteSink& out) {
    out.Append(kHeader);
    for (const TPatchItem& item : items)
        AppendRecord(out, item);
    out.Append(kTerminator);
}

// The records before the terminator (one more when the file ends inside a
// record), counted for making room; Parse checks them.
std::size_t CountRecords(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t at = kHeader.size();
    // A record needs 5 bytes (offset and count) before its count can be read, so a shorter tail
    // ends the count.
    while (at + 5 <= bytes.size() && bytes.substr(at, 3) != kTerminator) {
        const std::size_t n = static_cast<std::uint8_t>(bytes[at + 3]) << 8 |
                              static_cast<std::uint8_t>(bytes[at + 4]);
        // With a count of 0, the 3 bytes skipped are the run's 2-byte repeat field and its one
        // byte; otherwise the count's data bytes are skipped.
        at += 5 + (n != 0 ? n : 3);
        ++count;
    }
    return count;
}

} // namespace

TIps TIps::Parse(std::string_view bytes, const TSharedBytes* shared) {
    TByteReader reader(bytes);
    if (!reader.StartsWith(kHeader))
        reader.Fail();
    reader.Skip(kHeader.size());
    TIps ips;
    // The count only sizes the reservation, so an overcount from a truncated last record does no
    // harm.
    ReserveItems(ips.Items, CountRecords(bytes));
    TItemArena arena(shared);
    for (;;) {
        const std::string_view tag = reader.Take(3);
        if (tag == kTerminator)
            break;
        // The limit is checked before each item is added, so the first record over it raises.
        CheckRoomForItem(ips.Items.size(), "an IPS");
        TPatchItem item;
        item.Offset = BytesToInt(tag, false);
        const std::uint32_t count = reader.Number(2, false);
        // A count of 0 means a run record, whose real length follows in the repeat field.
        if (count != 0) {
            item.Size = count;
            item.Data = arena.Copy(reader.Take(count));
        } else {
            item.Rle = true;
            item.Size = reader.Number(2, false);
            item.Data = arena.Copy(reader.Take(1));
        }
        ips.Items.push_back(std::move(item));
    }
    return ips;
}

TBytes TIps::Serialize() const {
    // Every item is checked before any byte is produced, so a refused item yields no output at
    // all.
    CheckItems(Items);
    TByteSink out;
    WritePatch(Items, out);
    return out.Take();
}

void TIps::LoadFromFile(const std::filesystem::path& name) {
    // The parsed patch is assigned only after Parse returns, so a parse that raises leaves Items
    // unchanged.
    const TSharedBytes bytes = ReadPatchFile(name, kHeader);
    *this = Parse(bytes.View(), &bytes);
}

void TIps::SaveComparison(const std::filesystem::path& unpatched,
                          const std::filesystem::path& patched, const std::filesystem::path& output,
                          bool rle, const TProgress& progress) {
    tarnix::SaveComparison(unpatched, patched, output, rle, progress,
                           {"an IPS", [](TByteSink& out) { out.Append(kHeader); },
                            [](TByteSink& out) { out.Append(kTerminator); },
                            [](TByteSink& out, const TItemView& item) -> std::uint64_t {
                                // Items come one at a time from the comparison, so each is checked
                                // just before its record is written. The 1 returned counts that
                                // single record toward the limit.
                                CheckItem(item);
                                AppendRecord(out, item);
                                return 1;
                            }});
}

void TIps::SaveToFile(const std::filesystem::path& name) const {
    // This checks before WriteWholeFile runs, so no file is created for a patch the format cannot
    // carry.
    CheckItems(Items);
    WriteWholeFile(
        name,
        [this](TFileStream& file) {
            TByteSink out(file);
            WritePatch(Items, out);
            out.Finish();
        },
        kPatchFileSync);
}

} // namespace tarnix
