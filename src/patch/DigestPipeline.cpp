#include "DigestPipeline.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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
    explicit TEvpDigest(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_, md, nullptr) != 1)
            RaiseDigestFailure();
    }
    ~TEvpDigest() { EVP_MD_CTX_free(ctx_); }
    TEvpDigest(const TEvpDigest&) = delete;
    TEvpDigest& operator=(const TEvpDigest&) = delete;

    void Update(const char* bytes, std::size_t n) {
        if (EVP_DigestUpdate(ctx_, bytes, n) != 1)
            RaiseDigestFailure();
    }
    template <std::size_t N> void Final(std::array<unsigned char, N>& out) {
        unsigned length = 0;
        if (EVP_DigestFinal_ex(ctx_, out.data(), &length) != 1 || length != N)
            RaiseDigestFailure();
    }

private:
    EVP_MD_CTX* ctx_;
};

// The digests that one thread runs over every piece.
class TDigestLane {
public:
    explicit TDigestLane(unsigned kinds) : kinds_(kinds) {
        if (kinds & kDigestMd5)
            md5_.emplace(EVP_md5());
        if (kinds & kDigestSha1)
            sha1_.emplace(EVP_sha1());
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
    uLong crc_ = crc32_z(0, nullptr, 0);
    std::optional<TEvpDigest> md5_;
    std::optional<TEvpDigest> sha1_;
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
            const std::uint64_t length =
                segment.Literal.empty() ? segment.Length : segment.Literal.size();
            if (done_ == length) {
                ++index_;
                done_ = 0;
                continue;
            }
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kDigestPiece, length - done_));
            if (!segment.Literal.empty()) {
                std::memcpy(buffer, segment.Literal.data() + done_, n);
            } else {
                if (done_ == 0)
                    file_.Seek(segment.Start);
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

// Pieces passed from the reading thread to the calling thread. Piece k lives
// in slot k % kDigestSlots; the reader refills a slot only after the caller
// has released the piece that was in it.
class TPieceRing {
public:
    TPieceRing() {
        for (auto& slot : slots_)
            slot = std::make_unique<char[]>(kDigestPiece);
    }

    // Reader: the slot for piece k once it is free, or null when told to stop.
    char* SlotForWriting(std::size_t k) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || k < released_ + kDigestSlots; });
        return stop_ ? nullptr : slots_[k % kDigestSlots].get();
    }

    void Publish(std::size_t length) {
        {
            const std::lock_guard lock(mutex_);
            lengths_[published_ % kDigestSlots] = length;
            ++published_;
        }
        changed_.notify_all();
    }

    void Finish(std::exception_ptr error) {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
            error_ = std::move(error);
        }
        changed_.notify_all();
    }

    // Caller: piece k and its length, or a null piece when no more will come.
    std::pair<const char*, std::size_t> WaitPiece(std::size_t k) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_ || k < published_; });
        if (k >= published_)
            return {nullptr, 0};
        return {slots_[k % kDigestSlots].get(), lengths_[k % kDigestSlots]};
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            ++released_;
        }
        changed_.notify_all();
    }

    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }

    std::exception_ptr Error() const { return error_; }

private:
    std::array<std::unique_ptr<char[]>, kDigestSlots> slots_;
    std::array<std::size_t, kDigestSlots> lengths_{};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t published_ = 0;
    std::size_t released_ = 0;
    bool finished_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
};

void ReadAndDigest(TPieceSource& source, TPieceRing& ring, TDigestLane& lane) {
    try {
        for (std::size_t k = 0;; ++k) {
            char* slot = ring.SlotForWriting(k);
            if (!slot)
                return;
            const std::size_t n = source.Next(slot);
            if (n == 0)
                break;
            ring.Publish(n);
            lane.Update(slot, n);
        }
        ring.Finish(nullptr);
    } catch (...) {
        ring.Finish(std::current_exception());
    }
}

// Stops and joins the reading thread however the caller leaves.
class TJoinGuard {
public:
    TJoinGuard(TPieceRing& ring, std::thread& thread) : ring_(ring), thread_(thread) {}
    ~TJoinGuard() {
        ring_.Stop();
        thread_.join();
    }
    TJoinGuard(const TJoinGuard&) = delete;
    TJoinGuard& operator=(const TJoinGuard&) = delete;

private:
    TPieceRing& ring_;
    std::thread& thread_;
};

// MD5 is the slowest of the three and can't be split, so the calling thread
// runs it alone and the other thread reads and runs everything else. False
// when no thread could be started; nothing has been read then.
bool DigestOnTwoThreads(TPieceSource& source, unsigned kinds, TDigestValues& values,
                        std::uint64_t total, const TProgress& progress) {
    TPieceRing ring;
    TDigestLane readerLane(kinds & ~unsigned{kDigestMd5});
    TDigestLane md5Lane(kDigestMd5);
    std::thread reader;
    try {
        reader = std::thread(ReadAndDigest, std::ref(source), std::ref(ring), std::ref(readerLane));
    } catch (const std::system_error&) {
        return false;
    }
    {
        const TJoinGuard guard(ring, reader);
        std::uint64_t done = 0;
        for (std::size_t k = 0;; ++k) {
            const auto [piece, length] = ring.WaitPiece(k);
            if (!piece)
                break;
            md5Lane.Update(piece, length);
            ring.Release();
            done += length;
            ReportProgress(progress, done, total);
        }
    }
    if (ring.Error())
        std::rethrow_exception(ring.Error());
    readerLane.Finish(values);
    md5Lane.Finish(values);
    return true;
}

void DigestOnOneThread(TPieceSource& source, unsigned kinds, TDigestValues& values,
                       std::uint64_t total, const TProgress& progress) {
    TDigestLane lane(kinds);
    const auto buffer = std::make_unique<char[]>(kDigestPiece);
    std::uint64_t done = 0;
    while (const std::size_t n = source.Next(buffer.get())) {
        lane.Update(buffer.get(), n);
        done += n;
        ReportProgress(progress, done, total);
    }
    lane.Finish(values);
}

} // namespace

TDigestValues DigestSegments(TFileStream& file, const std::vector<TDigestSegment>& segments,
                             unsigned kinds, const TProgress& progress) {
    std::uint64_t total = 0;
    for (const TDigestSegment& segment : segments)
        total += segment.Literal.empty() ? segment.Length : segment.Literal.size();
    TPieceSource source(file, segments);
    TDigestValues values;
    // A second thread pays off only when MD5 has company and there is more
    // than one piece to overlap.
    const bool split = (kinds & kDigestMd5) && kinds != kDigestMd5 && total > kDigestPiece;
    if (!split || !DigestOnTwoThreads(source, kinds, values, total, progress))
        DigestOnOneThread(source, kinds, values, total, progress);
    return values;
}

} // namespace tarnix
