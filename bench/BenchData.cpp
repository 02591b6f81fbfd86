/*
 * Writes repeatable benchmark inputs in 1 MiB pieces: a noise file from a seed, and a triple of
 * one noise file with two copies that carry complemented byte stretches. TNoise turns a
 * SplitMix-mixed seed into a xorshift stream that fills each piece. WritePair fills a piece once
 * and writes it to the first file, then copies it twice and runs ApplyStretches on each copy with
 * the piece's offset, so a stretch crossing a piece border is still patched in both pieces.
 */
#include "BenchData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnix::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;
// Upper bound on a stretch's length, used both to draw each length and to find stretches that
// began before a piece.
constexpr std::uint64_t kMaxStretch = 60;

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

TFile Create(const fs::path& name) {
    TFile file(std::fopen(name.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot create " + name.string());
    return file;
}

void Write(const TFile& file, const std::vector<unsigned char>& bytes, std::uint64_t n,
           const fs::path& name) {
    if (std::fwrite(bytes.data(), 1, n, file.get()) != n)
        throw std::runtime_error("cannot write " + name.string());
}

class TNoise {
public:
    // Or-ing in 1 keeps the state nonzero; a xorshift state of zero stays zero and would fill only
    // zero bytes.
    explicit TNoise(std::uint64_t seed) : State(SplitMix(seed) | 1) {}
    // Writes eight bytes per step, lowest byte first, so the vector's size must be a multiple of
    // 8, as 1 MiB pieces are.
    void Fill(std::vector<unsigned char>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            State ^= State << 13;
            State ^= State >> 7;
            State ^= State << 17;
            for (std::size_t k = 0; k < 8; ++k)
                bytes[i + k] = static_cast<unsigned char>(State >> (8 * k));
        }
    }

private:
    std::uint64_t State;
};

// Complements the bytes of the stretches that fall into the piece at `start`.
// Stretch i (1 to count) begins at i * step, so only a few indices can reach
// into any one piece.
void ApplyStretches(std::vector<unsigned char>& piece, std::uint64_t start, std::uint64_t length,
                    std::uint64_t size, std::uint64_t count) {
    const std::uint64_t step = size / (count + 1);
    if (step == 0)
        throw std::runtime_error("more stretches than bytes");
    // For example, with size 16 MiB and 20,000 stretches step is 838; for the piece at 1 MiB,
    // first is (1048576 - 60) / 838 = 1251 and last is 2097152 / 838 = 2502, so only stretches
    // 1251 to 2502 are tried.
    const std::uint64_t first = start >= kMaxStretch ? (start - kMaxStretch) / step : 0;
    const std::uint64_t last = std::min(count, (start + length) / step);
    // Stretch indices start at 1, so index 0 is skipped even when first is 0.
    for (std::uint64_t i = std::max<std::uint64_t>(first, 1); i <= last; ++i) {
        const std::uint64_t from = i * step;
        const std::uint64_t to = std::min(size, from + 1 + SplitMix(i) % kMaxStretch);
        // Clamps the stretch to this piece; complementing makes every byte in it differ from the
        // unpatched one.
        for (std::uint64_t at = std::max(from, start); at < std::min(to, start + length); ++at)
            piece[at - start] = static_cast<unsigned char>(~piece[at - start]);
    }
}

} // namespace

void WriteNoiseFile(const fs::path& name, std::uint64_t size, std::uint64_t seed) {
    const TFile file = Create(name);
    TNoise noise(seed);
    std::vector<unsigned char> piece(kPiece);
    for (std::uint64_t at = 0; at < size; at += kPiece) {
        noise.Fill(piece);
        Write(file, piece, std::min(kPiece, size - at), name);
    }
}

void WritePair(const fs::path& a, const fs::path& b, const fs::path& c, std::uint64_t size,
               std::uint64_t manyStretches, std::uint64_t fewStretches) {
    const TFile fileA = Create(a), fileB = Create(b), fileC = Create(c);
    TNoise noise(size);
    std::vector<unsigned char> piece(kPiece), changed(kPiece);
    for (std::uint64_t at = 0; at < size; at += kPiece) {
        const std::uint64_t length = std::min(kPiece, size - at);
        noise.Fill(piece);
        Write(fileA, piece, length, a);
        changed = piece;
        ApplyStretches(changed, at, length, size, manyStretches);
        Write(fileB, changed, length, b);
        changed = piece;
        ApplyStretches(changed, at, length, size, fewStretches);
        Write(fileC, changed, length, c);
    }
}

} // namespace tarnix::bench
