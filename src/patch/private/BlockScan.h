#pragma once
// Where two blocks of the same length next differ, and where they next agree
// again. With a change every few hundred bytes every block differs, so the
// comparison scans them whole; a byte at a time that would cost more than
// reading the files. The scan goes 16 bytes at a time with SSE2, else a
// machine word at a time.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TARNIX_SCAN_SSE2 1
#endif
// GCC and clang on x86-64 also build an AVX2 scan, 32 bytes at a time, and an
// AVX-512 one, 64 bytes at a time, which the comparison takes where the
// processor has them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARNIX_SCAN_AVX2 1
#endif

namespace tarnix::scan {

using TWord = std::uint64_t;
inline constexpr std::size_t kWord = sizeof(TWord);
inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The differing bits of the words at `i` in both blocks.
inline TWord Difference(const char* a, const char* b, std::size_t i) {
    TWord x, y;
    std::memcpy(&x, a + i, kWord);
    std::memcpy(&y, b + i, kWord);
    return x ^ y;
}

// Which byte of a word, in memory order, holds the lowest set flag bit.
inline std::size_t FirstFlaggedByte(TWord flags) {
    return static_cast<std::size_t>(kLittleEndian ? std::countr_zero(flags)
                                                  : std::countl_zero(flags)) /
           8;
}

#ifdef TARNIX_SCAN_SSE2
// One bit per byte of the 16 at `i`: set where the blocks agree.
inline unsigned Agreement16(const char* a, const char* b, std::size_t i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}

// Whether all 64 bytes at `i` agree.
inline bool Agree64(const char* a, const char* b, std::size_t i) {
    __m128i all = _mm_set1_epi8(-1);
    for (std::size_t k = 0; k < 64; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + k));
        all = _mm_and_si128(all, _mm_cmpeq_epi8(x, y));
    }
    return _mm_movemask_epi8(all) == 0xFFFF;
}
#endif

// The first position from `i` where the blocks differ, or `length`.
inline std::size_t NextDifference(const char* a, const char* b, std::size_t i, std::size_t length) {
#ifdef TARNIX_SCAN_SSE2
    while (i + 64 <= length && Agree64(a, b, i))
        i += 64;
    for (; i + 16 <= length; i += 16)
        if (const unsigned agree = Agreement16(a, b, i); agree != 0xFFFF)
            return i + static_cast<std::size_t>(std::countr_zero(~agree));
#else
    for (; i + 4 * kWord <= length; i += 4 * kWord)
        if ((Difference(a, b, i) | Difference(a, b, i + kWord) | Difference(a, b, i + 2 * kWord) |
             Difference(a, b, i + 3 * kWord)) != 0)
            break;
#endif
    for (; i + kWord <= length; i += kWord)
        if (const TWord x = Difference(a, b, i); x != 0)
            return i + FirstFlaggedByte(x);
    while (i < length && a[i] == b[i])
        ++i;
    return i;
}

// The first position from `i` where the blocks agree, or `length`.
inline std::size_t NextAgreement(const char* a, const char* b, std::size_t i, std::size_t length) {
    constexpr TWord kLowBits = 0x0101010101010101ull;
    constexpr TWord kHighBits = 0x8080808080808080ull;
    // A zero byte of the difference is a byte where they agree. The flags
    // can be wrong only above the first true zero, and on big-endian hosts
    // that is the wrong side, so those go a byte at a time.
    if constexpr (kLittleEndian)
        for (; i + kWord <= length; i += kWord) {
            const TWord x = Difference(a, b, i);
            if (const TWord zeros = (x - kLowBits) & ~x & kHighBits; zeros != 0)
                return i + FirstFlaggedByte(zeros);
        }
    while (i < length && a[i] != b[i])
        ++i;
    return i;
}

#ifdef TARNIX_SCAN_AVX2
// Whether the processor runs the AVX2 scan.
inline bool HasAvx2() {
    return __builtin_cpu_supports("avx2");
}

// One bit per byte of the 32 at `i`: set where the blocks agree.
[[gnu::target("avx2")]] inline std::uint32_t Agreement32(const char* a, const char* b,
                                                         std::size_t i) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

// NextDifference, 64 bytes a step.
[[gnu::target("avx2")]] inline std::size_t NextDifferenceAvx2(const char* a, const char* b,
                                                              std::size_t i, std::size_t length) {
    for (; i + 64 <= length; i += 64) {
        const std::uint64_t agree =
            std::uint64_t{Agreement32(a, b, i + 32)} << 32 | Agreement32(a, b, i);
        if (agree != ~std::uint64_t{0})
            return i + static_cast<std::size_t>(std::countr_zero(~agree));
    }
    return NextDifference(a, b, i, length);
}

// NextAgreement, 32 bytes a step.
[[gnu::target("avx2")]] inline std::size_t NextAgreementAvx2(const char* a, const char* b,
                                                             std::size_t i, std::size_t length) {
    for (; i + 32 <= length; i += 32)
        if (const std::uint32_t agree = Agreement32(a, b, i); agree != 0)
            return i + static_cast<std::size_t>(std::countr_zero(agree));
    return NextAgreement(a, b, i, length);
}

// Whether the processor runs the AVX-512 scan, whose byte compares need
// AVX-512BW.
inline bool HasAvx512() {
    return __builtin_cpu_supports("avx512bw");
}

// One bit per byte of the 64 at `i`, or of the first `n` of them: set where
// the blocks differ. Bytes past `n` are not read.
[[gnu::target("avx512bw")]] inline std::uint64_t Difference64(const char* a, const char* b,
                                                              std::size_t i) {
    const __m512i x = _mm512_loadu_si512(a + i);
    const __m512i y = _mm512_loadu_si512(b + i);
    return _mm512_cmpneq_epi8_mask(x, y);
}
[[gnu::target("avx512bw")]] inline std::uint64_t Difference64(const char* a, const char* b,
                                                              std::size_t i, std::size_t n) {
    const __mmask64 within = n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i x = _mm512_maskz_loadu_epi8(within, a + i);
    const __m512i y = _mm512_maskz_loadu_epi8(within, b + i);
    return _mm512_mask_cmpneq_epi8_mask(within, x, y);
}

// NextDifference, 128 bytes a step; the last bytes through a masked load.
[[gnu::target("avx512bw")]] inline std::size_t
NextDifferenceAvx512(const char* a, const char* b, std::size_t i, std::size_t length) {
    for (; i + 128 <= length; i += 128) {
        const std::uint64_t low = Difference64(a, b, i);
        const std::uint64_t high = Difference64(a, b, i + 64);
        if ((low | high) != 0)
            return i + static_cast<std::size_t>(low != 0 ? std::countr_zero(low)
                                                         : 64 + std::countr_zero(high));
    }
    for (; i < length; i += 64)
        if (const std::uint64_t differ = Difference64(a, b, i, length - i); differ != 0)
            return i + static_cast<std::size_t>(std::countr_zero(differ));
    return length;
}

// NextAgreement, 64 bytes a step, so most changed stretches take one.
[[gnu::target("avx512bw")]] inline std::size_t
NextAgreementAvx512(const char* a, const char* b, std::size_t i, std::size_t length) {
    for (; i < length; i += 64) {
        const std::size_t n = std::min<std::size_t>(64, length - i);
        const std::uint64_t within = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        if (const std::uint64_t agree = ~Difference64(a, b, i, n) & within; agree != 0)
            return i + static_cast<std::size_t>(std::countr_zero(agree));
    }
    return length;
}
#endif

} // namespace tarnix::scan
