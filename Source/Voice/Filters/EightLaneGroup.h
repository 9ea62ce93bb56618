#pragma once

#include "Voice/VoiceSimdWide.h"

#include <array>

#if ORVANE_VOICE_WIDE

 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

namespace ORVANEFilters
{
/** x in every lane of a voicesimd8::Float8, as the Constant of the kernels written for lanes
    of any width. */
struct EightLaneSplat
{
    voicesimd8::Float8 operator() (float x) const noexcept { return voicesimd8::broadcast (x); }
};

/** The states of eight channels (N floats each) as N registers, lane c holding states[c]. */
template <size_t N>
inline std::array<voicesimd8::Float8, N> loadEightLaneStates (std::array<float, N>* const* states) noexcept
{
    std::array<voicesimd8::Float8, N> s;

    for (size_t k = 0; k < N; ++k)
    {
        alignas (32) float lanes[8];

        for (size_t c = 0; c < 8; ++c)
            lanes[c] = (*states[c])[k];

        s[k] = voicesimd8::load (lanes);
    }

    return s;
}

/** Writes loadEightLaneStates' registers back to the channels' states. */
template <size_t N>
inline void storeEightLaneStates (const std::array<voicesimd8::Float8, N>& s, std::array<float, N>* const* states) noexcept
{
    for (size_t k = 0; k < N; ++k)
    {
        alignas (32) float lanes[8];
        voicesimd8::store (lanes, s[k]);

        for (size_t c = 0; c < 8; ++c)
            (*states[c])[k] = lanes[c];
    }
}

/** Sample i of eight channels, channels[c] in lane c. */
ORVANE_ALWAYS_INLINE voicesimd8::Float8 loadEightLaneSample (float* const* channels, size_t i) noexcept
{
    return { _mm256_setr_ps (channels[0][i], channels[1][i], channels[2][i], channels[3][i], channels[4][i], channels[5][i],
                             channels[6][i], channels[7][i]) };
}

ORVANE_ALWAYS_INLINE void storeEightLaneSample (float* const* channels, size_t i, voicesimd8::Float8 x) noexcept
{
    alignas (32) float y[8];
    voicesimd8::store (y, x);

    for (size_t c = 0; c < 8; ++c)
        channels[c][i] = y[c];
}

/** Four models' values in the lanes of one register, two lanes each: lane 2 m + ch holds
    value (m), model m's value for its channel ch. */
template <typename ModelValue>
ORVANE_ALWAYS_INLINE voicesimd8::Float8 modelLanes (ModelValue&& value) noexcept
{
    return { _mm256_setr_ps (value (0), value (0), value (1), value (1), value (2), value (2), value (3), value (3)) };
}

/** Samples i .. i + 7 of eight channels, sample i + j of every channel in x[j]. */
ORVANE_ALWAYS_INLINE void loadEightLaneSamples (float* const* channels, size_t i, voicesimd8::Float8 (&x)[8]) noexcept
{
    for (size_t c = 0; c < 8; ++c)
        x[c] = voicesimd8::loadUnaligned (channels[c] + i);

    voicesimd8::transpose8 (x);
}

/** Writes loadEightLaneSamples' registers back as samples i .. i + 7 (x is left turned). */
ORVANE_ALWAYS_INLINE void storeEightLaneSamples (float* const* channels, size_t i, voicesimd8::Float8 (&x)[8]) noexcept
{
    voicesimd8::transpose8 (x);

    for (size_t c = 0; c < 8; ++c)
        voicesimd8::storeUnaligned (channels[c] + i, x[c]);
}

/** processLaneGroup for eight channels in the lanes of a voicesimd8::Float8: runs
    fn (laneState, x, i) -> y over numSamples samples, in place, channels[c] and states[c]
    (N floats) being lane c's samples and state. Only where voicesimd8 runs; fn's arithmetic
    decides whether the lanes give the four-lane loop's samples to the bit.
*/
template <size_t N, typename SampleFunction>
inline void processEightLaneGroup (float* const* channels, std::array<float, N>* const* states, size_t numSamples,
                                   SampleFunction&& fn) noexcept
{
    auto s = loadEightLaneStates (states);
    size_t i = 0;

    // Eight samples at a time are turned into the lanes and back in registers, instead of
    // each sample's being gathered from and scattered to the channels.
    for (; i + 8 <= numSamples; i += 8)
    {
        voicesimd8::Float8 x[8];
        loadEightLaneSamples (channels, i, x);

        for (size_t j = 0; j < 8; ++j)
            x[j] = fn (s, x[j], i + j);

        storeEightLaneSamples (channels, i, x);
    }

    for (; i < numSamples; ++i)
        storeEightLaneSample (channels, i, fn (s, loadEightLaneSample (channels, i), i));

    storeEightLaneStates (s, states);
}

/** processEightLaneGroup with first, then second on first's result, in one loop: y =
    first (s, x, i) goes to copies, then second (t, y, i) back to channels, s and t being lane
    c's states in states[c] and nextStates[c]. The samples are those of the two loops one
    after the other; one loop lets the two recursions overlap.
*/
template <size_t N, size_t M, typename First, typename Second>
inline void processEightLaneChain (float* const* channels, float* const* copies, std::array<float, N>* const* states,
                                   std::array<float, M>* const* nextStates, size_t numSamples, First&& first,
                                   Second&& second) noexcept
{
    auto s = loadEightLaneStates (states);
    auto t = loadEightLaneStates (nextStates);
    size_t i = 0;

    for (; i + 8 <= numSamples; i += 8)
    {
        voicesimd8::Float8 x[8], y[8];
        loadEightLaneSamples (channels, i, x);

        for (size_t j = 0; j < 8; ++j)
        {
            y[j] = first (s, x[j], i + j);
            x[j] = second (t, y[j], i + j);
        }

        storeEightLaneSamples (copies, i, y);
        storeEightLaneSamples (channels, i, x);
    }

    for (; i < numSamples; ++i)
    {
        const auto y = first (s, loadEightLaneSample (channels, i), i);
        storeEightLaneSample (copies, i, y);
        storeEightLaneSample (channels, i, second (t, y, i));
    }

    storeEightLaneStates (s, states);
    storeEightLaneStates (t, nextStates);
}
} // namespace ORVANEFilters

 #pragma GCC pop_options

#endif
