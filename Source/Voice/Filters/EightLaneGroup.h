#pragma once

#include "Voice/VoiceSimdWide.h"

#include <array>

#if ORVANE_VOICE_WIDE

 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")

namespace ORVANEFilters
{
/** processLaneGroup for eight channels in the lanes of a voicesimd8::Float8: runs
    fn (laneState, x, i) -> y over numSamples samples, in place, channels[c] and states[c]
    (N floats) being lane c's samples and state. Only where voicesimd8 runs; fn's arithmetic
    decides whether the lanes give the four-lane loop's samples to the bit.
*/
template <size_t N, typename SampleFunction>
inline void processEightLaneGroup (float* const* channels, std::array<float, N>* const* states, size_t numSamples,
                                   SampleFunction&& fn) noexcept
{
    using voicesimd8::Float8;
    std::array<Float8, N> s;

    for (size_t k = 0; k < N; ++k)
    {
        alignas (32) float lanes[8];

        for (size_t c = 0; c < 8; ++c)
            lanes[c] = (*states[c])[k];

        s[k] = voicesimd8::load (lanes);
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        const Float8 x { _mm256_setr_ps (channels[0][i], channels[1][i], channels[2][i], channels[3][i], channels[4][i],
                                         channels[5][i], channels[6][i], channels[7][i]) };
        alignas (32) float y[8];
        voicesimd8::store (y, fn (s, x, i));

        for (size_t c = 0; c < 8; ++c)
            channels[c][i] = y[c];
    }

    for (size_t k = 0; k < N; ++k)
    {
        alignas (32) float lanes[8];
        voicesimd8::store (lanes, s[k]);

        for (size_t c = 0; c < 8; ++c)
            (*states[c])[k] = lanes[c];
    }
}
} // namespace ORVANEFilters

 #pragma GCC pop_options

#endif
