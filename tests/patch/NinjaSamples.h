#pragma once
// Building blocks for NINJA tests: a set of digests and hand-made files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>

#include "TempDir.h"
#include "TestSupport.h"
#include "unitNinja.h"

namespace tarnix {

inline void PrintTo(TNinjaEncoding encoding, std::ostream* out) {
    static const char* const kNames[] = {"binary", "binary zlib", "text", "text zlib"};
    *out << kNames[static_cast<int>(encoding)];
}

} // namespace tarnix

namespace tarnix::test {

// The digests of "abc".
inline const TFileDigests kAbcDigests = {"352441c2", "900150983cd24fb0d6963f7d28e17f72",
                                         "a9993e364706816aba3e25717850c26c9cd0d89d"};

inline std::string AbcDigestBytes() {
    return Hex(kAbcDigests.Crc32) + Hex(kAbcDigests.Md5) + Hex(kAbcDigests.Sha1);
}

// A binary body: mode byte, the digests of "abc", then `records` as given.
inline std::string BinaryBody(std::string_view records, char mode = '\0') {
    return std::string(1, mode) + AbcDigestBytes() + std::string(records);
}

// `body` as one zlib stream with the given window bits (15: zlib framing,
// 31: gzip framing, -15: bare deflate data).
inline std::string Compress(std::string_view body, int windowBits = 15) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&z, static_cast<uLong>(body.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int code = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (code != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// A patch holding the digests of "abc" and `items`.
inline TNinja AbcPatch(std::vector<TPatchItem> items) {
    TNinja patch;
    patch.SetDigests(kAbcDigests);
    patch.Items = std::move(items);
    return patch;
}

inline constexpr TNinjaEncoding kEncodings[] = {TNinjaEncoding::Binary, TNinjaEncoding::BinaryZlib,
                                                TNinjaEncoding::Text, TNinjaEncoding::TextZlib};

inline std::string EncodingName(const ::testing::TestParamInfo<TNinjaEncoding>& param) {
    static const char* const kNames[] = {"Binary", "BinaryZlib", "Text", "TextZlib"};
    return kNames[static_cast<int>(param.param)];
}

inline bool IsBinary(TNinjaEncoding encoding) {
    return encoding == TNinjaEncoding::Binary || encoding == TNinjaEncoding::BinaryZlib;
}

// The digests that a patch holds.
inline TFileDigests DigestsOf(const TNinja& patch) {
    return {patch.Crc32, patch.Md5, patch.Sha1};
}

inline const TFileDigests kNoDigests = {"", "", ""};

// Sets smaller NINJA bounds for the life of the object.
class TNinjaLimitsScope {
public:
    explicit TNinjaLimitsScope(const TNinjaLimits& limits) : replaced_(SetNinjaLimits(limits)) {}
    ~TNinjaLimitsScope() { SetNinjaLimits(replaced_); }
    TNinjaLimitsScope(const TNinjaLimitsScope&) = delete;
    TNinjaLimitsScope& operator=(const TNinjaLimitsScope&) = delete;

private:
    TNinjaLimits replaced_;
};

} // namespace tarnix::test
