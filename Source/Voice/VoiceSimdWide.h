#pragma once

#include "VoiceSimd.h"

/*  Eight float lanes in one AVX2 register: the same operations as the four lanes of
    VoiceSimd.h, for the oscillator stacks' widest loops. Everything here is compiled for AVX2
    and FMA whatever the build's own target, so it may only run after voicesimd8::isAvailable()
    said yes; callers pick the eight-lane loop at run time and fall back to four lanes otherwise.

    Lane by lane the arithmetic is the four-lane arithmetic (the same comparisons and NaN
    rules), so a loop gives the same values at either width, apart from the order in which a
    final sum across lanes adds them up, and mulAdd, which rounds once here and twice at four
    lanes.
*/
#if ORVANE_VOICE_SSE2 && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define ORVANE_VOICE_WIDE 1
#else
 #define ORVANE_VOICE_WIDE 0
#endif

#if ORVANE_VOICE_WIDE

#include <immintrin.h>

#include <atomic>

namespace voicesimd8
{
/** The switch through which tests hold the voices to the four-lane code, so that both paths
    run and can be compared on a processor that has the eight lanes. Flip it only between
    renders; it is on unless a test turns it off.
*/
inline std::atomic<bool>& eightLanesAllowed() noexcept
{
    static std::atomic<bool> allowed { true };
    return allowed;
}

/** Whether this processor runs the eight-lane code (and the switch above allows it). */
inline bool isAvailable() noexcept
{
    static const bool available = __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
    return available && eightLanesAllowed().load (std::memory_order_relaxed);
}
} // namespace voicesimd8

#pragma GCC push_options
#pragma GCC target ("avx2,fma")

namespace voicesimd8
{
using Quad = voicesimd::Float4;

struct Float8 { __m256 v; };
struct Int8 { __m256i v; };
struct Mask8 { __m256 v; };

inline Float8 broadcast (float x) noexcept { return { _mm256_set1_ps (x) }; }
inline Float8 load (const float* p) noexcept { return { _mm256_load_ps (p) }; }          // 32-byte aligned
inline Float8 loadUnaligned (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
inline Float8 gather (const float* p, const int* idx) noexcept
{
    return { _mm256_setr_ps (p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]], p[idx[4]], p[idx[5]], p[idx[6]], p[idx[7]]) };
}
inline void store (float* p, Float8 a) noexcept { _mm256_store_ps (p, a.v); }
inline void storeUnaligned (float* p, Float8 a) noexcept { _mm256_storeu_ps (p, a.v); }

inline Float8 operator+ (Float8 a, Float8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
inline Float8 operator- (Float8 a, Float8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
inline Float8 operator* (Float8 a, Float8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
inline Float8 operator/ (Float8 a, Float8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
inline Float8 mulAdd (Float8 a, Float8 b, Float8 c) noexcept { return { _mm256_fmadd_ps (a.v, b.v, c.v) }; }   // a b + c, rounded once
inline Float8 roughReciprocal (Float8 a) noexcept { return { _mm256_rcp_ps (a.v) }; }   // 12 bits
inline Float8 operator- (Float8 a) noexcept { return { _mm256_xor_ps (a.v, _mm256_set1_ps (-0.0f)) }; }
inline Float8 abs (Float8 a) noexcept { return { _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.v) }; }

inline Float8 minOf (Float8 a, Float8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }
inline Float8 maxOf (Float8 a, Float8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }

inline Mask8 operator< (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LT_OS) }; }
inline Mask8 operator<= (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_LE_OS) }; }
inline Mask8 operator> (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OS) }; }
inline Mask8 operator>= (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GE_OS) }; }
inline Mask8 operator!= (Float8 a, Float8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_NEQ_UQ) }; }
inline Mask8 operator& (Mask8 a, Mask8 b) noexcept { return { _mm256_and_ps (a.v, b.v) }; }
inline Mask8 operator| (Mask8 a, Mask8 b) noexcept { return { _mm256_or_ps (a.v, b.v) }; }
inline Mask8 allOf (bool b) noexcept { return { _mm256_castsi256_ps (_mm256_set1_epi32 (b ? -1 : 0)) }; }

inline Float8 select (Mask8 m, Float8 a, Float8 b) noexcept { return { _mm256_blendv_ps (b.v, a.v, m.v) }; }

inline int anyLane (Mask8 m) noexcept { return _mm256_movemask_ps (m.v); }

inline Int8 truncateToInt (Float8 a) noexcept { return { _mm256_cvttps_epi32 (a.v) }; }
inline Float8 toFloat (Int8 a) noexcept { return { _mm256_cvtepi32_ps (a.v) }; }
inline Int8 broadcastInt (int x) noexcept { return { _mm256_set1_epi32 (x) }; }
inline Int8 operator+ (Int8 a, Int8 b) noexcept { return { _mm256_add_epi32 (a.v, b.v) }; }
inline Int8 operator- (Int8 a, Int8 b) noexcept { return { _mm256_sub_epi32 (a.v, b.v) }; }
inline Int8 operator& (Int8 a, Int8 b) noexcept { return { _mm256_and_si256 (a.v, b.v) }; }
inline Int8 operator^ (Int8 a, Int8 b) noexcept { return { _mm256_xor_si256 (a.v, b.v) }; }
template <int n> inline Int8 shiftLeft (Int8 a) noexcept { return { _mm256_slli_epi32 (a.v, n) }; }
template <int n> inline Int8 shiftRight (Int8 a) noexcept { return { _mm256_srli_epi32 (a.v, n) }; }
inline Int8 maskToInt (Mask8 m) noexcept { return { _mm256_castps_si256 (m.v) }; }
inline Int8 loadInt (const int* p) noexcept { return { _mm256_load_si256 (reinterpret_cast<const __m256i*> (p)) }; }
inline void store (int* p, Int8 a) noexcept { _mm256_store_si256 (reinterpret_cast<__m256i*> (p), a.v); }

/** voicesimd::storeOffsets of each half. */
inline void storeOffsets (size_t* p, Int8 a) noexcept
{
    voicesimd::storeOffsets (p, { _mm256_castsi256_si128 (a.v) });
    voicesimd::storeOffsets (p + 4, { _mm256_extracti128_si256 (a.v, 1) });
}

inline Float8 powerOfTwo (Int8 n) noexcept
{
    return { _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (n.v, _mm256_set1_epi32 (127)), 23)) };
}

inline void splitExponent (Float8 a, Int8& exponent, Float8& mantissa) noexcept
{
    const __m256i bits = _mm256_castps_si256 (a.v);
    exponent = { _mm256_sub_epi32 (_mm256_and_si256 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (0xFF)), _mm256_set1_epi32 (127)) };
    mantissa = { _mm256_castsi256_ps (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi32 (0x007FFFFF)),
                                                       _mm256_set1_epi32 (0x3F800000))) };
}

/** The sum of all eight lanes: lane j and j + 4 first, then as the four-lane sum. */
inline float sum (Float8 a) noexcept
{
    const __m128 folded = _mm_add_ps (_mm256_castps256_ps128 (a.v), _mm256_extractf128_ps (a.v, 1));
    alignas (16) float x[4];
    _mm_store_ps (x, folded);
    return (x[0] + x[1]) + (x[2] + x[3]);
}

inline float firstLane (Float8 a) noexcept { return _mm256_cvtss_f32 (a.v); }

/** sum() of each of a[0..3] into out[0..3], added up in the same order. */
inline void sumEach4 (const Float8* a, float* out) noexcept
{
    voicesimd::Float4 folded[4];

    for (int k = 0; k < 4; ++k)
        folded[k] = { _mm_add_ps (_mm256_castps256_ps128 (a[k].v), _mm256_extractf128_ps (a[k].v, 1)) };

    voicesimd::sumEach4 (folded, out);
}

/** Transposes each 128-bit half of r0 .. r3 on its own: for j below 4, lane j of c_m is
    element m of r_j's low half, and lane j + 4 element m of r_j's high half.
*/
inline void transposeHalves (__m256 r0, __m256 r1, __m256 r2, __m256 r3, Float8& c0, Float8& c1, Float8& c2, Float8& c3) noexcept
{
    const __m256 t0 = _mm256_unpacklo_ps (r0, r1);
    const __m256 t1 = _mm256_unpacklo_ps (r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps (r0, r1);
    const __m256 t3 = _mm256_unpackhi_ps (r2, r3);
    c0 = { _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0)) };
    c1 = { _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2)) };
    c2 = { _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0)) };
    c3 = { _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2)) };
}

/** Turns eight registers about their diagonal: lane j of r[c] becomes lane c of r[j]. Each
    half-transposition and then the pairing of halves that sumEach8 uses. */
inline void transpose8 (Float8 (&r)[8]) noexcept
{
    Float8 u[8];
    transposeHalves (r[0].v, r[1].v, r[2].v, r[3].v, u[0], u[1], u[2], u[3]);
    transposeHalves (r[4].v, r[5].v, r[6].v, r[7].v, u[4], u[5], u[6], u[7]);

    for (size_t k = 0; k < 4; ++k)
    {
        r[k].v = _mm256_permute2f128_ps (u[k].v, u[k + 4].v, 0x20);
        r[k + 4].v = _mm256_permute2f128_ps (u[k].v, u[k + 4].v, 0x31);
    }
}

/** sum() of each of a[0..7] into out[0..7], added up in the same order. Rows k and k + 4 share
    a register, so that each fold and the transposition after it work on two rows at once.
*/
inline void sumEach8 (const Float8* a, float* out) noexcept
{
    __m256 folded[4];

    for (int k = 0; k < 4; ++k)
        folded[k] = _mm256_add_ps (_mm256_permute2f128_ps (a[k].v, a[k + 4].v, 0x20),
                                   _mm256_permute2f128_ps (a[k].v, a[k + 4].v, 0x31));

    Float8 x0, x1, x2, x3;
    transposeHalves (folded[0], folded[1], folded[2], folded[3], x0, x1, x2, x3);
    _mm256_storeu_ps (out, _mm256_add_ps (_mm256_add_ps (x0.v, x1.v), _mm256_add_ps (x2.v, x3.v)));
}

/** Row j holds the four neighbours of lane j's read; afterwards tap c holds neighbour c of
    every lane.
*/
inline void tapsToColumns (Quad (&rows)[8], Float8& tap0, Float8& tap1, Float8& tap2, Float8& tap3) noexcept
{
    // Lanes j and j + 4 share a register, then each 128-bit half is transposed on its own.
    transposeHalves (_mm256_insertf128_ps (_mm256_castps128_ps256 (rows[0].v), rows[4].v, 1),
                     _mm256_insertf128_ps (_mm256_castps128_ps256 (rows[1].v), rows[5].v, 1),
                     _mm256_insertf128_ps (_mm256_castps128_ps256 (rows[2].v), rows[6].v, 1),
                     _mm256_insertf128_ps (_mm256_castps128_ps256 (rows[3].v), rows[7].v, 1), tap0, tap1, tap2, tap3);
}

using Vec = Float8;
using IntV = Int8;
using MaskV = Mask8;
inline constexpr int width = 8;

#include "VoiceSimdLaneMath.inl"
} // namespace voicesimd8

#pragma GCC pop_options

#endif
