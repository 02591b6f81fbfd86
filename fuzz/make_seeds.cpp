// Writes the generated seeds of the fuzz corpora: files made by our own
// writers, and damaged or hostile files built next to them. Built only when
// asked (target make_seeds); run it with the corpus folder and commit what it
// writes:
//
//   cmake --build build --target make_seeds && build/fuzz/make_seeds fuzz/corpus
//
// Every file stays a few kilobytes at most. Seeds not listed here (the first
// IPS and text seeds, the real PPF files) were put in by hand.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ZlibBody.h"
#include "unitChecksum.h"
#include "unitIPS.h"
#include "unitNinja.h"
#include "unitPPF.h"

namespace {

using namespace tarnix;
namespace fs = std::filesystem;

// Each writer owns one subfolder of the corpus root, made on construction along with any missing
// parents. Every call writes one seed file into it and prints one line with its path and size, so
// a run lists every seed it made.
class TSeedWriter {
public:
    TSeedWriter(fs::path root, const std::string& name) : folder_(std::move(root) / name) {
        fs::create_directories(folder_);
    }
    void operator()(const std::string& file, std::string_view bytes) const {
        WriteWholeFile(folder_ / file, bytes);
        std::printf("%s %zu\n", (folder_ / file).c_str(), bytes.size());
    }

private:
    fs::path folder_;
};

// Size is taken from the data, so Data.size() equals Size, as fuzz_ninja's CheckContent requires
// of every item that loads.
TPatchItem Plain(std::uint32_t offset, std::string data) {
    return {offset, static_cast<std::uint32_t>(data.size()), std::move(data), false};
}

// A run item keeps its one byte in Data and the repeat count in Size, so Run(64, 0, 'z') is a run
// of length zero.
TPatchItem Run(std::uint32_t offset, std::uint32_t count, char byte) {
    return {offset, count, std::string(1, byte), true};
}

// Repeated("ab", 3) gives "ababab"; zero times gives an empty string.
std::string Repeated(std::string_view part, std::size_t times) {
    std::string bytes;
    bytes.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        bytes += part;
    return bytes;
}

// Lowest byte first, exactly n bytes, and higher bytes are dropped: LittleEndian(0x0102, 4) gives
// 02 01 00 00.
std::string LittleEndian(std::uint64_t value, unsigned n) {
    std::string bytes;
    for (unsigned i = 0; i < n; ++i, value >>= 8)
        bytes += static_cast<char>(value & 0xFF);
    return bytes;
}

// Goes through the project's own writer, so the seed is exactly what the writer makes of these
// items.
std::string IpsBytes(std::vector<TPatchItem> items) {
    TIps ips;
    ips.Items = std::move(items);
    return ips.Serialize();
}

std::string PpfBytes(std::vector<TPatchItem> items, const std::string& outputName) {
    TPpf ppf;
    ppf.Items = std::move(items);
    return ppf.Serialize(outputName);
}

// Puts a CR before every LF, so "a\nb\n" becomes "a\r\nb\r\n". A CR already before an LF is kept,
// which would give CR CR LF.
std::string CrLfLines(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// ------------------------------------------------------------------ IPS

void WriteIpsSeeds(const TSeedWriter& write) {
    // Mixes plain and run items, including a zero-length run and a two-byte item that starts one
    // byte before kEofOffset and so covers it.
    const std::vector<TPatchItem> items = {
        Plain(0, "\x01\x02\x03"),    Run(16, 40, '\x7F'),     Run(64, 0, 'z'),
        Plain(kEofOffset - 1, "ab"), Plain(0xFFFFFF, "\xEE"), Plain(300, std::string(300, 'p')),
    };
    write("writer-mixed.ips", IpsBytes(items));
    // A run of 65535 bytes written again and again: near the start, where the
    // fuzzer applies it, and far past any target's end.
    write("many-long-runs-near.ips", IpsBytes(std::vector(100, Run(0, 0xFFFF, 'r'))));
    // 0xFF0000 + 0xFFFF reaches far past kScratchReach (65536), so the fuzz target doesn't apply
    // it and only checks whether it must be refused. The runs in the seed above end at 65535 and
    // are applied.
    write("many-long-runs-far.ips", IpsBytes(std::vector(300, Run(0xFF0000, 0xFFFF, 'r'))));
    const std::string example = IpsBytes({Plain(1, "\xFF"), Run(4, 3, '\xAA')});
    // Dropping the last five bytes removes the end marker and cuts into the final run record, if
    // the writer follows the IPS layout of a three-byte end marker after an eight-byte run record.
    write("cut-in-run.ips", example.substr(0, example.size() - 5));
    // The record announces 0xFFFF data bytes at offset 0x10, but only "abcEOF" follows.
    write("count-past-end.ips", "PATCH" + std::string("\x00\x00\x10\xFF\xFF", 5) + "abcEOF");
}

// ------------------------------------------------------------------ PPF

std::string PpfHeader(std::uint8_t method, std::string_view version, std::string_view text) {
    // resize pads a short text with spaces and cuts a long one, so the description is always
    // exactly 50 bytes. fuzz_ppf refuses any Description longer than 50.
    std::string description(text);
    description.resize(50, ' ');
    return "PPF" + std::string(version) + static_cast<char>(method) + description;
}

// 1024 bytes, the only size fuzz_ppf accepts for a non-empty CheckBlock. The content is just a
// fixed pattern: byte 0 is 3 and byte 1 is 10.
std::string CheckBlock() {
    std::string block;
    for (unsigned i = 0; i < 1024; ++i)
        block += static_cast<char>((i * 7 + 3) % 251);
    return block;
}

// The method-1 header is 3 + 2 + 1 + 50 + 4 + 1024 = 1084 bytes.
std::string Ppf2Header(std::uint32_t imageSize) {
    return PpfHeader(1, "20", "method 1") + LittleEndian(imageSize, 4) + CheckBlock();
}

// Four bytes follow the description, with the two flags in the middle; the check block is added
// only when blockCheck is set.
std::string Ppf3Header(bool blockCheck, bool undo) {
    std::string header = PpfHeader(2, "30", "method 2");
    header += '\x00';
    header += static_cast<char>(blockCheck ? 1 : 0);
    header += static_cast<char>(undo ? 1 : 0);
    header += '\x00';
    return blockCheck ? header + CheckBlock() : header;
}

// The data length is stored in a single byte, so the data passed here stays at most 255 bytes.
std::string Ppf1Record(std::uint32_t offset, std::string_view data) {
    return LittleEndian(offset, 4) + static_cast<char>(data.size()) + std::string(data);
}

// A length byte of zero, followed by the count and the byte, makes this a run record.
std::string Ppf1Run(std::uint32_t offset, std::uint8_t count, char byte) {
    return LittleEndian(offset, 4) + '\x00' + static_cast<char>(count) + byte;
}

// With undo, the record gets as many 0x5C bytes after its data as the data holds.
std::string Ppf3Record(std::uint64_t offset, std::string_view data, bool undo) {
    std::string record =
        LittleEndian(offset, 8) + static_cast<char>(data.size()) + std::string(data);
    return undo ? record + std::string(data.size(), '\x5C') : record;
}

// The length field is 4 bytes in the method-1 seeds here and 2 in the method-2 ones: Diz("diz", 2)
// ends in 03 00.
std::string Diz(std::string_view text, unsigned lengthSize) {
    return "@BEGIN_FILE_ID.DIZ" + std::string(text) + "@END_FILE_ID.DIZ" +
           LittleEndian(text.size(), lengthSize);
}

void WritePpfWriterSeeds(const TSeedWriter& write) {
    // The last item ends at 0xFFFFFF03, just under 4 GiB.
    const std::vector<TPatchItem> items = {
        Plain(258, "\xAA\xBB"),
        Run(16, 5, '\xFF'),
        Plain(1000, std::string(600, 'l')), // split into three records
        Run(4000, 700, '\x01'),
        Plain(0xFFFFFF00, "end"),
    };
    write("writer-method0.ppf", PpfBytes(items, "writer-method0.ppf"));
    write("writer-one-item.ppf", PpfBytes({Plain(0, "x")}, "one.ppf"));
    // Files of our earlier writer end in an "EOF" trailer, still read.
    write("earlier-writer-trailer.ppf", PpfBytes(items, "earlier.ppf") + "EOF");
}

void WritePpfLayoutSeeds(const TSeedWriter& write) {
    const std::string records = Ppf1Record(10, "abc") + Ppf1Run(20, 9, 'r');
    write("method1.ppf", Ppf2Header(4096) + records);
    write("method1-diz.ppf", Ppf2Header(4096) + records + Diz("FILE_ID text\r\n", 4));
    // The markers and "text" take 18 + 4 + 16 = 38 bytes, so the cut drops the four-byte length
    // field and puts a single 0x07 byte in its place.
    write("method1-diz-wrong-length.ppf",
          Ppf2Header(4096) + records + Diz("text", 4).substr(0, 38) + "\x07");
    // The second record is empty: its length byte is zero.
    const std::string wide = Ppf3Record(10, "abc", false) + Ppf3Record(0xFFFF, "", false);
    write("method2.ppf", Ppf3Header(false, false) + wide);
    write("method2-block-check.ppf", Ppf3Header(true, false) + wide);
    write("method2-undo-diz.ppf", Ppf3Header(false, true) + Ppf3Record(10, "abc", true) +
                                      Ppf3Record(5, "de", true) + Diz("diz", 2));
    write("diz-only.ppf", Ppf3Header(false, false) + Diz("just text", 2));
    // The markers' text inside records is data, not a block.
    write("method1-markers-in-data.ppf", Ppf2Header(4096) + Ppf1Record(10, "@BEGIN_FILE_ID.DIZ") +
                                             Ppf1Record(40, "@END_FILE_ID.DIZ"));
    // A hand-built record at offset 10 with length 0x12 = 18: 18 'u' data bytes, then the 18-byte
    // begin marker filling its 18 undo bytes.
    write("method2-marker-in-undo.ppf", Ppf3Header(false, true) + LittleEndian(10, 8) + '\x12' +
                                            std::string(18, 'u') + "@BEGIN_FILE_ID.DIZ" +
                                            Ppf3Record(40, "de", true));
}

void WritePpfDamagedSeeds(const TSeedWriter& write) {
    // The record is 4 + 1 + 10 = 15 bytes. Cutting 4 leaves 6 of its 10 data bytes.
    const std::string method0 = PpfHeader(0, "10", "damaged") + Ppf1Record(7, "0123456789");
    write("cut-in-record.ppf", method0.substr(0, method0.size() - 4));
    // 500 of the 1084 header bytes, so the cut falls inside the check block.
    write("cut-in-header.ppf", Ppf2Header(100).substr(0, 500));
    write("method-only.ppf", "PPF10");
    // The length byte says 0xC8 = 200, but only the 5 bytes of "short" follow.
    write("length-past-end.ppf", PpfHeader(0, "10", "") + LittleEndian(7, 4) + "\xC8" + "short");
    write("unknown-method.ppf", PpfHeader(3, "40", "") + Ppf1Record(1, "x"));
    // substr(5) drops "PPF10" from a valid header and puts the lower-case text in its place.
    write("lower-case-magic.ppf", "ppf10" + PpfHeader(0, "10", "").substr(5));
    // Offsets of 8 bytes above 4 GiB, and one just below that reaches past it.
    write("method2-offset-above-4gib.ppf", Ppf3Header(false, false) + Ppf3Record(1, "a", false) +
                                               Ppf3Record(0x100000000ull, "b", false) +
                                               Ppf3Record(0xFFFFFFFFFFFFFFFFull, "c", false));
    // 0xFFFFFF80 + 255 = 0x10000007F, past 4 GiB although the offset is below it.
    write("method2-reaches-past-4gib.ppf",
          Ppf3Header(false, true) + Ppf3Record(0xFFFFFF80, std::string(255, 'q'), true));
    // Runs of 255 bytes repeated many times, far past any target's end and
    // up to the 4 GiB edge.
    write("many-runs-far.ppf",
          PpfHeader(0, "10", "runs") + Repeated(Ppf1Run(0xF0000000, 255, 'r'), 300));
    // 0xFFFFFFF0 + 255 = 0x1000000EF, past 4 GiB.
    write("run-past-4gib.ppf", PpfHeader(0, "10", "runs") + Ppf1Run(0xFFFFFFF0, 255, 'r'));
}

// ------------------------------------------------------------------ NINJA

// A patch whose digests vouch for the fuzz targets' scratch file, so that
// the inputs grown from it reach the applying side of the digest check.
TNinja ScratchPatch(std::vector<TPatchItem> items) {
    TNinja patch;
    // FreshScratchTarget writes the same 4096 bytes that the fuzz targets start from, so these
    // digests match the file they apply to. It creates the scratch folder as a side effect.
    patch.SetDigests(GetFileDigests(fuzz::FreshScratchTarget()));
    patch.Items = std::move(items);
    return patch;
}

std::string BinaryBody(const TNinja& patch, std::string_view records) {
    // One zero byte, then the three digests turned from hex text into raw bytes (CRC32, MD5,
    // SHA-1), then the records as given.
    return std::string(1, '\0') + HexToBytes(patch.Crc32) + HexToBytes(patch.Md5) +
           HexToBytes(patch.Sha1) + std::string(records);
}

void WriteNinjaWriterSeeds(const TSeedWriter& write) {
    const TNinja patch = ScratchPatch({Plain(0, "\x7F"), Plain(0x100, std::string(300, 'n')),
                                       Plain(kEofOffset + 1, "x"), Plain(0xFFFFFF00, "abc")});
    write("writer-binary.rup", patch.Serialize(TNinjaEncoding::Binary));
    write("writer-binary-zlib.rup", patch.Serialize(TNinjaEncoding::BinaryZlib));
    write("writer-text.rup", patch.Serialize(TNinjaEncoding::Text));
    write("writer-text-zlib.rup", patch.Serialize(TNinjaEncoding::TextZlib));
    const TNinja near = ScratchPatch({Plain(5, "hello"), Plain(4000, std::string(200, 'w'))});
    write("writer-binary-near.rup", near.Serialize(TNinjaEncoding::Binary));
    write("writer-text-near.rup", near.Serialize(TNinjaEncoding::Text));
    write("writer-text-crlf.rup", CrLfLines(near.Serialize(TNinjaEncoding::Text)));
}

void WriteNinjaBinarySeeds(const TSeedWriter& write) {
    const TNinja patch = ScratchPatch({});
    // The literal is split because "\x03EOF" would read E and F as further hex digits of the
    // escape.
    const std::string marker = "\x03"
                               "EOF";
    const std::string record = std::string("\x01\x05\x01\x03", 4) + "abc";
    write("binary-cut.rup", "NINJA1B " + BinaryBody(patch, record).substr(0, 30));
    write("binary-no-marker.rup", "NINJA1B " + BinaryBody(patch, record));
    write("binary-4gib-field.rup",
          "NINJA1B " + BinaryBody(patch, std::string("\x01\x05\x04\xFF\xFF\xFF\xFF", 7) + "abc"));
    write("binary-five-byte-offset.rup",
          "NINJA1B " + BinaryBody(patch, std::string("\x05\x01\x00\x00\x00\x00\x00", 7)));
    write("binary-marker-leading-zeros.rup",
          "NINJA1B " +
              BinaryBody(patch, std::string("\x05\x00\x00\x45\x4F\x46", 6) + record + marker));
    // One extra 0x01 byte before the body.
    write("binary-mode-1.rup", "NINJA1B " + std::string(1, '\x01') + BinaryBody(patch, marker));
    // Twenty groups of three zero bytes, then the end marker.
    write("binary-empty-fields.rup",
          "NINJA1B " + BinaryBody(patch, Repeated(std::string(3, '\0'), 20) + marker));
}

void WriteNinjaTextSeeds(const TSeedWriter& write) {
    const TNinja patch = ScratchPatch({});
    // The digest line the text reader expects: "raw", then the three hex digests separated by
    // spaces.
    const std::string digests = "raw " + patch.Crc32 + " " + patch.Md5 + " " + patch.Sha1 + "\n";
    write("text-comments-blank-odd.rup",
          "NINJA1T\n# made by hand\n" + digests + "# item\n1a2b dead\n\nf 1 2\n\"20\" \"ab\"\n");
    // Every line ends in a lone CR, including the digest line, whose LF is cut off.
    write("text-cr-only.rup", "NINJA1T\r" + digests.substr(0, digests.size() - 1) + "\r10 ff\r");
    write("text-RAW.rup", "NINJA1T\nRAW 1 2 3\n0 00\n");
    write("text-two-digests.rup", "NINJA1T\nraw 00000000 11111111111111111111111111111111\n");
    // A zero byte starts the line between two records.
    write("text-zero-byte.rup",
          "NINJA1T\n" + digests + "10 ab\n" + std::string(1, '\0') + "20 cd\n");
    write("text-bad-offset.rup", "NINJA1T\n" + digests + "1g ab\n");
    write("text-bad-data.rup", "NINJA1T\n" + digests + "1 abx\n");
    // A 16-digit offset.
    write("text-long-offset.rup", "NINJA1T\n" + digests + "0000000123456789 ab\n");
    write("unknown-kind.rup", "NINJA1X anything");
    write("header-only.rup", "NINJA");
}

void WriteNinjaZlibSeeds(const TSeedWriter& write) {
    const TNinja patch = ScratchPatch({Plain(7, "seven")});
    const std::string stream =
        DeflateBody(BinaryBody(patch, std::string("\x01\x07\x01\x01x", 5) + "\x03"
                                                                            "EOF"));
    std::string flipped = stream;
    // XOR with 0x55 changes one byte of the compressed stream, so the inflated data can't be
    // trusted.
    flipped[6] = static_cast<char>(flipped[6] ^ 0x55);
    write("zlib-flipped.rup", "NINJA1BZ" + flipped);
    write("zlib-cut.rup", "NINJA1BZ" + stream.substr(0, stream.size() / 2));
    write("zlib-header-only.rup", "NINJA1TZ");
    // The stream's first two bytes are replaced by gzip's three-byte start, 1F 8B 08.
    write("zlib-gzip-framing.rup", "NINJA1BZ\x1F\x8B\x08" + stream.substr(2));
    // The same stream without its first two bytes.
    write("zlib-bare-deflate.rup", "NINJA1BZ" + stream.substr(2));
    write("zlib-dictionary.rup", std::string("NINJA1TZ\x78\xBB\x00\x00\x00\x01", 14));
    // Compressed bodies of a few kilobytes that inflate to megabytes: zeros
    // after the end marker, millions of blank text lines (more than a patch
    // may hold), and a million empty binary records.
    write("bomb-binary-tail.rup",
          "NINJA1BZ" + DeflateBody(BinaryBody(patch, "\x03"
                                                     "EOF" +
                                                         std::string(4 << 20, '\0'))));
    // One blank line more than NinjaLimits().MaxItems as it stands in this program, behind a
    // digest-line-shaped first line.
    write("bomb-text-blank-lines.rup",
          "NINJA1TZ" + DeflateBody("raw 1 2 3\n" + std::string(NinjaLimits().MaxItems + 1, '\n')));
    write("bomb-binary-empty-records.rup",
          "NINJA1BZ" + DeflateBody(BinaryBody(patch, Repeated(std::string(3, '\0'), 1 << 20))));
}

// ------------------------------------------------------------------ text

void WriteTextSeeds(const TSeedWriter& write) {
    // The second line holds a quoted field with a doubled quote.
    write("crlf-fields.txt", "raw 1 2\r\n3 \"q\"\"uoted\"\r\n");
    write("hex-long.txt", Repeated("0123456789abcdefABCDEF", 20));
    write("int5.bin", std::string("\x00\x01\x02\x03\x04", 5));
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the corpus folder; anything else prints usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // The temporary writer lives until the end of the full expression, which is long enough
        // for the call.
        WriteIpsSeeds(TSeedWriter(root, "ips"));
        const TSeedWriter ppf(root, "ppf");
        WritePpfWriterSeeds(ppf);
        WritePpfLayoutSeeds(ppf);
        WritePpfDamagedSeeds(ppf);
        const TSeedWriter ninja(root, "ninja");
        WriteNinjaWriterSeeds(ninja);
        WriteNinjaBinarySeeds(ninja);
        WriteNinjaTextSeeds(ninja);
        WriteNinjaZlibSeeds(ninja);
        WriteTextSeeds(TSeedWriter(root, "text"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
