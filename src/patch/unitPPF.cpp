// Layout of a PPF file (numbers little-endian):
//
//   0   "PPF"           magic, 3 bytes, upper case
//   3   version         2 digits, ignored ("10", "20", "30")
//   5   method          0 = PPF 1.0, 1 = PPF 2.0, 2 = PPF 3.0; others refused
//   6   description     50 bytes, padded with blanks
//   method 0: records from 56
//   method 1: 56 image size(4), 60 check block(1024), records from 1084
//   method 2: 56 image type(1), block-check flag(1), undo flag(1), unused(1),
//             then the check block(1024) when the flag is set;
//             records from 60, or from 1084 with the check block
//
//   records, up to the end of the file or to the FILE_ID.DIZ block:
//     methods 0, 1: offset(4) n(1) data(n)           plain record, n 1..255
//                   offset(4) 00 count(1) byte(1)    run record (our own)
//     method 2:     offset(8) n(1) data(n) undo(n)   undo only with the flag
//   "EOF"           the 3-byte trailer that our writer once wrote, read as an
//                   empty run item; readers need no trailer, so none is written
//
//   FILE_ID.DIZ block (methods 1 and 2, optional, last in the file):
//     "@BEGIN_FILE_ID.DIZ" text "@END_FILE_ID.DIZ" length of the text
//     (4 bytes for method 1, 2 bytes for method 2); known only by the end
//     marker and length field that close the file

#include "unitPPF.h"

#include <algorithm>
#include <optional>

#include "ByteReader.h"
#include "ByteSink.h"
#include "Comparison.h"
#include "ItemList.h"

namespace tarnix {

namespace {

constexpr std::string_view kMagic = "PPF";
constexpr std::string_view kWrittenHeader = "PPF10";
constexpr std::string_view kTrailer = "EOF";
constexpr std::string_view kDizBegin = "@BEGIN_FILE_ID.DIZ";
constexpr std::string_view kDizEnd = "@END_FILE_ID.DIZ";
constexpr std::size_t kVersionSize = 2;
constexpr std::size_t kDescriptionSize = 50;
constexpr std::size_t kCheckBlockSize = 1024;
constexpr std::uint32_t kMaxRecord = 255;

enum TMethod : std::uint8_t { kPpf1 = 0, kPpf2 = 1, kPpf3 = 2 };

// How the records after the header are laid out.
struct TRecordLayout {
    bool wideOffsets = false;  // 8-byte offsets, no run records
    bool undo = false;         // each record's data is followed by undo data
    std::size_t dizLength = 0; // size of the FILE_ID.DIZ length field; 0: no block
};

// Where the FILE_ID.DIZ block's end marker stands when it closes the file,
// followed only by a length field of up to 4 bytes (tools disagree on its
// width: 4 bytes for 2.0, 2 for 3.0, and some write none).
std::optional<std::size_t> DizEndMarker(std::string_view bytes, std::size_t start) {
    constexpr std::size_t kMaxLengthField = 4;
    for (std::size_t lengthSize = 0; lengthSize <= kMaxLengthField; ++lengthSize) {
        const std::size_t tail = kDizEnd.size() + lengthSize;
        if (bytes.size() >= start + kDizBegin.size() + tail &&
            bytes.substr(bytes.size() - tail, kDizEnd.size()) == kDizEnd)
            return bytes.size() - tail;
    }
    return std::nullopt;
}

// Where the records stop: at the FILE_ID.DIZ block when the file ends in
// one's end marker and length field. Record data may hold the markers'
// text anywhere else, so nothing else marks a block. The block's begin
// marker is where its length field leads back to, or else (a field that is
// missing or wrong) the last one before the end marker.
std::size_t RecordsEnd(std::string_view bytes, std::size_t start, std::size_t lengthSize) {
    const std::optional<std::size_t> endMarker = DizEndMarker(bytes, start);
    if (!endMarker)
        return bytes.size();
    const std::size_t room = *endMarker - start - kDizBegin.size();
    const std::string_view lengthField = bytes.substr(*endMarker + kDizEnd.size());
    if (lengthField.size() == lengthSize) {
        const std::size_t textLength = TByteReader(lengthField).Number(lengthSize, true);
        const std::size_t begin = *endMarker - std::min(textLength, room) - kDizBegin.size();
        if (textLength <= room && bytes.substr(begin, kDizBegin.size()) == kDizBegin)
            return begin;
    }
    const std::size_t last = bytes.substr(0, *endMarker).rfind(kDizBegin);
    return last != std::string_view::npos && last >= start ? last : bytes.size();
}

// The records of PPF 1.0 and 2.0 (one more when the file ends inside a
// record), counted for making room; ReadNarrowRecords checks them.
std::size_t CountNarrowRecords(std::string_view records) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + 5 <= records.size(); ++count)
        at += records[at + 4] != 0 ? 5 + static_cast<std::uint8_t>(records[at + 4]) : 7;
    return count;
}

std::vector<TPatchItem> ReadNarrowRecords(std::string_view records, const TSharedBytes* shared) {
    TByteReader reader(records);
    std::vector<TPatchItem> items;
    ReserveItems(items, CountNarrowRecords(records) + 1);
    TItemArena arena(shared);
    while (!reader.AtEnd()) {
        CheckRoomForItem(items.size(), "a PPF");
        TPatchItem item;
        if (reader.Remaining() == kTrailer.size() && reader.StartsWith(kTrailer)) {
            // The trailer of our earlier writer: an empty run that writes
            // nothing but keeps its line in the log.
            item.Offset = reader.Number(kTrailer.size(), true);
            item.Rle = true;
            items.push_back(std::move(item));
            break;
        }
        item.Offset = reader.Number(4, true);
        const std::uint8_t n = reader.Byte();
        if (n != 0) {
            item.Size = n;
            item.Data = arena.Copy(reader.Take(n));
        } else {
            item.Rle = true;
            item.Size = reader.Byte();
            item.Data = arena.Copy(reader.Take(1));
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::uint32_t WideOffset(TByteReader& reader) {
    const std::string_view bytes = reader.Take(8);
    std::uint64_t offset = 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        offset = (offset << 8) | static_cast<std::uint8_t>(*byte);
    if (offset > kMaxFileSize)
        throw TPatchError("The patch has an item at offset " + std::to_string(offset) +
                          ", beyond the 4 GiB that this program can address");
    return static_cast<std::uint32_t>(offset);
}

// PPF 3.0 has no run records: a length of 0 is an empty plain item, which
// writes nothing.
std::vector<TPatchItem> ReadWideRecords(TByteReader& reader, bool undo,
                                        const TSharedBytes* shared) {
    std::vector<TPatchItem> items;
    TItemArena arena(shared);
    while (!reader.AtEnd()) {
        CheckRoomForItem(items.size(), "a PPF");
        TPatchItem item;
        item.Offset = WideOffset(reader);
        const std::uint8_t n = reader.Byte();
        item.Size = n;
        item.Data = arena.Copy(reader.Take(n));
        if (undo)
            reader.Skip(n);
        items.push_back(std::move(item));
    }
    return items;
}

[[noreturn]] void RefuseItem(const TItemView& item, const std::string& why) {
    throw TPatchError("The patch item at offset " + std::to_string(item.Offset) +
                      " cannot be written as PPF: " + why);
}

void CheckItem(const TItemView& item) {
    if (item.Rle && item.Data.size() != 1)
        RefuseItem(item, "a run record repeats exactly one byte");
    if (!item.Rle && item.Data.size() != item.Size)
        RefuseItem(item, "its data does not match its size");
    if (!item.Rle && item.Size == 0)
        RefuseItem(item, "a record carries at least one byte");
    if (std::uint64_t{item.Offset} + item.Size > kMaxFileSize + 1)
        RefuseItem(item, "it reaches past 4 GiB");
}

// The records AppendRecords writes for `item`.
std::uint64_t RecordsOf(const TItemView& item) {
    return item.Size == 0 ? 1 : (std::uint64_t{item.Size} + kMaxRecord - 1) / kMaxRecord;
}

// One item as records of at most kMaxRecord bytes or repeats each, at
// advancing offsets. A run of 0 still gets its one record.
void AppendRecords(TByteSink& out, const TItemView& item) {
    std::uint32_t done = 0;
    do {
        const std::uint32_t n = std::min(item.Size - done, kMaxRecord);
        const std::uint32_t offset = item.Offset + done;
        // The offset, then the length (after a 0 for a run).
        const TByteSink::THead head = {
            static_cast<std::uint8_t>(offset),           static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(offset >> 16),     static_cast<std::uint8_t>(offset >> 24),
            static_cast<std::uint8_t>(item.Rle ? 0 : n), static_cast<std::uint8_t>(n)};
        out.AppendRecord(head, item.Rle ? 6 : 5, item.Rle ? item.Data : item.Data.substr(done, n));
        done += n;
    } while (done < item.Size);
}

std::string DescriptionOf(const std::filesystem::path& outputName) {
    std::string name = outputName.filename().string();
    const std::size_t separator = name.find_last_of("\\:");
    if (separator != std::string::npos)
        name.erase(0, separator + 1);
    name.resize(kDescriptionSize, ' ');
    return name;
}

void CheckItems(const std::vector<TPatchItem>& items) {
    std::uint64_t records = 0;
    for (const TPatchItem& item : items) {
        CheckItem(item);
        records += RecordsOf(item);
    }
    CheckRecordsToWrite(records, "a PPF");
}

void AppendHeader(TByteSink& out, const std::filesystem::path& outputName) {
    out.Append(kWrittenHeader);
    out.Append(static_cast<char>(kPpf1));
    out.Append(DescriptionOf(outputName));
}

void WritePatch(const std::vector<TPatchItem>& items, const std::filesystem::path& outputName,
                TByteSink& out) {
    AppendHeader(out, outputName);
    for (const TPatchItem& item : items)
        AppendRecords(out, item);
}

} // namespace

TPpf TPpf::Parse(std::string_view bytes, const TSharedBytes* shared) {
    TByteReader header(bytes);
    if (!header.StartsWith(kMagic))
        header.Fail();
    header.Skip(kMagic.size() + kVersionSize);
    const std::uint8_t method = header.Byte();

    TPpf ppf;
    ppf.Description = TrimIf(header.Take(kDescriptionSize), IsBlankOrControl);
    TRecordLayout layout;
    switch (method) {
    case kPpf1:
        break;
    case kPpf2:
        ppf.TargetSize = static_cast<std::int32_t>(header.Number(4, true));
        ppf.CheckBlock = header.Take(kCheckBlockSize);
        layout.dizLength = 4;
        break;
    case kPpf3: {
        header.Skip(1); // image type
        const bool blockCheck = header.Byte() != 0;
        layout.undo = header.Byte() != 0;
        header.Skip(1);
        if (blockCheck)
            ppf.CheckBlock = header.Take(kCheckBlockSize);
        layout.wideOffsets = true;
        layout.dizLength = 2;
        break;
    }
    default:
        header.Fail();
    }

    const std::size_t start = header.Position();
    const std::size_t end =
        layout.dizLength != 0 ? RecordsEnd(bytes, start, layout.dizLength) : bytes.size();
    const std::string_view records = bytes.substr(start, end - start);
    if (layout.wideOffsets) {
        TByteReader reader(records);
        ppf.Items = ReadWideRecords(reader, layout.undo, shared);
    } else {
        ppf.Items = ReadNarrowRecords(records, shared);
    }
    return ppf;
}

TBytes TPpf::Serialize(const std::filesystem::path& outputName) const {
    CheckItems(Items);
    TByteSink out;
    WritePatch(Items, outputName, out);
    return out.Take();
}

void TPpf::LoadFromFile(const std::filesystem::path& name) {
    const TSharedBytes bytes = ReadPatchFile(name, kMagic);
    *this = Parse(bytes.View(), &bytes);
}

void TPpf::SaveComparison(const std::filesystem::path& unpatched,
                          const std::filesystem::path& patched, const std::filesystem::path& output,
                          bool rle, const TProgress& progress) {
    tarnix::SaveComparison(unpatched, patched, output, rle, progress,
                           {"a PPF", [&output](TByteSink& out) { AppendHeader(out, output); },
                            [](TByteSink&) {},
                            [](TByteSink& out, const TItemView& item) {
                                CheckItem(item);
                                AppendRecords(out, item);
                                return RecordsOf(item);
                            }});
}

void TPpf::SaveToFile(const std::filesystem::path& name) const {
    CheckItems(Items);
    WriteWholeFile(
        name,
        [this, &name](TFileStream& file) {
            TByteSink out(file);
            WritePatch(Items, name, out);
            out.Finish();
        },
        kPatchFileSync);
}

} // namespace tarnix
