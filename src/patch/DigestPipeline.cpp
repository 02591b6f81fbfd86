/*
 * Computes CRC-32, MD5 and SHA-1 digests, chosen by a bit set, over a sequence of segments that
 * are either literal bytes or ranges of a file. TPieceSource yields the segments' bytes in pieces
 * of at most kDigestPiece, seeking the file at the start of each range. TDigestLane feeds every
 * piece to each requested digest. DigestSegments drives the loop and reports progress against the
 * summed length of all segments. MD5 and SHA-1 go through the digest library's calls, CRC-32
 * through zlib.
 */
#include "DigestPipeline.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "DigestLibrary.h"
#include "PatchError.h"

namespace tarnix {

namespace {

[[noreturn]] void RaiseDigestFailure() {
    throw TPatchError("The digest library failed while computing a file digest");
}

[[noreturn]] void RaiseShortFile(const std::filesystem::path& name) {
    throw TPatchError("The file \"" + name.string() +
                      "\" changed its length while its digests were being computed");
}

class TEvpDigest {
public:
    TEvpDigest(const TDigestCalls& calls, const EVP_MD* md)
        : calls_(calls), ctx_(calls.MdCtxNew()) {
        // A context that can't be made or initialised throws from the constructor.
        if (!ctx_ || calls_.DigestInit(ctx_, md, nullptr) != 1)
            RaiseDigestFailure();
    }
    ~TEvpDigest() { calls_.MdCtxFree(ctx_); }
    TEvpDigest(const TEvpDigest&) = delete;
    TEvpDigest& operator=(const TEvpDigest&) = delete;

    void Update(const char* bytes, std::size_t n) {
        if (calls_.DigestUpdate(ctx_, bytes, n) != 1)
            RaiseDigestFailure();
    }
    template <std::size_t N> void Final(std::array<unsigned char, N>& out) {
        unsigned length = 0;
        // A final length other than N (16 for MD5, 20 for SHA-1) counts as a failure, so a short
        // result never passes as a digest.
        if (calls_.DigestFinal(ctx_, out.data(), &length) != 1 || length != N)
            RaiseDigestFailure();
    }

private:
    const TDigestCalls& calls_;
    EVP_MD_CTX* ctx_;
};

// The digests asked for, run over every piece.
class TDigestLane {
public:
    explicit TDigestLane(unsigned kinds) : kinds_(kinds) {
        // Contexts are made only for requested digests, so the digest library is loaded only when
        // MD5 or SHA-1 is asked for.
        if (kinds & kDigestMd5)
            md5_ = std::make_unique<TEvpDigest>(DigestCalls(), DigestCalls().Md5());
        if (kinds & kDigestSha1)
            sha1_ = std::make_unique<TEvpDigest>(DigestCalls(), DigestCalls().Sha1());
    }

    void Update(const char* bytes, std::size_t n) {
        if (kinds_ & kDigestCrc32)
            crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes), n);
        if (md5_)
            md5_->Update(bytes, n);
        if (sha1_)
            sha1_->Update(bytes, n);
    }

    void Finish(TDigestValues& values) {
        if (kinds_ & kDigestCrc32)
            values.Crc32 = static_cast<std::uint32_t>(crc_);
        if (md5_)
            md5_->Final(values.Md5);
        if (sha1_)
            sha1_->Final(values.Sha1);
    }

private:
    unsigned kinds_;
    // Starts from zlib's initial value, the one crc32_z gives for no bytes.
    uLong crc_ = crc32_z(0, nullptr, 0);
    std::unique_ptr<TEvpDigest> md5_;
    std::unique_ptr<TEvpDigest> sha1_;
};

// Walks the segments and hands out their bytes a piece at a time.
class TPieceSource {
public:
    TPieceSource(TFileStream& file, const std::vector<TDigestSegment>& segments)
        : file_(file), segments_(segments) {}

    // Fills `buffer` (kDigestPiece bytes) with the next piece; 0 at the end.
    std::size_t Next(char* buffer) {
        while (index_ < segments_.size()) {
            const TDigestSegment& segment = segments_[index_];
            // A non-empty Literal gives the segment's length; an empty one means a file range of
            // Length bytes from Start.
            const std::uint64_t length =
                segment.Literal.empty() ? segment.Length : segment.Literal.size();
            // A finished segment, or one of length 0, is passed over without returning, so 0 comes
            // only after the last segment.
            if (done_ == length) {
                ++index_;
                done_ = 0;
                continue;
            }
            // A range two and a half pieces long comes out as two full pieces, then a half one.
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kDigestPiece, length - done_));
            if (!segment.Literal.empty()) {
                std::memcpy(buffer, segment.Literal.data() + done_, n);
            } else {
                // The file is seeked only at a range's start; later pieces read on from where the
                // last one stopped, so nothing else may move the position in between.
                if (done_ == 0)
                    file_.Seek(segment.Start);
                // Fewer bytes than asked means the file is now shorter than the range needs.
                if (file_.ReadInto(buffer, n) != n)
                    RaiseShortFile(file_.Name());
            }
            done_ += n;
            return n;
        }
        return 0;
    }

private:
    TFileStream& file_;
    const std::vector<TDigestSegment>& segments_;
    std::size_t index_ = 0;
    std::uint64_t done_ = 0;
};

} // namespace

TDigestValues DigestSegments(TFileStream& file, const std::vector<TDigestSegment>& segments,
                             unsigned kinds, const TProgress& progress) {
    // Lengths are summed the same way Next measures them, so done reaches total exactly at the
    // last piece.
    std::uint64_t total = 0;
    for (const TDigestSegment& segment : segments)
        total += segment.Literal.empty() ? segment.Length : segment.Literal.size();
    TPieceSource source(file, segments);
    TDigestLane lane(kinds);
    const auto buffer = std::make_unique<char[]>(kDigestPiece);
    std::uint64_t done = 0;
    while (const std::size_t n = source.Next(buffer.get())) {
        lane.Update(buffer.get(), n);
        done += n;
        // Progress is reported after every piece, not only at the end.
        ReportProgress(progress, done, total);
    }
    TDigestValues values;
    lane.Finish(values);
    return values;
}

} // namespace tarnix
