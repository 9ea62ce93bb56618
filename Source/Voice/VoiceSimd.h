#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define ORVANE_VOICE_SSE2 1
#else
 #define ORVANE_VOICE_SSE2 0
#endif

#if defined(_MSC_VER)
 #define ORVANE_ALWAYS_INLINE __forceinline
#else
 #define ORVANE_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

/*  Four float lanes, the width the oscillator stacks process their unison copies in.

    The voice's per-copy loops are written once against these few operations; on x86-64 they
    are SSE2 instructions, elsewhere plain loops over four floats. Everything is branch-free
    and lane-wise; selects take a mask made by a comparison. The arithmetic rounds exactly as
    the scalar forms do (no fused operations, no reciprocal estimates).
*/
namespace voicesimd
{
#if ORVANE_VOICE_SSE2

struct Float4 { __m128 v; };
struct Int4 { __m128i v; };
struct Mask4 { __m128 v; };

inline Float4 broadcast (float x) noexcept { return { _mm_set1_ps (x) }; }
inline Float4 load (const float* p) noexcept { return { _mm_load_ps (p) }; }          // 16-byte aligned
inline Float4 loadUnaligned (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
inline Float4 gather (const float* p, const int* idx) noexcept { return { _mm_setr_ps (p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]]) }; }
inline void store (float* p, Float4 a) noexcept { _mm_store_ps (p, a.v); }
inline void storeUnaligned (float* p, Float4 a) noexcept { _mm_storeu_ps (p, a.v); }

inline Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline Float4 roughReciprocal (Float4 a) noexcept { return { _mm_rcp_ps (a.v) }; }   // 12 bits
inline Float4 operator- (Float4 a) noexcept { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }
inline Float4 abs (Float4 a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

/** min and max with the scalar ternary's NaN rule: a NaN in `a` gives `b`. */
inline Float4 minOf (Float4 a, Float4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }   // a < b ? a : b
inline Float4 maxOf (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }   // a > b ? a : b

inline Mask4 operator< (Float4 a, Float4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline Mask4 operator<= (Float4 a, Float4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
inline Mask4 operator> (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Mask4 operator>= (Float4 a, Float4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline Mask4 operator!= (Float4 a, Float4 b) noexcept { return { _mm_cmpneq_ps (a.v, b.v) }; }
inline Mask4 operator& (Mask4 a, Mask4 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline Mask4 allOf (bool b) noexcept { return { _mm_castsi128_ps (_mm_set1_epi32 (b ? -1 : 0)) }; }

/** mask ? a : b, lane by lane. */
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return { _mm_or_ps (_mm_and_ps (m.v, a.v), _mm_andnot_ps (m.v, b.v)) };
}

inline int anyLane (Mask4 m) noexcept { return _mm_movemask_ps (m.v); }

/** Truncation towards zero; lanes must lie within the int range. */
inline Int4 truncateToInt (Float4 a) noexcept { return { _mm_cvttps_epi32 (a.v) }; }
inline Float4 toFloat (Int4 a) noexcept { return { _mm_cvtepi32_ps (a.v) }; }
inline Int4 broadcastInt (int x) noexcept { return { _mm_set1_epi32 (x) }; }
inline Int4 operator+ (Int4 a, Int4 b) noexcept { return { _mm_add_epi32 (a.v, b.v) }; }
inline Int4 operator- (Int4 a, Int4 b) noexcept { return { _mm_sub_epi32 (a.v, b.v) }; }
inline Int4 operator& (Int4 a, Int4 b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
inline Int4 operator^ (Int4 a, Int4 b) noexcept { return { _mm_xor_si128 (a.v, b.v) }; }
template <int n> inline Int4 shiftLeft (Int4 a) noexcept { return { _mm_slli_epi32 (a.v, n) }; }
template <int n> inline Int4 shiftRight (Int4 a) noexcept { return { _mm_srli_epi32 (a.v, n) }; }   // logical
inline Int4 maskToInt (Mask4 m) noexcept { return { _mm_castps_si128 (m.v) }; }   // -1 or 0
inline Int4 loadInt (const int* p) noexcept { return { _mm_load_si128 (reinterpret_cast<const __m128i*> (p)) }; }
inline void store (int* p, Int4 a) noexcept { _mm_store_si128 (reinterpret_cast<__m128i*> (p), a.v); }

/** The lanes of a, none negative, as offsets: two lanes at a time leave the register and are
    split apart, fewer moves than one lane at a time. */
inline void storeOffsets (size_t* p, Int4 a) noexcept
{
    const auto low = (uint64_t) _mm_cvtsi128_si64 (a.v), high = (uint64_t) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (a.v, a.v));
    p[0] = (uint32_t) low;
    p[1] = (size_t) (low >> 32);
    p[2] = (uint32_t) high;
    p[3] = (size_t) (high >> 32);
}

/** 2^n for whole n in -126..127, built in the exponent field. */
inline Float4 powerOfTwo (Int4 n) noexcept
{
    return { _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n.v, _mm_set1_epi32 (127)), 23)) };
}

/** The lanes' exponent fields minus the bias, and their mantissas as 1..2. */
inline void splitExponent (Float4 a, Int4& exponent, Float4& mantissa) noexcept
{
    const __m128i bits = _mm_castps_si128 (a.v);
    exponent = { _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xFF)), _mm_set1_epi32 (127)) };
    mantissa = { _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007FFFFF)), _mm_set1_epi32 (0x3F800000))) };
}

inline float sum (Float4 a) noexcept
{
    alignas (16) float x[4];
    _mm_store_ps (x, a.v);
    return (x[0] + x[1]) + (x[2] + x[3]);
}

inline float firstLane (Float4 a) noexcept { return _mm_cvtss_f32 (a.v); }

/** Rows a..d become columns: afterwards a holds the first element of each input row. */
inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v);
}

/** sum() of each of a[0..3] into out[0..3], added up in the same order. */
inline void sumEach4 (const Float4* a, float* out) noexcept
{
    Float4 r0 = a[0], r1 = a[1], r2 = a[2], r3 = a[3];
    transpose (r0, r1, r2, r3);
    _mm_storeu_ps (out, _mm_add_ps (_mm_add_ps (r0.v, r1.v), _mm_add_ps (r2.v, r3.v)));
}

#else

struct Float4 { float v[4]; };
struct Int4 { int v[4]; };
struct Mask4 { bool v[4]; };

#define ORVANE_LANES(expr) for (int i = 0; i < 4; ++i) { expr; }

inline Float4 broadcast (float x) noexcept { return { { x, x, x, x } }; }
inline Float4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline Float4 loadUnaligned (const float* p) noexcept { return load (p); }
inline Float4 gather (const float* p, const int* idx) noexcept { return { { p[idx[0]], p[idx[1]], p[idx[2]], p[idx[3]] } }; }
inline void store (float* p, Float4 a) noexcept { ORVANE_LANES (p[i] = a.v[i]) }
inline void storeUnaligned (float* p, Float4 a) noexcept { store (p, a); }

inline Float4 operator+ (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] + b.v[i]) return r; }
inline Float4 operator- (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] - b.v[i]) return r; }
inline Float4 operator* (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] * b.v[i]) return r; }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] / b.v[i]) return r; }
inline Float4 roughReciprocal (Float4 a) noexcept { Float4 r; ORVANE_LANES (r.v[i] = 1.0f / a.v[i]) return r; }
inline Float4 operator- (Float4 a) noexcept { Float4 r; ORVANE_LANES (r.v[i] = -a.v[i]) return r; }
inline Float4 abs (Float4 a) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] < 0.0f ? -a.v[i] : (a.v[i] == 0.0f ? 0.0f : a.v[i])) return r; }
inline Float4 minOf (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] < b.v[i] ? a.v[i] : b.v[i]) return r; }
inline Float4 maxOf (Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i]) return r; }

inline Mask4 operator< (Float4 a, Float4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] < b.v[i]) return r; }
inline Mask4 operator<= (Float4 a, Float4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] <= b.v[i]) return r; }
inline Mask4 operator> (Float4 a, Float4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] > b.v[i]) return r; }
inline Mask4 operator>= (Float4 a, Float4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] >= b.v[i]) return r; }
inline Mask4 operator!= (Float4 a, Float4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] != b.v[i]) return r; }
inline Mask4 operator& (Mask4 a, Mask4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] && b.v[i]) return r; }
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept { Mask4 r; ORVANE_LANES (r.v[i] = a.v[i] || b.v[i]) return r; }
inline Mask4 allOf (bool b) noexcept { return { { b, b, b, b } }; }
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept { Float4 r; ORVANE_LANES (r.v[i] = m.v[i] ? a.v[i] : b.v[i]) return r; }
inline int anyLane (Mask4 m) noexcept { int r = 0; ORVANE_LANES (r |= m.v[i] ? (1 << i) : 0) return r; }

inline Int4 truncateToInt (Float4 a) noexcept { Int4 r; ORVANE_LANES (r.v[i] = (int) a.v[i]) return r; }
inline Float4 toFloat (Int4 a) noexcept { Float4 r; ORVANE_LANES (r.v[i] = (float) a.v[i]) return r; }
inline Int4 broadcastInt (int x) noexcept { return { { x, x, x, x } }; }
inline Int4 operator+ (Int4 a, Int4 b) noexcept { Int4 r; ORVANE_LANES (r.v[i] = a.v[i] + b.v[i]) return r; }
inline Int4 operator- (Int4 a, Int4 b) noexcept { Int4 r; ORVANE_LANES (r.v[i] = a.v[i] - b.v[i]) return r; }
inline Int4 operator& (Int4 a, Int4 b) noexcept { Int4 r; ORVANE_LANES (r.v[i] = a.v[i] & b.v[i]) return r; }
inline Int4 operator^ (Int4 a, Int4 b) noexcept { Int4 r; ORVANE_LANES (r.v[i] = a.v[i] ^ b.v[i]) return r; }
template <int n> inline Int4 shiftLeft (Int4 a) noexcept { Int4 r; ORVANE_LANES (r.v[i] = (int) ((uint32_t) a.v[i] << n)) return r; }
template <int n> inline Int4 shiftRight (Int4 a) noexcept { Int4 r; ORVANE_LANES (r.v[i] = (int) ((uint32_t) a.v[i] >> n)) return r; }
inline Int4 maskToInt (Mask4 m) noexcept { Int4 r; ORVANE_LANES (r.v[i] = m.v[i] ? -1 : 0) return r; }
inline Int4 loadInt (const int* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline void store (int* p, Int4 a) noexcept { ORVANE_LANES (p[i] = a.v[i]) }
inline void storeOffsets (size_t* p, Int4 a) noexcept { ORVANE_LANES (p[i] = (size_t) (uint32_t) a.v[i]) }

inline Float4 powerOfTwo (Int4 n) noexcept
{
    Float4 r;
    ORVANE_LANES (const uint32_t bits = (uint32_t) (n.v[i] + 127) << 23; std::memcpy (&r.v[i], &bits, 4))
    return r;
}

inline void splitExponent (Float4 a, Int4& exponent, Float4& mantissa) noexcept
{
    ORVANE_LANES (uint32_t bits; std::memcpy (&bits, &a.v[i], 4);
                  exponent.v[i] = (int) ((bits >> 23) & 0xFF) - 127;
                  const uint32_t m = (bits & 0x007FFFFFu) | 0x3F800000u;
                  std::memcpy (&mantissa.v[i], &m, 4))
}

inline float sum (Float4 a) noexcept { return (a.v[0] + a.v[1]) + (a.v[2] + a.v[3]); }
inline float firstLane (Float4 a) noexcept { return a.v[0]; }

inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const Float4 r[4] = { a, b, c, d };
    ORVANE_LANES (a.v[i] = r[i].v[0]; b.v[i] = r[i].v[1]; c.v[i] = r[i].v[2]; d.v[i] = r[i].v[3])
}

inline void sumEach4 (const Float4* a, float* out) noexcept { ORVANE_LANES (out[i] = sum (a[i])) }

#undef ORVANE_LANES

#endif

//==============================================================================
// The names the width-independent code below (and the kernels built on it) uses.
using Vec = Float4;
using Quad = Float4;    // the four neighbours of one lane's read
using IntV = Int4;
using MaskV = Mask4;
inline constexpr int width = 4;

/** a b + c: rounded twice at four lanes (the eight-lane build fuses it). */
inline Float4 mulAdd (Float4 a, Float4 b, Float4 c) noexcept { return a * b + c; }

/** sum() of each of a[0..7] into out[0..7], four at a time. */
inline void sumEach8 (const Float4* a, float* out) noexcept
{
    sumEach4 (a, out);
    sumEach4 (a + 4, out + 4);
}

/** Row j holds the four neighbours k - 1 .. k + 2 of lane j's read; afterwards tap c holds
    neighbour c of every lane.
*/
inline void tapsToColumns (Float4 (&rows)[4], Float4& tap0, Float4& tap1, Float4& tap2, Float4& tap3) noexcept
{
    transpose (rows[0], rows[1], rows[2], rows[3]);
    tap0 = rows[0];
    tap1 = rows[1];
    tap2 = rows[2];
    tap3 = rows[3];
}

#include "VoiceSimdLaneMath.inl"
} // namespace voicesimd
