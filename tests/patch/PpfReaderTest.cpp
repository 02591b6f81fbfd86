// Reading PPF files: the three layouts, the header fields, and the files that
// must be refused before anything could be applied.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PpfTestSupport.h"
#include "TempDir.h"
#include "unitPPF.h"

namespace tarnix {
namespace {

using namespace test;
using namespace std::string_literals;
using TItems = std::vector<TPatchItem>;

// Parses the bytes and returns the Code of the TPatchError that parsing raises.
int ParseErrorCode(std::string_view bytes) {
    return ErrorOf([&] { TPpf::Parse(bytes); }).Code();
}

// A header with no records is a valid file, and none of the parsed fields gets filled.
TEST(PpfReader, HeaderOnlyGivesNoItems) {
    const TPpf ppf = TPpf::Parse(PpfHeader(0));
    EXPECT_TRUE(ppf.Items.empty());
    EXPECT_EQ(ppf.Description, "");
    EXPECT_EQ(ppf.TargetSize, 0);
    EXPECT_TRUE(ppf.CheckBlock.empty());
}

// Records are read in file order. In this layout a zero length marks a run record, unlike PPF 3.0,
// and an exact "EOF" at the end becomes a trailer item.
TEST(PpfReader, PlainAndRunRecordsAndTrailer) {
    const std::string file = PpfHeader(0) + Hex("02 01 00 00 02 AA BB") +
                             Hex("10 00 00 00 00 05 FF") + Hex("FF FF FF FF 01 11") + "EOF";
    EXPECT_EQ(TPpf::Parse(file).Items, (TItems{Plain(258, "\xAA\xBB"), RunItem(16, 5, '\xFF'),
                                               Plain(0xFFFFFFFF, "\x11"), TrailerItem()}));
}

// Blanks, control bytes, zero bytes and DEL are trimmed from both ends, while inner spaces stay. A
// 50-byte field is kept whole.
TEST(PpfReader, DescriptionIsTrimmed) {
    const struct {
        std::string field;
        std::string description;
    } cases[] = {
        {"  game patch", "game patch"},
        {"\t\x01game  patch\x00\x00\x7F"s, "game  patch"},
        {"x", "x"},
        {"", ""},
        {std::string(50, 'd'), std::string(50, 'd')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPpf::Parse(PpfHeader(0, "10", c.field)).Description, c.description) << c.field;
}

TEST(PpfReader, VersionDigitsPlayNoPart) {
    const std::string record = Ppf1Record(7, "\x42");
    for (const char* version : {"10", "20", "30", "??"})
        EXPECT_EQ(TPpf::Parse(PpfHeader(0, version) + record).Items, (TItems{Plain(7, "\x42")}))
            << version;
}

// TargetSize keeps the raw 32-bit field as a signed value, so 0xFFFFFFFE reads back as -2 and is
// not range-checked.
TEST(PpfReader, Method1KeepsTargetSizeAndCheckBlock) {
    TPpf ppf = TPpf::Parse(Ppf2Header(0x12345678) + Ppf1Record(0x0A0B0C0D, "xyz"));
    EXPECT_EQ(ppf.TargetSize, 0x12345678);
    EXPECT_EQ(ppf.CheckBlock, CheckBlockBytes());
    EXPECT_EQ(ppf.Items, (TItems{Plain(0x0A0B0C0D, "xyz")}));

    ppf = TPpf::Parse(Ppf2Header(0xFFFFFFFE));
    EXPECT_EQ(ppf.TargetSize, -2);
    EXPECT_TRUE(ppf.Items.empty());
}

// Every case fails with code 3. The cases are a wrong magic (in any case), a file cut before its
// header ends for each layout, and the two headers built with the values 3 and 0xFF.
TEST(PpfReader, NotPpfOrCutInsideHeaderIsUnknownFormat) {
    const std::string ppf2 = Ppf2Header(100);
    const std::string ppf3 = Ppf3Header(true, false);
    const std::string cases[] = {
        "",
        "PP",
        "ppf10" + PpfHeader(0).substr(5),
        "PATCH" + PpfHeader(0).substr(5),
        "PPF",
        "PPF10",
        PpfHeader(0).substr(0, 55),
        ppf2.substr(0, 58),
        ppf2.substr(0, 1083),
        ppf3.substr(0, 58),
        ppf3.substr(0, 1083),
        PpfHeader(3, "40"),
        PpfHeader(0xFF),
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(ParseErrorCode(bytes), 3)
            << BytesToHex(bytes.substr(0, 8)) << " of " << bytes.size() << " bytes";
}

// Every cut that is not at a record boundary must be refused.
TEST(PpfReader, RecordCutShortIsUnknownFormat) {
    const struct {
        std::string header;
        std::vector<std::string> records;
    } layouts[] = {
        {PpfHeader(0),
         {Ppf1Record(258, "\xAA\xBB"), Ppf1RunRecord(16, 5, '\xFF'), Ppf1Record(1, "c")}},
        {Ppf2Header(9), {Ppf1Record(258, "abc"), Ppf1RunRecord(3, 4, 'r')}},
        {Ppf3Header(false, true), {Ppf3Record(5, "abc", true), Ppf3Record(9, "d", true)}},
        {Ppf3Header(true, false), {Ppf3Record(5, "abc", false), Ppf3Record(9, "de", false)}},
    };
    // For each layout, every proper prefix of each record, placed after the complete records
    // before it, must fail with code 3. The whole file must then give one item per record, so cuts
    // between records stay valid.
    for (const auto& layout : layouts) {
        std::string file = layout.header;
        for (const std::string& record : layout.records) {
            for (std::size_t cut = 1; cut < record.size(); ++cut)
                EXPECT_EQ(ParseErrorCode(file + record.substr(0, cut)), 3)
                    << "cut after " << cut << " bytes of " << BytesToHex(record);
            file += record;
        }
        EXPECT_EQ(TPpf::Parse(file).Count(), layout.records.size());
    }
}

// Only the exact last three bytes "EOF" end the records. Shorter, longer or lower-case text fails,
// and "EOF" followed by a full record's worth of bytes is read as a plain record.
TEST(PpfReader, OnlyAnExactEofTrailerEndsTheRecords) {
    const std::string header = PpfHeader(0);
    EXPECT_EQ(TPpf::Parse(header + "EOF").Items, (TItems{TrailerItem()}));
    EXPECT_EQ(ParseErrorCode(header + "EO"), 3);
    EXPECT_EQ(ParseErrorCode(header + "EOF!"), 3);
    EXPECT_EQ(ParseErrorCode(header + "eof"), 3);
    // A full record whose offset bytes begin with "EOF" is a record.
    EXPECT_EQ(TPpf::Parse(header + "EOF\x00\x01Z"s).Items, (TItems{Plain(0x464F45, "Z")}));
}

// A successful load replaces every field: b.ppf has neither a target size nor a check block, so
// the values from a.ppf are cleared.
TEST(PpfReader, LoadFromFileReplacesEverythingOnlyOnSuccess) {
    TTempDir dir;
    TPpf ppf;
    ppf.LoadFromFile(dir.Write("a.ppf", Ppf2Header(77) + Ppf1Record(1, "a")));
    ppf.LoadFromFile(dir.Write("b.ppf", PpfHeader(0, "10", "b") + Ppf1Record(2, "b")));
    EXPECT_EQ(ppf.Items, (TItems{Plain(2, "b")}));
    EXPECT_EQ(ppf.Description, "b");
    EXPECT_EQ(ppf.TargetSize, 0);
    EXPECT_TRUE(ppf.CheckBlock.empty());

    // A lone magic and a record cut after six bytes. Both must throw while the content of the last
    // good load stays in place.
    const std::string refused[] = {"ppf10", PpfHeader(0) + Ppf1Record(3, "cd").substr(0, 6)};
    for (const std::string& bytes : refused) {
        const TPatchError error = ErrorOf([&] { ppf.LoadFromFile(dir.Write("bad.ppf", bytes)); });
        EXPECT_EQ(error.Code(), 3) << BytesToHex(bytes);
        EXPECT_STREQ(error.what(), "The patch file is of unknown format");
        EXPECT_EQ(ppf.Items, (TItems{Plain(2, "b")}));
        EXPECT_EQ(ppf.Description, "b");
    }
}

// The message quotes the path and adds the system's reason for the failure.
TEST(PpfReader, MissingFileRaisesTheOpenError) {
    TTempDir dir;
    TPpf ppf;
    EXPECT_EQ(ErrorText([&] { ppf.LoadFromFile(dir / "missing.ppf"); }),
              "Cannot open file \"" + (dir / "missing.ppf").string() +
                  "\". No such file or directory");
}

// ------------------------------------------------------------------ PPF 3.0

struct TPpf3Flags {
    // Whether the PPF 3.0 header carries the check block.
    bool blockCheck;
    // Whether each PPF 3.0 record carries undo bytes after its data.
    bool undo;
};

void PrintTo(const TPpf3Flags& flags, std::ostream* out) {
    *out << (flags.blockCheck ? "block check" : "no block check")
         << (flags.undo ? ", undo" : ", no undo");
}

class PpfReader3 : public ::testing::TestWithParam<TPpf3Flags> {
protected:
    // Builds a file whose header and records follow the same flags, so records are read correctly
    // only if the reader honours the header's flags.
    std::string File(const std::vector<std::pair<std::uint64_t, std::string>>& records) const {
        std::string file = Ppf3Header(GetParam().blockCheck, GetParam().undo);
        for (const auto& [offset, data] : records)
            file += Ppf3Record(offset, data, GetParam().undo);
        return file;
    }
};

// Offsets up to 0xFFFFFFFF are accepted. The check block is present only when flagged, and
// TargetSize stays 0 in this layout.
TEST_P(PpfReader3, RecordsFollowTheFlags) {
    const TPpf ppf = TPpf::Parse(File({{0x1122, "abc"}, {0xFFFFFFFF, "\x01"}, {0, "z"}}));
    EXPECT_EQ(ppf.Items, (TItems{Plain(0x1122, "abc"), Plain(0xFFFFFFFF, "\x01"), Plain(0, "z")}));
    EXPECT_EQ(ppf.CheckBlock, GetParam().blockCheck ? CheckBlockBytes() : "");
    EXPECT_EQ(ppf.TargetSize, 0);
}

// A length of 0 is an empty record here, not a run: nothing more is read.
TEST_P(PpfReader3, ZeroLengthRecordIsEmpty) {
    EXPECT_EQ(TPpf::Parse(File({{4, ""}, {5, "q"}})).Items, (TItems{Plain(4, ""), Plain(5, "q")}));
}

TEST_P(PpfReader3, OffsetBeyond32BitsIsRefusedByName) {
    // Offset 0x100000000 is one past 32 bits. The valid first record shows the check is made per
    // record, and the message names the offset in decimal.
    const TPatchError error = ErrorOf([&] { TPpf::Parse(File({{1, "a"}, {0x100000000, "b"}})); });
    EXPECT_EQ(error.Code(), -1);
    EXPECT_NE(std::string(error.what()).find("offset 4294967296"), std::string::npos)
        << error.what();
}

INSTANTIATE_TEST_SUITE_P(Flags, PpfReader3,
                         ::testing::Values(TPpf3Flags{false, false}, TPpf3Flags{true, false},
                                           TPpf3Flags{false, true}, TPpf3Flags{true, true}),
                         [](const ::testing::TestParamInfo<TPpf3Flags>& flags) {
                             // Names each instance from its flags, for example "BlockUndo" or
                             // "NoBlockNoUndo".
                             return std::string(flags.param.blockCheck ? "Block" : "NoBlock") +
                                    (flags.param.undo ? "Undo" : "NoUndo");
                         });

// ------------------------------------------------------------ FILE_ID.DIZ

TEST(PpfReaderDiz, BlockAfterTheRecordsIsSkipped) {
    // The block text holds a CR LF, control bytes and a partial begin marker, to show that its
    // contents are not parsed.
    const std::string text = "Cracked by someone\r\n\x01\xFF @BEGIN";
    const std::string ppf2 = Ppf2Header(5) + Ppf1Record(10, "abc") + Ppf1Record(20, "de");
    const std::string ppf3 =
        Ppf3Header(true, true) + Ppf3Record(10, "abc", true) + Ppf3Record(20, "de", true);
    const std::string endMarker = "@END_FILE_ID.DIZ";
    // The length field may be 2 or 4 bytes in either version. The last two cases rebuild the block
    // from its 18-byte begin marker, the text and the end marker, with a stray byte or nothing
    // after. So the block is found by its closing markers, not by its length value.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"2.0", ppf2 + DizBlock(text, 4)},
        {"3.0", ppf3 + DizBlock(text, 2)},
        {"2.0, empty text", ppf2 + DizBlock("", 4)},
        {"2.0, 2-byte length", ppf2 + DizBlock(text, 2)},
        {"3.0, 4-byte length", ppf3 + DizBlock(text, 4)},
        {"3.0, wrong length", ppf3 + DizBlock(text, 2).substr(0, 18) + text + endMarker + "\x03"},
        {"2.0, no length", ppf2 + DizBlock(text, 4).substr(0, 18) + text + endMarker},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPpf::Parse(c.file).Items, (TItems{Plain(10, "abc"), Plain(20, "de")})) << c.what;
}

// Only the end marker and length field closing the file make a block: the
// markers' text in the data or undo bytes of a record is data.
TEST(PpfReaderDiz, MarkersInsideRecordsAreData) {
    const std::string begin = "@BEGIN_FILE_ID.DIZ";
    const std::string end = "@END_FILE_ID.DIZ";
    // An 8-byte offset of 30, a length byte, data of 'u' bytes, then undo bytes equal to the begin
    // marker.
    const std::string undoWithMarker = LittleEndian(30, 8) + static_cast<char>(begin.size()) +
                                       std::string(begin.size(), 'u') + begin;
    const struct {
        const char* what;
        std::string file;
        TItems items;
    } cases[] = {
        {"2.0, begin marker in the data",
         Ppf2Header(5) + Ppf1Record(10, "x" + begin + "y") + Ppf1Record(20, "de"),
         {Plain(10, "x" + begin + "y"), Plain(20, "de")}},
        {"2.0, both markers in the data",
         Ppf2Header(5) + Ppf1Record(10, begin + "text" + end + "\x04") + Ppf1Record(20, "de"),
         {Plain(10, begin + "text" + end + "\x04"), Plain(20, "de")}},
        {"3.0, begin marker in the data",
         Ppf3Header(false, false) + Ppf3Record(10, begin, false) + Ppf3Record(20, "de", false),
         {Plain(10, begin), Plain(20, "de")}},
        {"3.0, begin marker in the undo bytes",
         Ppf3Header(false, true) + undoWithMarker + Ppf3Record(40, "de", true),
         {Plain(30, std::string(begin.size(), 'u')), Plain(40, "de")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPpf::Parse(c.file).Items, c.items) << c.what;
}

// A block cut inside its text has no end marker: its bytes are read as
// records, which they are not.
TEST(PpfReaderDiz, BlockWithoutItsEndMarkerIsNotSkipped) {
    // Keeps the begin marker and a few bytes but no end marker, so parsing must fail.
    const std::string file = Ppf3Header(true, true) + Ppf3Record(10, "abc", true) +
                             DizBlock("some text", 2).substr(0, 25);
    EXPECT_THROW(TPpf::Parse(file), TPatchError);
}

TEST(PpfReaderDiz, BlockRightAfterTheHeader) {
    // A block may follow the header directly, and then there are no items.
    EXPECT_TRUE(TPpf::Parse(Ppf3Header(false, false) + DizBlock("text", 2)).Items.empty());
    EXPECT_TRUE(TPpf::Parse(Ppf2Header(1) + DizBlock("text", 4)).Items.empty());
}

// The markers inside the check block or the description are not a block.
TEST(PpfReaderDiz, MarkersInTheHeaderAreNotABlock) {
    // Both the description and the start of the 1024-byte check block hold the begin marker, yet
    // the record after them is still read.
    std::string file = PpfHeader(1, "20", "@BEGIN_FILE_ID.DIZ") + LittleEndian(3, 4);
    std::string block = "@BEGIN_FILE_ID.DIZ";
    block.resize(1024, '\0');
    file += block + Ppf1Record(4, "ok");
    EXPECT_EQ(TPpf::Parse(file).Items, (TItems{Plain(4, "ok")}));
}

} // namespace
} // namespace tarnix
