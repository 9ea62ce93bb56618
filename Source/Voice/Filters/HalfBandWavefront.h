#pragma once

#include "Voice/VoiceSimd.h"
#include "Voice/VoiceSimdWide.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

/*  The wavefront the half-band resamplers run their allpass sections in (HalfBandResampler):
    one section per lane group and step, each on its own sample, so that no section waits on
    the one before it within a sample.
*/
#if defined(_MSC_VER)
 #define ORVANE_INLINE_LAMBDA
#else
 // After a lambda's parameters: a per-sample step that must not become a call.
 #define ORVANE_INLINE_LAMBDA __attribute__((always_inline))
#endif

namespace ORVANEFilters::wavefront
{

/** The longest direct path the wavefront takes; its length is a constant of each wavefront,
    so that its sections' states can stay in registers. */
inline constexpr size_t maximumWavefrontSlots = 16;

/** Calls run (std::integral_constant<size_t, slots>) for 1..maximumWavefrontSlots slots; false
    for any other number. */
template <size_t Slots = 1, typename Run>
bool withWavefrontSlots (size_t slots, Run&& run) noexcept
{
    if constexpr (Slots > maximumWavefrontSlots)
    {
        juce::ignoreUnused (slots, run);
        return false;
    }
    else
    {
        if (slots == Slots)
        {
            run (std::integral_constant<size_t, Slots> {});
            return true;
        }

        return withWavefrontSlots<Slots + 1> (slots, run);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
#include "HalfBandWavefrontSteps.inl"

/** A stereo pair's two paths through a cascade as one four-lane wavefront: the lanes are the
    left and right direct paths, then the left and right delayed paths, and in step t the
    direct path's section k takes sample t - k. So every section of one step works on its own
    sample and none waits on the section before it within a sample, where a sample at a time
    each waits on the last. Each section does the scalar arithmetic in the scalar order, so
    the samples are the same to the bit. When the delayed path has one section fewer, its
    lanes pass the first section by unchanged.
*/
template <size_t Slots>
class PairWavefront : public WavefrontSteps<Slots, PairWavefront<Slots>>
{
public:
    PairWavefront (const float* coefficients, size_t numSections, float* leftState, float* rightState) noexcept
        : skipped (2 * Slots - numSections), left (leftState), right (rightState)
    {
        passMask = _mm_castsi128_ps (skipped > 0 ? _mm_setr_epi32 (0, 0, -1, -1) : _mm_setzero_si128());

        for (size_t k = 0; k < Slots; ++k)
        {
            const bool delayed = k >= skipped;
            const auto d = delayed ? delayedIndex (k) : 0;
            const auto delayedAlpha = delayed ? coefficients[d] : 0.0f;
            alpha[k] = _mm_setr_ps (coefficients[k], coefficients[k], delayedAlpha, delayedAlpha);
            state[k] = _mm_setr_ps (left[k], right[k], delayed ? left[d] : 0.0f, delayed ? right[d] : 0.0f);
            carry[k] = _mm_setzero_ps();
        }
    }

    ~PairWavefront()
    {
        for (size_t k = 0; k < Slots; ++k)
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, state[k]);
            left[k] = lanes[0];
            right[k] = lanes[1];

            if (k >= skipped)
            {
                left[delayedIndex (k)] = lanes[2];
                right[delayedIndex (k)] = lanes[3];
            }
        }
    }

private:
    friend class WavefrontSteps<Slots, PairWavefront>;

    size_t delayedIndex (size_t slot) const noexcept { return Slots + slot - skipped; }

    ORVANE_ALWAYS_INLINE __m128 first (__m128 x, __m128 out) const noexcept
    {
        return _mm_or_ps (_mm_and_ps (passMask, x), _mm_andnot_ps (passMask, out));
    }

    ORVANE_ALWAYS_INLINE __m128 section (size_t k, __m128 x) noexcept
    {
        const auto out = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
        state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], out));
        return out;
    }

    __m128 alpha[Slots], state[Slots], carry[Slots];
    __m128 passMask;
    size_t skipped;
    float* left;
    float* right;
};
#endif

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

namespace wide
{
#include "HalfBandWavefrontSteps.inl"
} // namespace wide

/** PairWavefront for two resamplers of one design at once, in the lanes of one eight-lane
    register: lanes 0..3 are the first resampler's four lanes, lanes 4..7 the second's. Each
    step costs what one resampler's step costs, and the samples and the states are each
    resampler's own PairWavefront's to the bit. Only where voicesimd8 runs.
*/
template <size_t Slots>
class TwoPairWavefront : public wide::WavefrontSteps<Slots, TwoPairWavefront<Slots>>
{
public:
    TwoPairWavefront (const float* coefficients, size_t numSections, float* const (&leftStates)[2], float* const (&rightStates)[2]) noexcept
        : skipped (2 * Slots - numSections)
    {
        for (size_t r = 0; r < 2; ++r)
        {
            left[r] = leftStates[r];
            right[r] = rightStates[r];
        }

        for (size_t k = 0; k < Slots; ++k)
        {
            const bool delayed = k >= skipped;
            const auto d = delayed ? delayedIndex (k) : 0;
            const auto delayedAlpha = delayed ? coefficients[d] : 0.0f;
            const auto stateOf = [&] (size_t r)
            { return _mm_setr_ps (left[r][k], right[r][k], delayed ? left[r][d] : 0.0f, delayed ? right[r][d] : 0.0f); };
            const auto a = _mm_setr_ps (coefficients[k], coefficients[k], delayedAlpha, delayedAlpha);
            alpha[k] = combine (a, a);
            state[k] = combine (stateOf (0), stateOf (1));
            carry[k] = _mm256_setzero_ps();
        }

        passMask = _mm256_castsi256_ps (skipped > 0 ? _mm256_setr_epi32 (0, 0, -1, -1, 0, 0, -1, -1) : _mm256_setzero_si256());
    }

    ~TwoPairWavefront()
    {
        for (size_t k = 0; k < Slots; ++k)
        {
            alignas (32) float lanes[8];
            _mm256_store_ps (lanes, state[k]);

            for (size_t r = 0; r < 2; ++r)
            {
                left[r][k] = lanes[4 * r];
                right[r][k] = lanes[4 * r + 1];

                if (k >= skipped)
                {
                    left[r][delayedIndex (k)] = lanes[4 * r + 2];
                    right[r][delayedIndex (k)] = lanes[4 * r + 3];
                }
            }
        }
    }

    static __m256 combine (__m128 low, __m128 high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
    }

private:
    friend class wide::WavefrontSteps<Slots, TwoPairWavefront>;

    size_t delayedIndex (size_t slot) const noexcept { return Slots + slot - skipped; }

    ORVANE_ALWAYS_INLINE __m256 first (__m256 x, __m256 out) const noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (passMask, x), _mm256_andnot_ps (passMask, out));
    }

    ORVANE_ALWAYS_INLINE __m256 section (size_t k, __m256 x) noexcept
    {
        const auto out = _mm256_add_ps (_mm256_mul_ps (alpha[k], x), state[k]);
        state[k] = _mm256_sub_ps (x, _mm256_mul_ps (alpha[k], out));
        return out;
    }

    __m256 alpha[Slots], state[Slots], carry[Slots];
    __m256 passMask;
    size_t skipped;
    float* left[2];
    float* right[2];
};

 #pragma GCC pop_options
#endif

} // namespace ORVANEFilters::wavefront
